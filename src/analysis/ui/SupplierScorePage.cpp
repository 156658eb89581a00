/*
 * Shows one supplier's last-month scorecard on a page of the supplier editor. The constructor
 * builds one selectable label per measure of TSupplierScoreSet, keyed by field name, and Load
 * fills them from a search over the fixed period. ShowSupplier resets the labels and the loaded_
 * flag. The search runs at once only when the page is visible; otherwise the next showEvent runs
 * it, so a hidden page runs no query.
 */
#include "analysis/ui/SupplierScorePage.h"

#include "analysis/ui/SupplierScoreFrm.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "session/Operator.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TSupplierScorePage::TSupplierScorePage(QWidget *parent, const QDate &today)
    : TSupplierEditorPage(parent), set_(new TSupplierScoreSet(this)), period_(TScorePeriod::LastMonth(today)),
      periodLabel_(new QLabel(this))
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    // The period is fixed from Today when the page is made and does not change afterwards.
    periodLabel_->setText(QStringLiteral("上月: %1 至 %2").arg(period_.Begin.toString(day), period_.End.toString(day)));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(periodLabel_);
    auto *form = new QFormLayout;
    for (const TField *f : set_->Measures()) {
        auto *value = new QLabel(QStringLiteral("-"), this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(f->Caption(), value);
        // Keying the labels by field name lets Load and Figure find a measure's label.
        figures_.insert(f->FieldName, value);
    }
    layout->addLayout(form);
    layout->addStretch(1);
}

void TSupplierScorePage::ShowSupplier(int supplierId)
{
    supplierId_ = supplierId;
    // Clearing the flag before the visibility check makes a hidden page load on its next show.
    loaded_ = false;
    for (QLabel *value : figures_)
        value->setText(QStringLiteral("-"));
    if (isVisible())
        Load();
}

void TSupplierScorePage::Load()
{
    // The flag is set before the id check, so a page with no supplier counts as loaded and keeps
    // its dashes without a search.
    loaded_ = true;
    if (supplierId_ <= 0)
        return;
    set_->Search(period_, supplierId_);
    const TMemDataSet &ds = *set_->DataSet();
    for (const TField *f : set_->Measures()) {
        // A supplier without orders or arrivals in the month has no row:
        // nothing ordered, nothing to rate.
        const QVariant v = ds.RecordCount() > 0 ? ds.ValueAt(0, f->Index()) : QVariant();
        const bool count = f == set_->OrdersFld || f == set_->LinesFld;
        // An empty order or line count shows 0. Any other empty measure shows "-".
        figures_.value(f->FieldName)->setText(v.isNull() ? (count ? QStringLiteral("0") : QStringLiteral("-"))
                                                         : f->FormatValue(v));
    }
}

QString TSupplierScorePage::Figure(const QString &measure) const
{
    const QLabel *value = figures_.value(measure);
    return value ? value->text() : QString();
}

void TSupplierScorePage::showEvent(QShowEvent *event)
{
    TSupplierEditorPage::showEvent(event);
    if (!loaded_)
        Load();
}

void RegisterSupplierScorePage()
{
    TSupplierEditorFrm::AddPageMaker(QStringLiteral("评估"), [](QWidget *parent) -> TSupplierEditorPage * {
        // Operators without the scorecard right get a null page instead of a TSupplierScorePage.
        return CurOperator.HasRight(TSupplierScoreFrm::Right) ? new TSupplierScorePage(parent) : nullptr;
    });
}
