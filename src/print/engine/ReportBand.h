#pragma once

#include "print/engine/ReportObject.h"

#include <memory>
#include <vector>

// A horizontal strip of a page. Its kind decides when the renderer prints it;
// Top orders the bands as the designer shows them (group headers above their
// data band, group footers below it, the outer group farthest out).
class TReportBand {
public:
    enum class Kind {
        ReportTitle,
        PageHeader,
        ColumnHeader,
        Header, // column titles of a data band
        GroupHeader,
        MasterData,
        GroupFooter,
        Footer, // totals of a data band
        ReportSummary,
        PageFooter,
        ColumnFooter, // at the foot of every page's data, above the page footer
        Child // printed right after the band that names it as its Child
    };

    explicit TReportBand(Kind kind) : BandKind(kind) {}

    Kind BandKind;
    QString Name;
    double Top = 0;
    double Height = 0;
    QString DataSetName; // MasterData: the data set it repeats over
    int RowCount = 0; // MasterData without a data set: printed this often
    bool PrintIfDetailEmpty = false; // MasterData: print header/footer without rows
    QString Condition; // GroupHeader: d0."Field" or <d0."Field">
    bool StartNewPage = false; // GroupHeader: each group after the first on a new page
    bool ReprintOnNewPage = false; // Header, GroupHeader: repeated on a continuation page
    bool PrintOnFirstPage = true; // PageHeader, PageFooter
    bool PrintOnLastPage = true; // PageHeader, PageFooter
    QString ChildName; // the child band printed after this one
    QColor Fill; // the band's background across the page; invalid: none
    std::vector<std::unique_ptr<TReportObject>> Objects;
    TXmlAttrs Extra;
    QList<TXmlElement> Unknown;
    TAttrOrigin Origin;

    QString ClassName() const { return ClassNameOf(BandKind); }
    static QString ClassNameOf(Kind kind);
    // False when the element name is not a band class the engine knows.
    static bool KindOf(const QString &className, Kind &kind);

    TReportObject *Add(std::unique_ptr<TReportObject> object);
    TReportObject *FindObject(const QString &name) const;

    void FromElement(const TXmlElement &element);
    TXmlElement ToElement() const;

private:
    bool readAttr(const QString &name, const QString &value);
    QString fillAttr_ = QStringLiteral("Fill.BackColor"); // the name the file used
};
