/*
 * Builds the daily-tips dialog: a bold title, a read-only text box, and a row with the start-up
 * check box and four buttons. The previous and next buttons both pick a tip at random through
 * random_. The constructor sets random_ to Qt's global generator when the caller gives none. Each
 * toggle of the check box writes the daily-tip setting through options_ at once.
 */
#include "app/ui/TipsFrm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

TTipsFrm::TTipsFrm(QWidget *parent, TRandomSource random)
    : TaFrm(parent), random_(std::move(random)), text_(new QPlainTextEdit(this)),
      prior_(new QPushButton(QStringLiteral("前一贴"), this)), next_(new QPushButton(QStringLiteral("后一贴"), this)),
      help_(new QPushButton(QStringLiteral("帮助"), this)), close_(new QPushButton(QStringLiteral("关闭"), this)),
      showAtStart_(new QCheckBox(QStringLiteral("启动时显示每日一贴"), this))
{
    if (!random_)
        random_ = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
    setObjectName(QStringLiteral("TipsFrm"));
    setWindowTitle(QStringLiteral("每日一贴"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("您知道吗？"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    layout->addWidget(title);
    text_->setReadOnly(true);
    layout->addWidget(text_, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showAtStart_);
    buttons->addStretch(1);
    for (QPushButton *button : {prior_, next_, help_, close_}) {
        // With autoDefault off, none of these buttons becomes the default, so Enter does not press
        // one just because it has focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    showAtStart_->setChecked(options_.DailyTipPrompt());
    connect(showAtStart_, &QCheckBox::toggled, this, [this](bool on) { options_.SetDailyTipPrompt(on); });
    connect(prior_, &QPushButton::clicked, this, &TTipsFrm::ShowRandomTip);
    connect(next_, &QPushButton::clicked, this, &TTipsFrm::ShowRandomTip);
    connect(help_, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    ShowRandomTip();
    resize(460, 260);
}

const QStringList &TTipsFrm::Tips()
{
    static const QStringList tips{
        QStringLiteral("在所有录入和编辑界面中,敲回车可将焦点移到下一个框内"),
        QStringLiteral("编制单据时,在表格中可以按回车跳入下一个编辑框内,提高录入效率"),
        QStringLiteral("个人桌面上的功能图标可以自由拖动并具有记忆功能"),
        QStringLiteral("在所有窗体上按F1键可打开相应的帮助"),
        QStringLiteral("在所有模式窗体中,按ESC键相当于按“取消”按纽退出该窗体"),
        QStringLiteral("一般的表格都可以隐藏或显示某列,调整各列宽度及前后位置,并可以保存下来"),
        QStringLiteral("所有业务都可以自定义打印，请点开“打印设计”来操作"),
        QStringLiteral("所有表格内的数据都可以导出到Excel、网页等格式文件"),
    };
    return tips;
}

void TTipsFrm::ShowRandomTip()
{
    // random_ gets the tip count as an exclusive bound, so with eight tips it is expected to
    // answer 0 to 7.
    showTip(random_(int(Tips().size())));
}

void TTipsFrm::showTip(int index)
{
    // A source answering out of range must not crash the window.
    current_ = qBound(0, index, int(Tips().size()) - 1);
    // The two leading newlines push the tip down inside the text box.
    text_->setPlainText(QStringLiteral("\n\n") + Tips()[current_]);
}
