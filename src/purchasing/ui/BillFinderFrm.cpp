/*
 * Lays out the generic document finder dialog around a result data set held elsewhere. Subclasses
 * fill the condition grid, with query and reset buttons beside it, the result grid below, and open
 * and cancel buttons at the bottom. Query and Reset call the subclass overrides, while the open
 * button and a double click both end in OpenChosen, which accepts only when the result set is
 * active and has rows.
 */
#include "purchasing/ui/BillFinderFrm.h"

#include "data/MemDataSet.h"
#include "screens/ui/zqDBGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TBillFinderFrm::TBillFinderFrm(TMemDataSet *result, int layoutId, QWidget *parent)
    : TaFrm(parent), result_(result), conditions_(new QGridLayout), grid_(new TzqDBGrid(this)),
      query_(new QPushButton(QStringLiteral("查询"), this)), reset_(new QPushButton(QStringLiteral("重置"), this)),
      open_(new QPushButton(QStringLiteral("打开"), this)), cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("打开"));
    // Above the editor, which stays on top itself.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    PlaceNearCursorOnShow = false; // centred on the main window
    resize(720, 480);

    // The grid is read-only and selects whole rows, so a click marks the row that opening will
    // use.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->SetDataSet(result);
    grid_->SetLayoutId(layoutId);

    auto *side = new QVBoxLayout;
    side->addWidget(query_);
    side->addWidget(reset_);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(conditions_, 1);
    top->addLayout(side);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(ButtonRow({open_, cancel_}));

    connect(query_, &QPushButton::clicked, this, [this] { Query(); });
    connect(reset_, &QPushButton::clicked, this, [this] { Reset(); });
    connect(open_, &QPushButton::clicked, this, &TBillFinderFrm::OpenChosen);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &TBillFinderFrm::OpenChosen);
    // Cancel rejects the dialog, so the caller receives a rejected result.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TBillFinderFrm::OpenChosen()
{
    // A null result pointer, an inactive set or an empty set all leave the dialog open.
    if (result_ && result_->Active() && !result_->IsEmpty())
        accept();
}
