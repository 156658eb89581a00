/*
 * Builds the supplier list window: a toolbar whose buttons call the list's actions, a search field
 * and keyword box that filter the loaded rows, and a grid bound to the list's data set. The list
 * is opened in full when the window is built. Every change of the keyword or of the search field
 * applies the filter again.
 */
#include "master/ui/SupplierListFrm.h"

#include "data/KeywordFilter.h"
#include "master/ui/SupplierList.h"
#include "screens/ui/ListGrid.h"
#include "screens/ui/zqDBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TSupplierListFrm::TSupplierListFrm(QWidget *parent)
    : TWinFrm(parent), list_(new TSupplierList(this)), grid_(new TzqDBGrid(this, LayoutId)),
      searchField_(new QComboBox(this)), keyword_(new QLineEdit(this)), tools_(this)
{
    setObjectName(QStringLiteral("SupplierListFrm"));
    setWindowTitle(QStringLiteral("供应商资料"));
    resize(800, 500);
    list_->SetOwnerWidget(this);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    tools_.Add(bar, QStringLiteral("添加"), [this] { list_->AddItem(); });
    tools_.Add(bar, QStringLiteral("导入"), [this] { Import(); });
    tools_.Add(bar, QStringLiteral("修改"), [this] { list_->EditItem(); });
    tools_.Add(bar, QStringLiteral("删除"), [this] { list_->DeleteItem(); });
    tools_.Add(bar, QStringLiteral("刷新"), [this] { list_->RefreshList(); });
    tools_.Add(bar, QStringLiteral("排序"), [this] { grid_->SortDialog(); });
    tools_.Add(bar, QStringLiteral("打印"), [this] { list_->PrintList(); });
    tools_.AddGridSetup(bar, QStringLiteral("设置"), *grid_);
    tools_.Add(bar, QStringLiteral(" 退出 "), [this] { close(); });
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("搜索"), this));
    bar->addWidget(searchField_);
    bar->addWidget(new QLabel(QStringLiteral("关键字"), this));
    bar->addWidget(keyword_);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    // Each entry shows the field's caption and carries its field name as item data, which
    // ApplySearch reads back.
    for (TField *f : {list_->NameFld, list_->LookIdFld, list_->TelFld, list_->LinkmanFld, list_->AddrFld})
        searchField_->addItem(f->Caption(), f->FieldName);
    // Depends on the order above: index 1 is LookIdFld, so reordering the fields changes the
    // default.
    searchField_->setCurrentIndex(1); // 助查码

    BindListGrid(*grid_, *list_);
    // Both signals lead to ApplySearch, so switching the field filters again with the current
    // keyword.
    connect(keyword_, &QLineEdit::textChanged, this, &TSupplierListFrm::ApplySearch);
    connect(searchField_, &QComboBox::currentIndexChanged, this, &TSupplierListFrm::ApplySearch);

    // The list is opened before the grid is given its data set.
    list_->OpenAll();
    grid_->SetDataSet(list_->DataSet());
}

void TSupplierListFrm::ApplySearch()
{
    ApplyKeywordFilter(*list_->DataSet(), searchField_->currentData().toString(), keyword_->text());
}

void TSupplierListFrm::Import()
{
    // When ImportItems returns false the grid is not refreshed.
    if (list_->ImportItems())
        list_->RefreshList();
}
