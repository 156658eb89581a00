/*
 * Lists the partner's arrivals that still have a balance in a single source grid and hands the
 * highlighted row to the payment editor. ShowPicker stores the supplier id that LoadSource later
 * puts into the list's conditions, so every later show reads the list again for that supplier. The
 * value box narrows the list by the column chosen in the field box. A pick goes through OnPick,
 * and a pick that is accepted hides the picker. Enter in the value box selects its text, and
 * printable keys typed in the grid are moved into the value box.
 */
#include "payables/payment/ui/PayPickerFrm.h"

#include "payables/payment/BuyGathering.h"
#include "purchasing/arrival/BuySet.h"
#include "purchasing/shared/ui/BillEditorOf.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TPayPickerFrm::TPayPickerFrm(QWidget *owner)
    : TCompanionPickerFrm(owner, QStringLiteral("值为(F3)"), false), gathering_(new TBuyGathering(this)),
      field_(new QComboBox(this)), choose_(new QPushButton(QStringLiteral("选入"), this)),
      openArrival_(new QAction(QStringLiteral("调出单据"), this))
{
    setObjectName(QStringLiteral("PayPickerFrm"));
    setWindowTitle(QStringLiteral("选择单据"));
    resize(752, 343);
    // The supplier is the editor's; what places and buyers say comes after
    // the figures.
    for (TField *f : {gathering_->SupplierNameFld, gathering_->DeptNameFld, gathering_->TypeNameFld})
        f->Visible = false;
    gathering_->CodeFld->DisplayWidth = 100;
    gathering_->ShowOpenOnly();
    // The only source, index 0, which SourceGrid(0), LoadSource and PickSource all refer to.
    AddSource(QStringLiteral("到货单"), gathering_->DataSet(), 1250);
    SourceButton(0)->hide(); // one list, nothing to choose between
    DropAutoHide();

    // The field box has one entry. Its text is the code column's label and its item data is the
    // field name, which SearchChanged looks up in the list.
    field_->addItem(gathering_->CodeFld->DisplayLabel, gathering_->CodeFld->FieldName);
    field_->setCurrentIndex(0);
    SearchRow()->insertWidget(0, field_);
    choose_->setAutoDefault(false);
    SearchRow()->addWidget(choose_);
    connect(choose_, &QPushButton::clicked, this, [this] { PickCurrent(); });
    // Choosing another column runs the search again with the text already typed, so the filter
    // follows the new column at once.
    connect(field_, &QComboBox::currentIndexChanged, this, [this] { SearchChanged(SearchEdit()->text()); });

    TzqDBGrid *grid = SourceGrid(0);
    // The open-arrival action goes first in the grid's menu, and the separator at position 1 sets
    // it apart from the entries that follow.
    grid->PopupMenuZq()->InsertAction(openArrival_, 0);
    grid->PopupMenuZq()->InsertSeparator(1);
    connect(openArrival_, &QAction::triggered, this, [this] { OpenArrival(); });
    FinishSources();
}

void TPayPickerFrm::ShowPicker(int supplierId)
{
    // Read before anything loads. A list that is not yet active is left to the base's first
    // activation. A list that is already active is loaded here, so that it shows the new supplier
    // and not the one before it.
    const bool again = SourceGrid(0)->DataSet()->Active();
    supplierId_ = supplierId;
    // The first show reads through the source's first activation.
    if (again)
        LoadSource(0);
    TCompanionPickerFrm::ShowPicker();
}

void TPayPickerFrm::LoadSource(int)
{
    TBuyWhere *w = gathering_->Where();
    // Reset clears the conditions of the previous load. A supplier id below 1, such as the initial
    // 0, sets the condition to null instead of filtering on that number.
    w->Reset();
    w->SupplierIdFld->SetValue(supplierId_ >= 1 ? QVariant(supplierId_) : QVariant());
    LoadWithProgress(gathering_, [this] { gathering_->OpenWhere(); });
}

// Catalogue filtering does nothing in this picker.
void TPayPickerFrm::FilterByCatalogue(int, const QString &) {}

bool TPayPickerFrm::PickSource(int)
{
    // Without a handler every pick is refused, so the picker stays open.
    return OnPick ? OnPick(gathering_->AsData()) : false;
}

void TPayPickerFrm::SearchChanged(const QString &text)
{
    const TMemDataSet *ds = gathering_->DataSet();
    TField *field = ds->FindField(field_->currentData().toString());
    gathering_->SetSearch(field, text);
}

void TPayPickerFrm::OpenArrival()
{
    const TMemDataSet *ds = gathering_->DataSet();
    // There is no row to open while the list is unread or empty. Otherwise the current row's
    // BillId is opened in an arrival editor.
    if (!ds->Active() || ds->IsEmpty())
        return;
    OpenBillOfKind(TBillKind::Buy, this, gathering_->BillIdFld->AsInteger());
}

bool TPayPickerFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true keeps Enter from reaching the base filter. Selecting the text lets the
        // next typing replace the search.
        if (watched == SearchEdit() && enter) {
            SearchEdit()->selectAll();
            return true;
        }
        // Typing in the grid goes on in the value box.
        const QString text = key->text();
        // Ctrl and Alt keys are left to the grid so its shortcuts still work. For any other
        // printable key, the typed text replaces the value box's contents with the cursor at the
        // end. For example, "A" typed in the grid shows as "A" in the box.
        if (watched == SourceGrid(0) && !enter && !text.isEmpty() && text.at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            SearchEdit()->setFocus();
            SearchEdit()->setText(text);
            SearchEdit()->setCursorPosition(int(text.size()));
            return true;
        }
    }
    return TCompanionPickerFrm::eventFilter(watched, event);
}
