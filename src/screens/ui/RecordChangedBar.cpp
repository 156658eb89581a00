/*
 * Builds a pale yellow notice strip that stays hidden until ShowChange sets the message for the
 * kind of change and shows it. Both buttons hide it again. Only "重新载入" also emits ReloadRequested,
 * which leaves the reload itself to whatever is connected.
 */
#include "screens/ui/RecordChangedBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TRecordChangedBar::TRecordChangedBar(QWidget *parent)
    : QFrame(parent), text_(new QLabel(this)), reload_(new QPushButton(QStringLiteral("重新载入"), this)),
      ignore_(new QPushButton(QStringLiteral("忽略"), this))
{
    setObjectName(QStringLiteral("RecordChangedBar"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#RecordChangedBar { background: #fff8d8; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(text_, 1);
    row->addWidget(reload_);
    row->addWidget(ignore_);
    // Not auto-default, so pressing Enter in a dialog that holds the bar does not press them.
    for (QPushButton *b : {reload_, ignore_})
        b->setAutoDefault(false);
    connect(reload_, &QPushButton::clicked, this, [this] {
        // Hidden before the signal is emitted, so a receiver that shows the bar again is not
        // undone.
        setVisible(false);
        emit ReloadRequested();
    });
    connect(ignore_, &QPushButton::clicked, this, [this] { setVisible(false); });
    setVisible(false);
}

// Each call replaces the message and shows the bar again, even when it is already visible.
void TRecordChangedBar::ShowChange(RChangeNotice::Kind what)
{
    switch (what) {
    case RChangeNotice::Kind::Deleted:
        text_->setText(QStringLiteral("其他工作站删除了这张单据. 按重新载入关闭它, 您在此处的修改将被放弃."));
        break;
    case RChangeNotice::Kind::Audited:
        text_->setText(QStringLiteral("其他工作站审核(或反审)了这张单据. 按重新载入查看, 您在此处的修改将被放弃."));
        break;
    case RChangeNotice::Kind::Saved:
        text_->setText(QStringLiteral("其他工作站修改了这张单据. 按重新载入查看, 您在此处的修改将被放弃."));
        break;
    }
    setVisible(true);
}
