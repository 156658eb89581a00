#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

class TMemDataSet;
class TReportTemplate;

// The title under which a generated list template is offered in the chooser.
inline const QString DefaultTemplateTitle = QStringLiteral("默认样式");

// Which columns a generated list prints and how.
struct TListColumns {
    // Field names in print order; empty: the data set's visible fields in
    // field order.
    QStringList Fields;
    // Printed captions by field name; a field not named prints its own.
    QHash<QString, QString> Captions;
    // Fields that get no sum even when they look like quantities.
    QStringList NoSum;
    // Leave out the columns that no row fills (a list's print; a
    // document's form keeps every column for the documents to come).
    bool SkipEmpty = false;
};

// Builds a plain tabular list of DataSet's columns into Report (cleared
// first): company name and address from the "u" variables, Title, column
// captions repeated on every page, one framed row per record of the data
// set named DataSetName, the sums of the quantity and amount columns in the
// report summary ("合计" under the first text column) and
// "第[Page]页 共[TotalPages]页" at the foot of every page. Columns are as
// wide as their caption and a sample of their values need (a data set
// without rows: their display width); a value without spaces or Chinese
// (a code, a number) is never broken. The page turns to landscape when the
// columns do not fit across A4, and when they do not fit across that
// either the font gets smaller and text columns narrower, their texts
// wrapping inside the cell.
void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const TListColumns &columns, const QString &dataSetName = QStringLiteral("d0"));
void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const QString &dataSetName = QStringLiteral("d0"));

// Adds a template of the group made by Builder (the template file) when the
// group has none yet, so a document screen offers a sound form from the
// start. Returns the new template's Id, or 0 when the group already had one.
int EnsureDefaultTemplate(int groupId, const QString &title, const std::function<QByteArray()> &builder);

// A template the program made and nobody has designed since carries a mark
// in its file; the designer's save takes it off. Marked list templates are
// made anew at every print, so they follow the columns and rows shown.
void SetGenerated(TReportTemplate &report, bool generated);
bool IsGenerated(const TReportTemplate &report);

// As EnsureDefaultTemplate for a list: the template made by Builder is
// marked as generated, and a group's marked "默认样式" is made anew (and
// stored) each time, until it is designed. Returns the new Id, or 0 when
// the group already had a template.
int EnsureFollowingTemplate(int groupId, const std::function<QByteArray()> &builder);

// The list fallback of the grids and list screens: a group without templates
// gets the generated list of DataSet's Columns (by default its visible
// fields that hold a value) as "默认样式", stored so that it can be designed
// later, and made anew for every print until it is designed (see
// EnsureFollowingTemplate); Heading is the printed title (the calling
// screen's caption). Returns the new Id or 0.
int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading, const TListColumns &columns);
int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading);
