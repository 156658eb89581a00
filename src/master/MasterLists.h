#pragma once

#include "master/ClientSet.h"
#include "master/DeptSet.h"
#include "master/EmployeeSet.h"
#include "master/HouseSet.h"
#include "master/MasterList.h"
#include "master/NameNoteSet.h"
#include "master/SupplierSet.h"
#include "master/UnitSet.h"
#include "master/WareCataSet.h"
#include "master/WareSet.h"

// The window-free part of each master list: its function number and its
// own rules for delete, edit and import. The screens' list classes
// (master/ui/*List.h) derive from these.

// A list whose only rule of its own is its function number.
template <class Set, class Rec, int ListRightNo>
class TPlainMasterList : public TMasterList<Set, Rec> {
public:
    static constexpr int Right = ListRightNo;
    explicit TPlainMasterList(QObject *owner = nullptr) : TMasterList<Set, Rec>(Right, owner) {}
};

using TbuPlanTypeListCore = TPlainMasterList<TbuPlanTypeSet, RbuPlanType, 1008>;
using TbuOrderTypeListCore = TPlainMasterList<TbuOrderTypeSet, RbuOrderType, 1008>;
using TShldoutItemListCore = TPlainMasterList<TShldoutItemSet, RShldoutItem, 1062>;
using TBankListCore = TPlainMasterList<TBankSet, RBank, 1052>;
using TDeptListCore = TPlainMasterList<TDeptSet, RDept, 1012>;
using THouseListCore = TPlainMasterList<THouseSet, RHouse, 2013>;

// The employee importer of the master-data import, installed by it; while
// none is installed the list says the function is not available.
extern std::function<bool(QWidget *owner)> EmployeeImporter;

// Employees import through EmployeeImporter, as installed when the list is
// made.
class TEmployeeListCore : public TMasterList<TEmployeeSet, REmployee> {
public:
    static constexpr int Right = 1011;
    explicit TEmployeeListCore(QObject *owner = nullptr);
};

// A refused delete of a unit goes to the general error handling.
class TUnitListCore : public TMasterList<TUnitSet, RUnit> {
public:
    static constexpr int Right = 62;
    explicit TUnitListCore(QObject *owner = nullptr);
};

// Clients import through the list's Importer once one is installed.
class TClientListCore : public TMasterList<TClientSet, RClient> {
public:
    static constexpr int Right = 10;
    explicit TClientListCore(QObject *owner = nullptr);
};

// Goods: new goods start in the default catalogue; the delete asks about
// "当前记录", the pickers' delete names the goods item.
class TWareListCore : public TMasterList<TWareSet, RWare> {
public:
    static constexpr int Right = 1014;
    explicit TWareListCore(QObject *owner = nullptr);

    // New goods go into this catalogue (Id <= 0: none); the screen sets it.
    RWareCata DefaultCata;

    // The delete of the pickers: asks with the goods item's code, name,
    // part number and brand, then deletes it. True when it was deleted.
    bool DeleteAsked();

protected:
    RWare NewRecord() const override;
};

// Suppliers: "修改" reads the stored supplier afresh; one importer for all
// supplier lists.
class TSupplierListCore : public TMasterList<TSupplierSet, RSupplier> {
public:
    static constexpr int Right = 1010;
    explicit TSupplierListCore(QObject *owner = nullptr);

    // The supplier importer; when none is installed import is not available.
    static TImporter Importer;

protected:
    std::optional<RSupplier> LoadForEdit() override;
    const TImporter &InstalledImporter() const override { return Importer; }
};
