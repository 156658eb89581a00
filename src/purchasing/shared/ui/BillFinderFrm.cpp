/*
 * A search dialog for documents of one type. The condition rows write into a where clause given by
 * SetSearch, and the search callback then refills the result set that the grid shows. The Id field
 * of the chosen row is what opens. OnOpen, when set, may refuse that Id and keep the dialog open.
 * The result set outlives each search, so PriorFound and NextFound can walk its cursor for an
 * editor.
 */
#include "purchasing/shared/ui/BillFinderFrm.h"

#include "data/CustomWhere.h"
#include "data/MemDataSet.h"
#include "purchasing/shared/ui/BillConditions.h"
#include "screens/ui/ChangeBar.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqDBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TBillFinderFrm::TBillFinderFrm(TMemDataSet *result, int layoutId, QWidget *parent)
    : TaFrm(parent), result_(result), changes_(new TChangeBar(this)), conditions_(new QGridLayout), conds_(new TBillConditions(this, conditions_)),
      grid_(new TzqDBGrid(this)), query_(new QPushButton(QStringLiteral("查询"), this)),
      reset_(new QPushButton(QStringLiteral("重置"), this)), open_(new QPushButton(QStringLiteral("打开"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("打开"));
    // Above the editor, which stays on top itself.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog places itself through ExecCentred or ExecBeside rather than at the cursor.
    PlaceNearCursorOnShow = false;
    resize(720, 480);

    // Numbers and dates are read whole where the list set left the default
    // width (75 pixels).
    for (int i = 0; i < result->FieldCount(); ++i) {
        TField *f = result->Fields(i);
        // Only fields still at 75 pixels or less are widened. A DateTime field whose name ends in
        // "Time" gets 140, any other DateTime gets 84, and "Code" gets 100.
        if (f->DisplayWidth > 75)
            continue;
        if (f->DataType == TFieldType::DateTime)
            f->DisplayWidth = f->FieldName.endsWith(QStringLiteral("Time")) ? 140 : 84;
        else if (f->FieldName == QStringLiteral("Code"))
            f->DisplayWidth = 100;
    }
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
    layout->addWidget(changes_);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(ButtonRow({open_, cancel_}));

    connect(query_, &QPushButton::clicked, this, [this] { Query(); });
    connect(changes_, &TChangeBar::RefreshRequested, this, [this] { Query(); });
    connect(reset_, &QPushButton::clicked, this, [this] { Reset(); });
    connect(open_, &QPushButton::clicked, this, &TBillFinderFrm::OpenChosen);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &TBillFinderFrm::OpenChosen);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TBillFinderFrm::SetSearch(TCustomWhere *where, std::function<void()> open)
{
    where_ = where;
    search_ = std::move(open);
}

void TBillFinderFrm::Query()
{
    // Before SetSearch gives both a where clause and a search, "查询" and the change bar's refresh
    // do nothing.
    if (!where_ || !search_)
        return;
    conds_->Write(where_);
    search_();
    // The rows are fresh after the search, so the change bar's pending notice is cleared.
    changes_->Reset();
}

void TBillFinderFrm::Reset() { conds_->Reset(); }

int TBillFinderFrm::currentId() const { return result_->FieldByName(QStringLiteral("Id"))->AsInteger(); }

void TBillFinderFrm::OpenChosen()
{
    if (!result_ || !result_->Active() || result_->IsEmpty())
        return;
    // A refusal from OnOpen leaves the dialog open on the same row.
    if (OnOpen && !OnOpen(currentId()))
        return;
    accept();
}

bool TBillFinderFrm::PriorFound(int &id)
{
    // A closed or empty result has no Id to give, so the walk reports false and the caller falls
    // back.
    if (!result_ || !result_->Active() || result_->IsEmpty())
        return false;
    // This moves the shared result cursor, so the next call carries on from this row.
    result_->Prior();
    id = currentId();
    return true;
}

bool TBillFinderFrm::NextFound(int &id)
{
    if (!result_ || !result_->Active() || result_->IsEmpty())
        return false;
    result_->Next();
    id = currentId();
    return true;
}

bool TBillFinderFrm::ExecCentred()
{
    // The dialog is centred over the main window, or over the active window when there is no main
    // window. With neither, it keeps its place.
    if (QWidget *main = MainWindow() ? MainWindow() : QApplication::activeWindow())
        move(main->window()->frameGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

bool TBillFinderFrm::ExecBeside(QWidget *owner)
{
    // The dialog sits 20 pixels right of and below the corner of Owner's top-level frame.
    if (owner)
        move(owner->window()->frameGeometry().topLeft() + QPoint(20, 20));
    return exec() == QDialog::Accepted;
}
