#pragma once

#include "master/ClientSet.h"
#include "master/EmployeeSet.h"
#include "master/SupplierSet.h"
#include "master/WareSet.h"
#include "master/import/MasterImporter.h"

// An importer over Set: opened empty by the set's open-by-Id with -1, each
// row stored with the list's own save as a new row.
template <class Set>
class TSetImporter : public TMasterImporter {
protected:
    TRecordSet &Target() const override { return const_cast<Set &>(set_); }
    void OpenEmpty() override
    {
        if constexpr (requires(Set &s) { s.LoadEmployee(-1); })
            set_.LoadEmployee(-1);
        else
            set_.OpenById(-1);
    }
    bool SaveCurrent() override
    {
        auto rec = set_.Current();
        rec.Id = 0;
        return set_.Save(rec);
    }

    Set set_;
};

// Goods; ClassId takes the catalogue's Id (catalogues are not created).
class TWareImporter : public TSetImporter<TWareSet> {
public:
    TWareImporter();
};

class TSupplierImporter : public TSetImporter<TSupplierSet> {
public:
    TSupplierImporter();
};

class TEmployeeImporter : public TSetImporter<TEmployeeSet> {
public:
    TEmployeeImporter();
};

class TClientImporter : public TSetImporter<TClientSet> {
public:
    TClientImporter();
};
