#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TMemDataSet;
class TReportTemplate;

// The title under which a generated list template is offered in the chooser.
inline const QString DefaultTemplateTitle = QStringLiteral("默认样式");

// Builds a plain tabular list of DataSet's visible fields into Report
// (cleared first): company name and address from the "u" variables, Title,
// column captions repeated on every page, one framed row per record of the
// data set named DataSetName, the sums of the quantity and amount columns
// in the report summary ("合计" under the first text column) and
// "第[Page]页 共[TotalPages]页" at the foot of every page. Columns are as
// wide as their caption and a sample of their values need; the page turns
// to landscape when they do not fit across A4, and when they do not fit
// across that either the font gets smaller and text columns narrower, their
// texts wrapping inside the cell (numbers never wrap).
void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const QString &dataSetName = QStringLiteral("d0"));

// Adds a template of the group made by Builder (the template file) when the
// group has none yet, so a document screen offers a sound form from the
// start. Returns the new template's Id, or 0 when the group already had one.
int EnsureDefaultTemplate(int groupId, const QString &title, const std::function<QByteArray()> &builder);

// The list fallback of the grids and list screens: a group without templates
// gets the generated list of DataSet as "默认样式", stored so that it can
// be designed later; Heading is the printed title (the calling screen's
// caption). Returns the new Id or 0.
int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading);
