/*
 * Shows help pages from the program's resources in one shared dialog. ShowTopic reuses the open
 * viewer or makes a new one, maps the topic to a page with PageOf and brings the window forward.
 */
#include "screens/ui/HelpViewer.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Tracks the one open viewer. Because the viewer deletes itself on close, the pointer turns null
// and the next ShowTopic builds a new one with the parent given then.
QPointer<THelpViewer> openViewer;
}

THelpViewer::THelpViewer(QWidget *parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("帮助"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QStringLiteral(":/help")});
    resize(760, 560);
}

QString THelpViewer::PageOf(const QString &topic)
{
    const QString page = QStringLiteral(":/help/%1.html").arg(topic);
    // "buy" gives ":/help/buy.html" when that resource exists; otherwise, and for an empty topic,
    // the start page.
    return !topic.isEmpty() && QFile::exists(page) ? page : QStringLiteral(":/help/index.html");
}

void THelpViewer::ShowTopic(const QString &topic, QWidget *parent)
{
    if (!openViewer)
        openViewer = new THelpViewer(parent);
    // The qrc prefix turns ":/help/buy.html" into the URL "qrc:/help/buy.html".
    openViewer->browser_->setSource(QUrl(QStringLiteral("qrc") + PageOf(topic)));
    openViewer->show();
    openViewer->raise();
}
