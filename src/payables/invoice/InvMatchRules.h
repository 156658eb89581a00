#pragma once

#include <QString>

// How far an invoice may stray from its order and arrival before the
// three-way match names it, kept per company (in keyvalue). A difference
// counts only when it is above every limit that is set: above Percent of
// what was expected and above Amount in money. A limit of 0 is not set, so
// with both at 0 every difference counts. Days: an arrival line of the
// supplier not invoiced after more than that many days counts too (0: not
// checked).
struct TInvMatchRules {
    // keyvalue keys (Vfloat, Vfloat, Vint).
    static constexpr int PercentKey = 41;
    static constexpr int AmountKey = 42;
    static constexpr int DaysKey = 43;

    double Percent = 0;
    double Amount = 0;
    int Days = 0;
    // The decimals of unit prices (keyvalue key 6/7 as the documents round
    // them): an order price is compared after the same rounding.
    int PriceDecimals = 0;

    // The company's rules as stored; all 0 when never set.
    static TInvMatchRules Load();
    // Writes Percent, Amount and Days.
    void Save() const;

    // Whether a difference of Diff (a quantity or a price) against Expected,
    // worth Money, is above the limits.
    bool Exceeds(double diff, double expected, double money) const;
};
