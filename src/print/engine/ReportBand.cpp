/*
 * Reads one band element of the template into fields and writes it back. FromElement passes each
 * attribute to readAttr and keeps the refused ones in Extra, builds child objects through
 * TReportObject::Create and keeps the children it cannot build in Unknown, then records in Origin
 * the file's attributes and what ToElement writes for them. ToElement writes the known fields for
 * the band's kind, then Extra, and lets Origin.Merge restore the file's text and order for
 * unedited values. Origin.Normal is only right because ToElement runs after every field, fillAttr_
 * included, has been read.
 */
#include "print/engine/ReportBand.h"

#include "print/engine/ReportAttr.h"

namespace {
// Indexed by the value of Kind, so this order must follow the enum's order: twelve names for
// twelve kinds.
const char *const ClassNames[] = {"TfrxReportTitle", "TfrxPageHeader",   "TfrxColumnHeader", "TfrxHeader",
                                  "TfrxGroupHeader", "TfrxMasterData",   "TfrxGroupFooter",  "TfrxFooter",
                                  "TfrxReportSummary", "TfrxPageFooter", "TfrxColumnFooter", "TfrxChild"};
}

QString TReportBand::ClassNameOf(Kind kind) { return QLatin1String(ClassNames[int(kind)]); }

// Exact, case-sensitive match; on false, Kind is left untouched.
bool TReportBand::KindOf(const QString &className, Kind &kind)
{
    for (int i = 0; i < int(std::size(ClassNames)); ++i)
        if (className == QLatin1String(ClassNames[i])) {
            kind = Kind(i);
            return true;
        }
    return false;
}

// The band owns the object; the returned pointer stays valid while the object is in Objects.
TReportObject *TReportBand::Add(std::unique_ptr<TReportObject> object)
{
    Objects.push_back(std::move(object));
    return Objects.back().get();
}

TReportObject *TReportBand::FindObject(const QString &name) const
{
    for (const auto &o : Objects)
        if (o->Name == name)
            return o.get();
    return nullptr;
}

// Kind-specific attributes are taken only by bands that use them: DataSetName on a GroupHeader
// returns false, lands in Extra and is written back unchanged.
bool TReportBand::readAttr(const QString &name, const QString &value)
{
    const bool data = BandKind == Kind::MasterData;
    const bool group = BandKind == Kind::GroupHeader;
    const bool page = BandKind == Kind::PageHeader || BandKind == Kind::PageFooter;
    if (name == QLatin1String("Name"))
        Name = value;
    else if (name == QLatin1String("Top"))
        Top = ParseNum(value);
    else if (name == QLatin1String("Height"))
        Height = ParseNum(value);
    else if (data && name == QLatin1String("DataSetName"))
        DataSetName = value;
    else if (data && name == QLatin1String("RowCount"))
        RowCount = ParseInt(value);
    else if (data && name == QLatin1String("PrintIfDetailEmpty"))
        PrintIfDetailEmpty = ParseBool(value);
    else if (group && name == QLatin1String("Condition"))
        Condition = value;
    else if (group && name == QLatin1String("StartNewPage"))
        StartNewPage = ParseBool(value);
    else if ((group || BandKind == Kind::Header) && name == QLatin1String("ReprintOnNewPage"))
        ReprintOnNewPage = ParseBool(value);
    else if (page && name == QLatin1String("PrintOnFirstPage"))
        PrintOnFirstPage = ParseBool(value);
    else if (page && name == QLatin1String("PrintOnLastPage"))
        PrintOnLastPage = ParseBool(value);
    else if (name == QLatin1String("Child"))
        ChildName = value;
    else if (name == QLatin1String("Fill.BackColor") || name == QLatin1String("Color")) {
        // Both names set the fill; fillAttr_ keeps the one read last, so ToElement writes the same
        // name back.
        Fill = ParseColor(value);
        fillAttr_ = name;
    }
    else
        return false;
    return true;
}

void TReportBand::FromElement(const TXmlElement &element)
{
    Extra.clear();
    Objects.clear();
    Unknown.clear();
    for (const auto &a : element.Attrs)
        if (!readAttr(a.first, a.second))
            Extra.append(a);
    // Known objects and unknown children go to two lists, and ToElement writes every object before
    // the unknown ones, so an unknown child between two known ones moves to the end.
    for (const TXmlElement &child : element.Children) {
        auto object = TReportObject::Create(child.Name);
        if (object) {
            object->FromElement(child);
            Objects.push_back(std::move(object));
        } else {
            Unknown.append(child);
        }
    }
    // What the engine writes for what it read (every attribute in the
    // engine's text; the file's optional ones included).
    Origin.Clear();
    // Read is set before ToElement because hadAttr looks in it; Normal is still empty, so Merge
    // hands back every written attribute, the file's ones in the file's order.
    Origin.Read = element.Attrs;
    Origin.Normal = ToElement().Attrs;
}

TXmlElement TReportBand::ToElement() const
{
    TXmlElement e;
    e.Name = ClassName();
    TXmlAttrs a;
    a.append({QStringLiteral("Name"), Name});
    a.append({QStringLiteral("Top"), NumText(Top)});
    a.append({QStringLiteral("Height"), NumText(Height)});
    switch (BandKind) {
    case Kind::MasterData:
        a.append({QStringLiteral("DataSetName"), DataSetName});
        a.append({QStringLiteral("PrintIfDetailEmpty"), BoolText(PrintIfDetailEmpty)});
        a.append({QStringLiteral("RowCount"), QString::number(RowCount)});
        break;
    case Kind::GroupHeader:
        a.append({QStringLiteral("Condition"), Condition});
        a.append({QStringLiteral("ReprintOnNewPage"), BoolText(ReprintOnNewPage)});
        a.append({QStringLiteral("StartNewPage"), BoolText(StartNewPage)});
        break;
    case Kind::Header:
        a.append({QStringLiteral("ReprintOnNewPage"), BoolText(ReprintOnNewPage)});
        break;
    case Kind::PageHeader:
    case Kind::PageFooter:
        a.append({QStringLiteral("PrintOnFirstPage"), BoolText(PrintOnFirstPage)});
        a.append({QStringLiteral("PrintOnLastPage"), BoolText(PrintOnLastPage)});
        break;
    default:
        break;
    }
    // Written when set, or when the file had them (even empty or "no colour").
    auto hadAttr = [this](const QString &name) {
        for (const auto &r : Origin.Read)
            if (r.first == name)
                return true;
        return false;
    };
    if (!ChildName.isEmpty() || hadAttr(QStringLiteral("Child")))
        a.append({QStringLiteral("Child"), ChildName});
    // A fill attribute the file had stays even without a colour: a Color of 536870911 (ColorNone)
    // parses to an invalid QColor and is written back as 536870911 under the same name.
    if (Fill.isValid() || hadAttr(fillAttr_))
        a.append({fillAttr_, QString::number(ColorToInt(Fill))});
    a += Extra;
    e.Attrs = Origin.Merge(a);
    for (const auto &o : Objects)
        e.Children.append(o->ToElement());
    e.Children += Unknown;
    return e;
}
