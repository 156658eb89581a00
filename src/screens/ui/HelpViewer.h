#pragma once

#include <QDialog>

class QTextBrowser;

// Shows the help pages shipped with the program (resources/help); a topic
// is a page name without ".html", an empty or unknown topic the start page.
class THelpViewer : public QDialog {
    Q_OBJECT
public:
    static void ShowTopic(const QString &topic, QWidget *parent = nullptr);
    // The page shown for a topic.
    static QString PageOf(const QString &topic);

private:
    explicit THelpViewer(QWidget *parent);
    QTextBrowser *browser_;
};
