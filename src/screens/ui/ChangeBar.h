#pragma once

#include "data/ChangeNotices.h"

#include <QFrame>
#include <QSet>
#include <QStringList>

class QLabel;
class QPushButton;

// The quiet bar above a list: documents of the watched tables changed
// since the list was read ("其他工作站修改了 N 张单据, 按刷新查看", with
// "刷新"). Hidden until a change comes; Reset when the list is read again.
// On the embedded file the changes of another program on the same file
// are found when the window comes to the front (the file's change counter):
// then the bar says so without a number.
class TChangeBar : public QFrame {
    Q_OBJECT
public:
    explicit TChangeBar(QWidget *parent = nullptr);

    // The header tables whose documents count (empty: every document).
    void Watch(const QStringList &tables);
    // The list was read again: nothing is new.
    void Reset();
    // Documents changed since the last Reset (-1: changed, number unknown).
    int Count() const;
    QLabel *Text() const { return text_; }
    QPushButton *RefreshButton() const { return refresh_; }

signals:
    void RefreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noticed(const RChangeNotice &notice);
    void show(int count);
    QString fileMarker() const;

    QStringList tables_;
    QSet<QString> changed_; // "table id"
    bool unknownChange_ = false;
    QString marker_;
    QLabel *text_;
    QPushButton *refresh_;
};
