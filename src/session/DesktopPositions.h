#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// The positions of the main window's actions on an operator's personal
// desktop, kept in operator.Menus as lines "PlanBillAction1=130,10".
class TDesktopPositions {
public:
    struct RListItem {
        QString Name;
        int X = 10;
        int Y = 10;
    };

    static constexpr int DefaultX = 10;
    static constexpr int DefaultY = 10;

    // The position a Menus value stands for: "X,Y"; a missing value, one
    // without a comma or "0,0" is the default position.
    static QPoint ParseValue(const QString &value);
    // The value of Name among the lines of Menus; empty when none.
    static QString ValueOf(const QString &menus, const QString &name);
    // Menus with the line of every entry set to "X,Y" (missing lines are
    // appended, other lines kept in their order).
    static QString Merge(const QString &menus, const QList<RListItem> &items);

    // One entry per action name, with its position read from Menus.
    void Load(const QStringList &actionNames, const QString &menus);
    // Load with the Menus of an operator.
    void LoadFor(const QStringList &actionNames, const QString &loginId);
    // Reads the operator's Menus again, merges the entries and writes it.
    void SaveFor(const QString &loginId) const;

    const QList<RListItem> &Items() const { return items_; }
    // The position of Name; the default position for an unknown name.
    QPoint Position(const QString &name) const;
    // Sets the position of an existing entry; false for an unknown name.
    bool SetPosition(const QString &name, const QPoint &pos);

    // The actions of the main window in the order of its action list, and
    // the 21 of them that always stand on the desktop, in desktop order.
    static QStringList AllActionNames();
    static QStringList DesktopActionNames();
    // The Menus text a new database gives its first operator: the desktop
    // icons in rows of seven instead of all on the default position.
    static QString StarterLayout();

private:
    QList<RListItem> items_;
};
