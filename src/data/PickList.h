#pragma once

#include "data/RecordSet.h"

// One pick list.
struct RPickList {
    quint16 Key = 0;
    QString Text;
};

// Numbers of the pick lists edited in the options dialog.
namespace PickListKey {
constexpr int Units = 0;
constexpr int SpecialCharacters = 1;
constexpr int CreditRatings = 2;
constexpr int PaymentMethods = 3;
} // namespace PickListKey

// Class-level access to one pick list.
class TPickList {
public:
    static QString GetList(int key); // empty when there is no row
    // Replaces the list (and clears its label); inserts when no row changed.
    static bool SetList(int key, const QString &text);
};

// The whole options table in memory (the global PickLists).
class TPickListSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TPickListSet(QObject *owner = nullptr);

    TField *KeyFld;
    TField *LabelFld;
    TField *ListFld;

    void OpenAll(bool force);
    int Count();
    // Adds rows with the next keys until there are N; never removes rows.
    void SetCount(int n);
};
