/*
 * Builds the modal chooser: a search row, a grid over the data set, and add, OK and cancel
 * buttons, all routed to the given IViewList. The grid's popup menu, the "新添" button and double
 * clicks call the list's AddItem, EditItem, DeleteItem or PickCurrent. The dialog closes with OK
 * only when PickCurrent agrees. While the picker exists, the list's owner widget is the picker,
 * and the destructor hands it back to the picker's parent. ShowPicker wraps construction and exec
 * in one call.
 */
#include "screens/ui/PickerFrm.h"

#include "data/MemDataSet.h"
#include "screens/ui/ViewList.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A small magnifier in front of the search box.
QPixmap searchPicture()
{
    // A 24×24 transparent pixmap: a filled circle for the lens and a thick, round-capped line for
    // the handle.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 160), 2.5));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.setPen(QPen(QColor(90, 60, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    return pixmap;
}

} // namespace

TPickerFrm::TPickerFrm(IViewList *list, TMemDataSet *dataSet, int layoutId, QWidget *parent)
    : TaFrm(parent), list_(list), grid_(new TzqDBGrid(this)), search_(new QLineEdit(this)),
      filter_(new QToolButton(this)), setup_(new QToolButton(this)),
      new_(new QPushButton(QStringLiteral("新添"), this)), ok_(new QPushButton(QStringLiteral("确定"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("PickerFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(639, 465);

    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->SetDataSet(dataSet);

    // The grid's menu: the list's add and edit on top, its delete at the end.
    TzqPopupMenu *menu = grid_->PopupMenuZq();
    menu->InsertSeparator(0);
    menu->AddItem(QStringLiteral("修改"), [this] {
        if (list_)
            list_->EditItem();
    }, true);
    menu->AddItem(QStringLiteral("添加"), [this] {
        if (list_)
            list_->AddItem();
    }, true);
    menu->InsertSeparator();
    menu->AddItem(QStringLiteral("删除"), [this] {
        if (list_)
            list_->DeleteItem();
    });

    grid_->SetLayoutId(layoutId);
    search_->clear();

    filter_->setText(QStringLiteral("..."));
    setup_->setText(QStringLiteral("设置 ▼"));
    setup_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *icon = new QLabel(this);
    icon->setPixmap(searchPicture());
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(new QLabel(QStringLiteral("搜索"), this));
    top->addWidget(search_, 1);
    top->addWidget(filter_);
    top->addWidget(setup_);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new_);
    bottom->addStretch(1);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    // Each change to the search text drives the grid's incremental search.
    connect(search_, &QLineEdit::textChanged, grid_, &TzqDBGrid::IncrementalSearch);
    connect(filter_, &QToolButton::clicked, this, [this] {
        // The filter dialog is offered only when the grid has a data set with rows.
        if (grid_->DataSet() && !grid_->DataSet()->IsEmpty())
            grid_->FilterDialog();
    });
    // The setup button pops the grid's own menu just below itself.
    connect(setup_, &QToolButton::clicked, this,
            [this] { grid_->PopupMenuZq()->popup(setup_->mapToGlobal(QPoint(0, setup_->height()))); });
    connect(new_, &QPushButton::clicked, this, [this] {
        if (list_)
            list_->AddItem();
    });
    // OK and a double click both go through PickRow, so the same checks apply to each.
    connect(ok_, &QPushButton::clicked, this, &TPickerFrm::PickRow);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &TPickerFrm::PickRow);
    // Cancel rejects, so exec does not return Accepted and ShowPicker gives false.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The list's editors and messages belong to the picker while it is open.
    if (list_)
        list_->SetOwnerWidget(this);
    // The grid gets the first focus, so the arrow keys move through rows at once.
    grid_->setFocus();
}

TPickerFrm::~TPickerFrm()
{
    // Hands the list's owner back to the picker's parent, which may be null.
    if (list_)
        list_->SetOwnerWidget(parentWidget());
}

void TPickerFrm::PickRow()
{
    if (!list_) {
        accept();
        return;
    }
    // Picking on an empty list does nothing.
    TMemDataSet *ds = grid_->DataSet();
    // A missing, inactive or empty data set leaves the dialog open and does nothing.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    // The list decides: on false the picker stays open for another choice.
    if (list_->PickCurrent())
        accept();
}

bool ShowPicker(IViewList *list, TMemDataSet *dataSet, int layoutId, QWidget *parent)
{
    TPickerFrm picker(list, dataSet, layoutId, parent);
    // True only when PickRow accepted; cancelling gives false.
    return picker.exec() == QDialog::Accepted;
}
