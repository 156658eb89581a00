/*
 * Builds the options dialog as four tab pages, each filled from its store when it is built:
 * invoice match rules, decimal places, field captions and the pick lists. Captions and pick-list
 * texts share one grid and one text box. copyCaptions and keepPickText copy what is shown back
 * into labels_ and pickTexts_ before the view switches, and SaveOptions does so again. SaveOptions
 * then writes every store, reloads the common settings and accepts.
 */
#include "app/ui/OptionEdtFrm.h"

#include "session/CommonSettings.h"
#include "data/KeyValue.h"
#include "data/PickList.h"
#include "payables/invoice/InvMatchRules.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The role under which each tree node keeps the field names its grid rows show.
constexpr int NamesRole = Qt::UserRole + 1;

// Lists are stored with "\r\n" between items; the text box works with "\n".
QString toEditText(QString stored)
{
    // For example, "a\r\nb" becomes "a\nb"; a lone "\r" left after that also becomes a line break.
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return stored;
}

QString toStoredText(QString edited)
{
    // The reverse step: "a\nb" becomes "a\r\nb", so a text stored with "\r\n" survives the round
    // trip unchanged.
    return edited.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

TOptionEdtFrm::TOptionEdtFrm(QWidget *parent)
    : TaFrm(parent), tabs_(new QTabWidget(this)), qtyDecimals_(new QSpinBox(this)), priceDecimals_(new QSpinBox(this)),
      labelTree_(new QTreeWidget(this)), labelGrid_(new QTableWidget(this)), pickListBox_(new QListWidget(this)),
      pickListEdit_(new QPlainTextEdit(this)), ok_(new QPushButton(QStringLiteral("确定"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("OptionEdtFrm"));
    setWindowTitle(QStringLiteral("选项"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("部份设置需在下次启动后生效！"), this));
    layout->addWidget(tabs_, 1);
    tabs_->addTab(buildPurchasePage(), QStringLiteral("采购选项"));
    tabs_->addTab(buildDecimalsPage(), QStringLiteral("小数位"));
    tabs_->addTab(buildLabelsPage(), QStringLiteral("标签定义"));
    tabs_->addTab(buildPickListsPage(), QStringLiteral("下拉选项"));

    layout->addLayout(ButtonRow({ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &TOptionEdtFrm::SaveOptions);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
}

const QList<int> &TOptionEdtFrm::PickListKeys()
{
    // This order must match the captions in buildPickListsPage and the entries of pickTexts_:
    // index i in each refers to the same list.
    static const QList<int> keys{PickListKey::Units, PickListKey::SpecialCharacters, PickListKey::CreditRatings,
                                 PickListKey::PaymentMethods};
    return keys;
}

QWidget *TOptionEdtFrm::buildPurchasePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QFormLayout(page);
    const TInvMatchRules rules = TInvMatchRules::Load();
    matchPercent_ = new QDoubleSpinBox(page);
    // The range is set before the value, so a stored value outside it is clamped; a stored percent
    // of 150 would show and be saved as 100.
    matchPercent_->setRange(0, 100);
    matchPercent_->setDecimals(2);
    matchPercent_->setValue(rules.Percent);
    matchAmount_ = new QDoubleSpinBox(page);
    matchAmount_->setRange(0, 1e9);
    matchAmount_->setDecimals(2);
    matchAmount_->setValue(rules.Amount);
    matchDays_ = new QSpinBox(page);
    matchDays_->setRange(0, 3650);
    matchDays_->setValue(rules.Days);
    layout->addRow(new QLabel(QStringLiteral("发票核对: 差异同时超过比例和金额时提示 (0 表示不限)"), page));
    layout->addRow(QStringLiteral("允许差异比例(%)"), matchPercent_);
    layout->addRow(QStringLiteral("允许差异金额"), matchAmount_);
    layout->addRow(QStringLiteral("到货超过天数未开票时提示 (0 不提示)"), matchDays_);
    return page;
}

QWidget *TOptionEdtFrm::buildDecimalsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QFormLayout(page);
    // The ranges come before setValue for the same clamping reason; a missing key falls back to 0.
    for (QSpinBox *edit : {qtyDecimals_, priceDecimals_})
        edit->setRange(0, 100);
    qtyDecimals_->setValue(TKeyValue::GetValueDef(SettingKey::QtyDecimals, 0));
    priceDecimals_->setValue(TKeyValue::GetValueDef(SettingKey::PriceDecimals, 0));
    layout->addRow(QStringLiteral("数量"), qtyDecimals_);
    layout->addRow(QStringLiteral("单价"), priceDecimals_);
    return page;
}

QWidget *TOptionEdtFrm::buildLabelsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    auto *splitter = new QSplitter(page);
    layout->addWidget(splitter);

    labelTree_->setHeaderHidden(true);
    const QList<QPair<QString, QStringList>> nodes{{QStringLiteral("货品资料"), TLabels::WareLabelNames()},
                                                   {QStringLiteral("询价单"), TLabels::InquiryLabelNames()}};
    for (const auto &[caption, names] : nodes) {
        auto *node = new QTreeWidgetItem(labelTree_, {caption});
        // Each node carries the names its grid shows, and showLabelNode rebuilds the grid from
        // them on selection.
        node->setData(0, NamesRole, names);
    }
    splitter->addWidget(labelTree_);

    labelGrid_->setColumnCount(2);
    labelGrid_->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("名称")});
    labelGrid_->horizontalHeader()->setStretchLastSection(true);
    labelGrid_->verticalHeader()->hide();
    labelGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    labelGrid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    splitter->addWidget(labelGrid_);
    splitter->setStretchFactor(1, 1);

    connect(labelTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Captions typed for the node being left must reach labels_ before the grid is cleared for
        // the new one.
        copyCaptions();
        showLabelNode(current);
    });
    // Selecting the first node runs the handler above. copyCaptions finds an empty grid and does
    // nothing, and showLabelNode fills the grid.
    labelTree_->setCurrentItem(labelTree_->topLevelItem(0));
    return page;
}

QWidget *TOptionEdtFrm::buildPickListsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    const QStringList captions{QStringLiteral("常用计量单位"), QStringLiteral("特殊字符"), QStringLiteral("信誉评价"),
                               QStringLiteral("付款方式")};
    pickListBox_->addItems(captions);
    for (int key : PickListKeys())
        pickTexts_ << toEditText(TPickList::GetList(key));
    layout->addWidget(pickListBox_);
    layout->addWidget(pickListEdit_, 1);

    // On focus loss, typed text reaches pickTexts_ without waiting for a row switch.
    pickListEdit_->installEventFilter(this);
    connect(pickListBox_, &QListWidget::currentRowChanged, this, [this](int row) {
        // pickRow_ still names the old row here, so its text is kept before showPickList moves
        // pickRow_ to the new one.
        keepPickText();
        showPickList(row);
    });
    // On this first selection pickRow_ is still -1, so keepPickText does nothing and the first
    // list is shown.
    pickListBox_->setCurrentRow(0);
    return page;
}

bool TOptionEdtFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pickListEdit_ && event->type() == QEvent::FocusOut)
        keepPickText();
    // The event is never consumed here; the base class decides as usual.
    return TaFrm::eventFilter(watched, event);
}

void TOptionEdtFrm::showLabelNode(QTreeWidgetItem *node)
{
    // A null node, for example when the tree loses its current item, empties the grid.
    const QStringList names = node ? node->data(0, NamesRole).toStringList() : QStringList();
    labelGrid_->clearContents();
    labelGrid_->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row) {
        auto *name = new QTableWidgetItem(names[row]);
        // Only the caption column is editable; the name column is the key that copyCaptions passes
        // to SetLabel.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        labelGrid_->setItem(row, 0, name);
        labelGrid_->setItem(row, 1, new QTableWidgetItem(labels_.GetLabel(names[row])));
    }
}

void TOptionEdtFrm::copyCaptions()
{
    for (int row = 0; row < labelGrid_->rowCount(); ++row) {
        const QTableWidgetItem *name = labelGrid_->item(row, 0);
        const QTableWidgetItem *caption = labelGrid_->item(row, 1);
        // Rows with a missing cell are skipped.
        if (name && caption)
            labels_.SetLabel(name->text(), caption->text());
    }
}

void TOptionEdtFrm::showPickList(int row)
{
    pickRow_ = row;
    // A row out of range, such as -1 when no row is current, empties the box.
    pickListEdit_->setPlainText(row >= 0 && row < pickTexts_.size() ? pickTexts_[row] : QString());
}

void TOptionEdtFrm::keepPickText()
{
    if (pickRow_ >= 0 && pickRow_ < pickTexts_.size())
        pickTexts_[pickRow_] = pickListEdit_->toPlainText();
}

void TOptionEdtFrm::SaveOptions()
{
    TKeyValue::SetValue(SettingKey::QtyDecimals, qtyDecimals_->value());
    TKeyValue::SetValue(SettingKey::PriceDecimals, priceDecimals_->value());
    TInvMatchRules rules;
    rules.Percent = matchPercent_->value();
    rules.Amount = matchAmount_->value();
    rules.Days = matchDays_->value();
    rules.Save();
    // Copying the grid and the text box into memory first makes what is on screen part of the
    // save.
    copyCaptions();
    labels_.Save();
    keepPickText();
    for (int i = 0; i < PickListKeys().size(); ++i)
        TPickList::SetList(PickListKeys()[i], toStoredText(pickTexts_[i]));
    // Number formats and captions apply at once to screens opened from now on.
    LoadCommonSettings();
    accept();
}
