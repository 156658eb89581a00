/*
 * Fills and reads the combo boxes the document screens choose from; each item's data is its Id,
 * and a current index of -1 means no choice. The set-backed lists share one refill that keeps the
 * chosen Id, and SelectComboId appends an Id missing from the list so a stored choice still shows.
 */
#include "purchasing/ui/ListCombos.h"

#include "data/MemDataSet.h"
#include "master/DeptSet.h"
#include "master/NameNoteSet.h"
#include "screens/ui/zqComboBox.h"

#include <QSignalBlocker>

namespace {

// Refills the box from an Id/Name list, keeping the choice.
template <class Set>
void fill(TzqComboBox *box)
{
    Set set;
    set.OpenAll();
    // The chosen Id is read before clear() so it can be found again afterwards; a box with no
    // choice gives 0 and stays unselected.
    const int chosen = ComboId(box);
    const QSignalBlocker block(box);
    box->clear();
    const TMemDataSet *ds = set.DataSet();
    const int id = ds->FieldByName(QStringLiteral("Id"))->Index();
    const int name = ds->FieldByName(QStringLiteral("Name"))->Index();
    for (int r = 0; r < ds->RecordCount(); ++r)
        box->addItem(ds->ValueAt(r, name).toString(), VariantToInt(ds->ValueAt(r, id)));
    // findData gives -1 when the kept Id is no longer listed, which also ends with no selection.
    box->setCurrentIndex(chosen > 0 ? box->findData(chosen) : -1);
}

} // namespace

void LoadDeptItems(TzqComboBox *box) { fill<TDeptSet>(box); }

void LoadPlanTypeItems(TzqComboBox *box) { fill<TbuPlanTypeSet>(box); }

void LoadAuditItems(TzqComboBox *box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QStringLiteral("已审"), true);
    box->addItem(QStringLiteral("未审"), false);
    box->setCurrentIndex(-1);
}

int ComboId(const TzqComboBox *box) { return box->currentIndex() < 0 ? 0 : box->currentData().toInt(); }

QVariant ComboValue(const TzqComboBox *box) { return box->currentIndex() < 0 ? QVariant() : box->currentData(); }

void SelectComboId(TzqComboBox *box, int id, const QString &name)
{
    if (id < 1) {
        box->setCurrentIndex(-1);
        return;
    }
    int index = box->findData(id);
    if (index < 0) {
        box->addItem(name, id);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}
