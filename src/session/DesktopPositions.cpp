/*
 * Holds one name-and-position item per desktop action. Each operator's positions are stored as a
 * text of "name=x,y" lines read by GetMenus and written by SetMenus. LoadFor builds an item for
 * each requested name, and Position and SetPosition work on those items. SaveFor merges them into
 * a freshly read text, so lines for other names survive. StarterLayout builds an initial text in a
 * grid.
 */
#include "session/DesktopPositions.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "session/Operator.h"

namespace {

// Menus is a text of lines separated by CR LF (or LF alone).
QStringList splitLines(const QString &menus)
{
    // Splitting at LF and chopping a trailing CR accepts both CRLF and LF. Trailing empty lines
    // are dropped, so a final CRLF leaves no blank line.
    QStringList lines = menus.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int indexOfName(const QStringList &lines, const QString &name)
{
    // The '=' in the prefix keeps "PlanBill" from matching "PlanBillAction1=". The match ignores
    // letter case, and the first matching line wins.
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace

QPoint TDesktopPositions::ParseValue(const QString &value)
{
    // "120,40" gives (120,40) and "abc" gives the defaults. "x,50" gives (0,50), since toInt
    // yields 0; "0,0" also gives the defaults, so the origin can never be kept.
    const int comma = value.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {DefaultX, DefaultY};
    const int x = value.left(comma).trimmed().toInt();
    const int y = value.mid(comma + 1).trimmed().toInt();
    if (x == 0 && y == 0)
        return {DefaultX, DefaultY};
    return {x, y};
}

QString TDesktopPositions::ValueOf(const QString &menus, const QString &name)
{
    const QStringList lines = splitLines(menus);
    const int i = indexOfName(lines, name);
    // The matched prefix has the name's length, so everything after '=' is the value.
    return i < 0 ? QString() : lines.at(i).mid(name.size() + 1);
}

QString TDesktopPositions::Merge(const QString &menus, const QList<RListItem> &items)
{
    QStringList lines = splitLines(menus);
    for (const RListItem &item : items) {
        const QString line = QStringLiteral("%1=%2,%3").arg(item.Name).arg(item.X).arg(item.Y);
        const int i = indexOfName(lines, item.Name);
        // An existing line is replaced in place, keeping the order, and a new name is appended.
        if (i < 0)
            lines.append(line);
        else
            lines[i] = line;
    }
    // The output ends each line with CRLF, including the last; no lines give an empty string.
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TDesktopPositions::Load(const QStringList &actionNames, const QString &menus)
{
    items_.clear();
    for (const QString &name : actionNames) {
        // A name without a line reads as an empty value and so gets the default position.
        const QPoint pos = ParseValue(ValueOf(menus, name));
        items_.append({name, pos.x(), pos.y()});
    }
}

void TDesktopPositions::LoadFor(const QStringList &actionNames, const QString &loginId)
{
    Load(actionNames, GetMenus(loginId));
}

void TDesktopPositions::SaveFor(const QString &loginId) const
{
    // A read-only database keeps the desktop as it was; closing says nothing.
    if (Database && Database->ReadOnly())
        return;
    // Read again: another window of the same operator may have changed
    // lines that are not ours.
    SetMenus(loginId, Merge(GetMenus(loginId), items_));
}

QPoint TDesktopPositions::Position(const QString &name) const
{
    for (const RListItem &item : items_) {
        // Unlike the text lookup, this comparison is exact and case-sensitive.
        if (item.Name == name)
            return {item.X, item.Y};
    }
    return {DefaultX, DefaultY};
}

bool TDesktopPositions::SetPosition(const QString &name, const QPoint &pos)
{
    for (RListItem &item : items_) {
        if (item.Name == name) {
            item.X = pos.x();
            item.Y = pos.y();
            return true;
        }
    }
    // An unknown name is not added; the caller gets false.
    return false;
}

QStringList TDesktopPositions::AllActionNames()
{
    return {QStringLiteral("WareAction1"),          QStringLiteral("SupplierAction1"),
            QStringLiteral("DeptAction1"),          QStringLiteral("EmployeeAction1"),
            QStringLiteral("BankAction1"),          QStringLiteral("ShldoutItemAction1"),
            QStringLiteral("PlanBillAction1"),      QStringLiteral("PlanDetailsAction1"),
            QStringLiteral("PlanSumAction1"),       QStringLiteral("AppBillAction1"),
            QStringLiteral("AppDetailsAction1"),    QStringLiteral("AppMissionAction1"),
            QStringLiteral("InquiryBillAction1"),   QStringLiteral("OrderBillAction1"),
            QStringLiteral("ArriveBillAction1"),    QStringLiteral("InvoiceBillAction1"),
            QStringLiteral("InquiryDetailsAction1"), QStringLiteral("OrderDetailsAction1"),
            QStringLiteral("OrderSumAction1"),      QStringLiteral("ArriveDetailsAction1"),
            QStringLiteral("ArriveSumAction1"),     QStringLiteral("ArrivePriceAction1"),
            QStringLiteral("PaymentBillAction1"),   QStringLiteral("ShldoutBillAction1"),
            QStringLiteral("ShldoutFundAction1"),   QStringLiteral("ShldoutBookAction1"),
            QStringLiteral("ByQuaBillAction1")};
}

QStringList TDesktopPositions::DesktopActionNames()
{
    return {QStringLiteral("PlanBillAction1"),      QStringLiteral("PlanDetailsAction1"),
            QStringLiteral("PlanSumAction1"),       QStringLiteral("AppBillAction1"),
            QStringLiteral("AppDetailsAction1"),    QStringLiteral("AppMissionAction1"),
            QStringLiteral("InquiryBillAction1"),   QStringLiteral("OrderBillAction1"),
            QStringLiteral("ArriveBillAction1"),    QStringLiteral("InvoiceBillAction1"),
            QStringLiteral("InquiryDetailsAction1"), QStringLiteral("OrderDetailsAction1"),
            QStringLiteral("OrderSumAction1"),      QStringLiteral("ArriveDetailsAction1"),
            QStringLiteral("ArriveSumAction1"),     QStringLiteral("ArrivePriceAction1"),
            QStringLiteral("ByQuaBillAction1"),     QStringLiteral("PaymentBillAction1"),
            QStringLiteral("ShldoutBillAction1"),   QStringLiteral("ShldoutFundAction1"),
            QStringLiteral("ShldoutBookAction1")};
}

QString TDesktopPositions::StarterLayout()
{
    constexpr int perRow = 7, columnWidth = 110, rowHeight = 80;
    QList<RListItem> items;
    const QStringList names = DesktopActionNames();
    for (int i = 0; i < names.size(); ++i)
        items.append({names[i], DefaultX + (i % perRow) * columnWidth, DefaultY + (i / perRow) * rowHeight});
    return Merge(QString(), items);
}
