/*
 * Shows a bar when documents of the watched tables change elsewhere. Change notices reach noticed,
 * which keeps each matching table and id once and shows the count. On the embedded SQLite file,
 * eventFilter compares the marker taken at Reset with a fresh one whenever the window is
 * activated. When the two differ it shows the message without a number. Until the first Reset the
 * marker is empty and the file is never checked.
 */
#include "screens/ui/ChangeBar.h"

#include "data/ChangeMarker.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Every document header table, for a bar that watches them all.
const QStringList &documentTables()
{
    static const QStringList tables{
        QStringLiteral("buplanfrm"), QStringLiteral("buappfrm"), QStringLiteral("buinquiryfrm"),
        QStringLiteral("buorderfrm"), QStringLiteral("buy"),     QStringLiteral("buqualifrm"),
        QStringLiteral("buinvfrm"),  QStringLiteral("payment"),  QStringLiteral("shouldout")};
    return tables;
}

} // namespace

TChangeBar::TChangeBar(QWidget *parent)
    : QFrame(parent), text_(new QLabel(this)), refresh_(new QPushButton(QStringLiteral("刷新"), this))
{
    setObjectName(QStringLiteral("ChangeBar"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#ChangeBar { background: #fff8d8; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(text_, 1);
    row->addWidget(refresh_);
    refresh_->setAutoDefault(false);
    connect(refresh_, &QPushButton::clicked, this, &TChangeBar::RefreshRequested);
    connect(&TChangeNotices::Instance(), &TChangeNotices::Changed, this, &TChangeBar::noticed);
    setVisible(false);
    // The filter sits on the parent's top-level window, so activating that window drives the file
    // check; without a parent at construction that check never runs.
    if (parent)
        parent->window()->installEventFilter(this);
}

void TChangeBar::Watch(const QStringList &tables) { tables_ = tables; }

void TChangeBar::Reset()
{
    changed_.clear();
    unknownChange_ = false;
    marker_ = fileMarker();
    setVisible(false);
}

// Counted notices win over an unknown change. Two notices for buy 5 and one for payment 7 give 2;
// only a marker change with no notices gives -1.
int TChangeBar::Count() const { return changed_.isEmpty() && unknownChange_ ? -1 : int(changed_.size()); }

void TChangeBar::noticed(const RChangeNotice &notice)
{
    const QStringList &watched = tables_.isEmpty() ? documentTables() : tables_;
    if (!watched.contains(notice.Table, Qt::CaseInsensitive))
        return;
    // The key is the lowercased table plus the id, so repeated notices for one document count
    // once.
    changed_.insert(QStringLiteral("%1 %2").arg(notice.Table.toLower()).arg(notice.Id));
    show(Count());
}

void TChangeBar::show(int count)
{
    text_->setText(count < 0 ? QStringLiteral("其他工作站修改了单据, 按刷新查看")
                             : QStringLiteral("其他工作站修改了 %1 张单据, 按刷新查看").arg(count));
    setVisible(true);
}

QString TChangeBar::fileMarker() const
{
    // Only a connected SQLite database has a marker. Other dialects and database errors give an
    // empty string, which the activation check ignores.
    if (!Database || !Database->Connected() || Database->Dialect() != TSqlDialect::Sqlite)
        return QString();
    try {
        return OtherConnectionsMarker(*Database);
    } catch (const EDatabaseError &) {
        return QString();
    }
}

bool TChangeBar::eventFilter(QObject *watched, QEvent *event)
{
    // Another program on the same file announces nothing: its changes show
    // in the file's counter, looked at when the window comes to the front.
    if (event->type() == QEvent::WindowActivate && changed_.isEmpty() && !marker_.isEmpty()) {
        const QString now = fileMarker();
        if (!now.isEmpty() && now != marker_) {
            unknownChange_ = true;
            show(-1);
        }
    }
    return QFrame::eventFilter(watched, event);
}
