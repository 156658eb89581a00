#pragma once

#include "master/SupplierSet.h"
#include "screens/ui/ViewList.h"

#include <QPointer>
#include <functional>

// The supplier list with its screen actions (right 1010): the supplier
// editor, delete with the integrity message, print template 1028, import and
// picking through OnPick.
class TSupplierList : public TSupplierSet, public IViewList {
    Q_OBJECT
public:
    static constexpr int Right = 1010;
    static constexpr int PrintGroup = 1028;

    explicit TSupplierList(QObject *owner = nullptr);

    // Receives the chosen supplier; its answer decides whether a picker closes.
    std::function<bool(const RSupplier &)> OnPick;
    // The supplier importer; when none is installed import is not available.
    static std::function<bool(QWidget *owner)> Importer;

    void AddItem() override;
    void EditItem() override;
    void DeleteItem() override;
    void RefreshList() override;
    void PrintList() override;
    QStringList SearchFields() const override;
    bool PickCurrent() override;
    bool ImportItems() override;
    TMemDataSet *ListDataSet() override { return DataSet(); }
    void SetOwnerWidget(QWidget *owner) override { owner_ = owner; }

    // The editor's save: SaveSupplier, then the record into the rows.
    bool SaveRow(RSupplier &data);
    // The editor's delete: DeleteSupplier, then the row with Id leaves the list.
    bool DeleteRow(int id);

private:
    void openEditor(const RSupplier &data);

    QPointer<QWidget> owner_;
};
