/*
 * Builds a two-page filter dialog over a data set: page 0 lists the visible text fields and page 1
 * takes the text to look for. GoNext moves to the text page only when a field is current. Apply is
 * reached by OK or by Return in the text box. It sets a contains filter on that field, switches
 * filtering on and accepts.
 */
#include "screens/ui/FltrDlgFrm.h"

#include "data/MemDataSet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFltrDlgFrm::TFltrDlgFrm(TMemDataSet *dataSet, QWidget *parent)
    : TaFrm(parent), dataSet_(dataSet), pages_(new QStackedWidget(this)), fields_(new QListWidget(this)),
      text_(new QLineEdit(this)), next_(new QPushButton(QStringLiteral("下一步"), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("FltrDlgFrm"));
    setWindowTitle(QStringLiteral("过滤"));
    // Each item keeps the field's index in the data set under Qt::UserRole, which Apply reads back
    // to build the filter.
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        const TField *f = dataSet_->Fields(i);
        if (f->Visible && f->DataType == TFieldType::String) {
            auto *item = new QListWidgetItem(f->Caption(), fields_);
            item->setData(Qt::UserRole, i);
        }
    }
    // Next stays disabled until a row becomes current; double-clicking an item also goes to the
    // second page.
    next_->setEnabled(false);
    // Neither button is auto-default, so no button takes Return as the dialog default. In the text
    // box, Return reaches Apply through returnPressed.
    next_->setAutoDefault(false);
    ok_->setAutoDefault(false);
    connect(fields_, &QListWidget::currentRowChanged, this, [this](int row) { next_->setEnabled(row >= 0); });
    connect(fields_, &QListWidget::itemDoubleClicked, this, [this] { GoNext(); });
    connect(next_, &QPushButton::clicked, this, &TFltrDlgFrm::GoNext);
    connect(ok_, &QPushButton::clicked, this, &TFltrDlgFrm::Apply);
    connect(text_, &QLineEdit::returnPressed, this, &TFltrDlgFrm::Apply);

    auto *page1 = new QWidget;
    auto *l1 = new QVBoxLayout(page1);
    l1->addWidget(fields_, 1);
    auto *b1 = new QHBoxLayout;
    b1->addStretch(1);
    b1->addWidget(next_);
    l1->addLayout(b1);
    auto *page2 = new QWidget;
    auto *l2 = new QVBoxLayout(page2);
    l2->addWidget(text_);
    l2->addStretch(1);
    auto *b2 = new QHBoxLayout;
    b2->addStretch(1);
    b2->addWidget(ok_);
    l2->addLayout(b2);
    pages_->addWidget(page1);
    pages_->addWidget(page2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(280, 320);
}

// Page indexes 0 and 1 give steps 1 and 2.
int TFltrDlgFrm::Step() const { return pages_->currentIndex() + 1; }

void TFltrDlgFrm::GoNext()
{
    if (!fields_->currentItem())
        return;
    pages_->setCurrentIndex(1);
    text_->setFocus();
}

void TFltrDlgFrm::Apply()
{
    const QListWidgetItem *item = fields_->currentItem();
    if (!item)
        return;
    const QString text = text_->text();
    // The typed text is a value to look for, never filter syntax.
    dataSet_->SetFilterExpr(text.isEmpty() ? nullptr : TFilterExpr::Contains(item->data(Qt::UserRole).toInt(), text));
    // Filtering is switched on even when the text is empty and the expression is null.
    dataSet_->SetFiltered(true);
    accept();
}
