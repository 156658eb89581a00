#include "master/ui/SupplierListFrm.h"

#include "data/KeywordFilter.h"
#include "master/ui/SupplierList.h"
#include "screens/ui/ListGrid.h"
#include "screens/ui/zqDBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TSupplierListFrm::TSupplierListFrm(QWidget *parent)
    : TWinFrm(parent), list_(new TSupplierList(this)), grid_(new TzqDBGrid(this, LayoutId)),
      searchField_(new QComboBox(this)), keyword_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("SupplierListFrm"));
    setWindowTitle(QStringLiteral("供应商资料"));
    resize(800, 500);
    list_->SetOwnerWidget(this);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto tool = [this, bar](const QString &caption, std::function<void()> action) {
        auto *b = new QToolButton(this);
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        tools_ << b;
        if (action)
            connect(b, &QToolButton::clicked, this, std::move(action));
        return b;
    };
    tool(QStringLiteral("添加"), [this] { list_->AddItem(); });
    tool(QStringLiteral("导入"), [this] { Import(); });
    tool(QStringLiteral("修改"), [this] { list_->EditItem(); });
    tool(QStringLiteral("删除"), [this] { list_->DeleteItem(); });
    tool(QStringLiteral("刷新"), [this] { list_->RefreshList(); });
    tool(QStringLiteral("排序"), [this] { grid_->SortDialog(); });
    tool(QStringLiteral("打印"), [this] { list_->PrintList(); });
    QToolButton *setup = tool(QStringLiteral("设置"), nullptr);
    auto *setupMenu = new QMenu(setup);
    setupMenu->addAction(grid_->ActionColVisible);
    setupMenu->addAction(grid_->ActionTableStyleSave);
    setupMenu->addSeparator();
    setupMenu->addAction(grid_->ActionExport2Excel);
    setupMenu->addAction(grid_->ActionExport2Html);
    setup->setMenu(setupMenu);
    setup->setPopupMode(QToolButton::InstantPopup);
    tool(QStringLiteral(" 退出 "), [this] { close(); });
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("搜索"), this));
    bar->addWidget(searchField_);
    bar->addWidget(new QLabel(QStringLiteral("关键字"), this));
    bar->addWidget(keyword_);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    for (TField *f : {list_->NameFld, list_->LookIdFld, list_->TelFld, list_->LinkmanFld, list_->AddrFld})
        searchField_->addItem(f->Caption(), f->FieldName);
    searchField_->setCurrentIndex(1); // 助查码

    BindListGrid(*grid_, *list_);
    connect(keyword_, &QLineEdit::textChanged, this, &TSupplierListFrm::ApplySearch);
    connect(searchField_, &QComboBox::currentIndexChanged, this, &TSupplierListFrm::ApplySearch);

    list_->OpenAll();
    grid_->SetDataSet(list_->DataSet());
}

QToolButton *TSupplierListFrm::ToolButton(const QString &caption) const
{
    for (QToolButton *b : tools_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TSupplierListFrm::ApplySearch()
{
    ApplyKeywordFilter(*list_->DataSet(), searchField_->currentData().toString(), keyword_->text());
}

void TSupplierListFrm::Import()
{
    if (list_->ImportItems())
        list_->RefreshList();
}
