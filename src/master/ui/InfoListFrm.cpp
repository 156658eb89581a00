/*
 * Builds the generic list screen around a view list that it owns. The constructor opens the list,
 * binds the list's dataset to the grid, wires each toolbar action to one of the list's operations
 * and fills the search field box. Typing a key word or choosing another field reapplies the
 * keyword filter to the list's dataset. The destructor detaches the grid from that dataset before
 * the list, and with it the dataset, is freed.
 */
#include "master/ui/InfoListFrm.h"

#include "data/KeywordFilter.h"
#include "data/MemDataSet.h"
#include "screens/ui/ListGrid.h"
#include "screens/ui/ViewList.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TInfoListFrm::TInfoListFrm(std::unique_ptr<IViewList> list, const QString &caption, int layoutId, QWidget *parent)
    : TWinFrm(parent), list_(std::move(list)), toolBar_(new QToolBar(this)), grid_(new TzqDBGrid(this)),
      searchField_(new QComboBox(this)), searchText_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("InfoListFrm"));
    setWindowTitle(caption);
    resize(640, 460);
    // This is set first so that the list's editors, prints and imports are parented to this
    // screen.
    list_->SetOwnerWidget(this);
    // The list is opened here, before the search fields below are gathered from the dataset's
    // fields.
    list_->RefreshList();

    TMemDataSet *ds = list_->ListDataSet();
    grid_->SetDataSet(ds);
    grid_->SetLayoutId(layoutId);

    // The lambdas capture the raw list pointer. That pointer stays valid because list_ lives as
    // long as this screen, which also owns the actions.
    IViewList *l = list_.get();
    BindListGrid(*grid_, *l);
    TzqPopupMenu *menu = grid_->PopupMenuZq();

    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addAction(QStringLiteral("添加"), this, [l] { l->AddItem(); });
    toolBar_->addAction(QStringLiteral("修改"), this, [l] { l->EditItem(); });
    toolBar_->addAction(QStringLiteral("删除"), this, [l] { l->DeleteItem(); });
    toolBar_->addAction(QStringLiteral("刷新"), this, [l] { l->RefreshList(); });
    toolBar_->addAction(QStringLiteral("导入"), this, [l] {
        if (l->ImportItems())
            l->RefreshList();
    });
    toolBar_->addAction(QStringLiteral("导出"), grid_, &TzqDBGrid::Export);
    toolBar_->addAction(QStringLiteral("打印"), this, [l] { l->PrintList(); });
    toolBar_->addAction(QStringLiteral("排序"), grid_, &TzqDBGrid::SortDialog);
    auto *setup = new QToolButton(this);
    setup->setText(QStringLiteral("设置"));
    setup->setPopupMode(QToolButton::InstantPopup);
    setup->setMenu(menu);
    // addWidget returns the toolbar action that holds the button. Giving that action the caption
    // lets Action("设置") find it.
    toolBar_->addWidget(setup)->setText(QStringLiteral("设置"));
    toolBar_->addAction(QStringLiteral(" 退出 "), this, &QWidget::close);

    // The fields offered to the search box: the list's own, else its
    // visible text fields.
    QStringList fields = list_->SearchFields();
    if (fields.isEmpty())
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible
                && (ds->Fields(i)->DataType == TFieldType::String || ds->Fields(i)->DataType == TFieldType::Memo))
                fields << ds->Fields(i)->FieldName;
    // Names the dataset does not have are dropped. Each item shows the field's caption and carries
    // the field name as data, which ApplySearch reads.
    for (const QString &name : fields)
        if (TField *field = ds->FindField(name))
            searchField_->addItem(field->Caption(), field->FieldName);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索"), this));
    search->addWidget(searchField_);
    search->addWidget(new QLabel(QStringLiteral("关键字"), this));
    search->addWidget(searchText_, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar_);
    layout->addLayout(search);
    layout->addWidget(grid_, 1);

    connect(searchText_, &QLineEdit::textChanged, this, &TInfoListFrm::ApplySearch);
    // Both signals pass an argument that ApplySearch ignores, because it reads the current field
    // and the text itself.
    connect(searchField_, &QComboBox::currentIndexChanged, this, &TInfoListFrm::ApplySearch);
}

TInfoListFrm::~TInfoListFrm()
{
    // The grid lets go of the rows before the list that holds them goes.
    grid_->SetDataSet(nullptr);
}

QAction *TInfoListFrm::Action(const QString &caption) const
{
    // The action's text must match exactly, so the padded " 退出 " has to be asked for with its
    // spaces. The first match wins, and nullptr is returned when nothing matches.
    for (QAction *action : toolBar_->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

void TInfoListFrm::ApplySearch()
{
    // Filters the list's dataset in place, and the grid shows whatever rows the filter leaves.
    ApplyKeywordFilter(*list_->ListDataSet(), searchField_->currentData().toString(), searchText_->text());
}
