/*
 * Builds the column dialog over a copy of the caller's column items, shown as a two-column table
 * of caption and mark. A click on any cell of a row flips that item's Visible flag and redraws its
 * mark. The caller's own list is unchanged; it reads the new flags back through Items() after
 * accept.
 */
#include "screens/ui/xVisibleFrm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TxVisibleFrm::TxVisibleFrm(const RColItems &items, QWidget *parent)
    : TaFrm(parent), items_(items), list_(new QTableWidget(int(items.size()), 2, this)),
      ok_(new QPushButton(QStringLiteral("确定(&Y)"), this))
{
    setObjectName(QStringLiteral("xVisibleFrm"));
    setWindowTitle(QStringLiteral("列选择"));
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    // No editor opens on a click, so the click only reaches cellClicked.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->setColumnWidth(1, 30);
    // Each row gets both of its items before showRow runs, since showRow writes into the item in
    // column 1.
    for (int row = 0; row < items_.size(); ++row) {
        list_->setItem(row, 0, new QTableWidgetItem(items_[row].Caption));
        list_->setItem(row, 1, new QTableWidgetItem);
        showRow(row);
    }
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { Toggle(row); });

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(ButtonRow({ok_, cancel}));
    resize(260, 360);
}

void TxVisibleFrm::Toggle(int row)
{
    // Rows outside the items are ignored.
    if (row < 0 || row >= items_.size())
        return;
    items_[row].Visible = !items_[row].Visible;
    showRow(row);
}

void TxVisibleFrm::showRow(int row)
{
    list_->item(row, 1)->setText(items_[row].Visible ? QStringLiteral("√") : QString());
}
