#pragma once

#include "master/WareCataSet.h"
#include "master/WareSet.h"
#include "screens/ui/ViewList.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The goods list of the goods screen and the goods pickers: the goods rows
// with the list operations (right 1014 on all but printing and picking),
// the goods editor, print template group 1027 and the goods import.
class TWareList : public TWareSet, public IViewList {
    Q_OBJECT
public:
    static constexpr int Right = 1014;
    static constexpr int PrintGroup = 1027;

    explicit TWareList(QObject *owner = nullptr);

    // New goods go into this catalogue (Id <= 0: none); the screen sets it.
    RWareCata DefaultCata;
    // The pick event: true accepts the goods item (a picker then closes).
    std::function<bool(const RWare &ware)> OnPick;
    // The goods import; true when goods were imported. Unset: the command
    // is not available yet.
    std::function<bool(QWidget *owner)> Importer;

    // Stores the goods item and, on success, writes it into the rows.
    bool SaveRow(RWare &ware);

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
    QWidget *OwnerWidget() const { return owner_; }

    // The delete of the pickers: asks with the goods item's code, name,
    // part number and brand, then deletes it. True when it was deleted.
    bool DeleteAsked();

private:
    void openEditor(const RWare &ware);
    // DeleteWare with the integrity message for a refusal; the row leaves
    // the list on success.
    bool deleteCurrent(int id);

    QPointer<QWidget> owner_;
};
