#pragma once

#include <QList>
#include <QString>

// One grantable right: the function number it guards and its caption in the
// operator editor.
struct TRightItem {
    int Number;
    QString Caption;
};

using TRightItems = QList<TRightItem>;

// Every right an operator can be granted, in the order of the operator
// editor's check list and of the rights string. Rights checked elsewhere but
// missing here (the warehouse list 2013, units 62, clients 10) belong to "sa"
// alone.
const TRightItems &RightsList();

// The rights string of the granted numbers: ",n," for every item of Items
// whose number is in Granted, in the order of Items (",1012,,1013,").
// Numbers not in Items are left out.
QString MakeRightsString(const TRightItems &items, const QList<int> &granted);
// The numbers of Items that Rights grants, in the order of Items.
QList<int> GrantedRights(const TRightItems &items, const QString &rights);
// True when Rights contains ",Number," (so ",1012," holds neither 101 nor 10).
bool RightsStringHas(const QString &rights, int number);
