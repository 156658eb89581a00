/*
 * Builds and stores default list report templates. BuildListTemplate turns the visible fields of a
 * data set into one page: a title band with company, caption and contact line, a caption row, a
 * data row, a sum row and a page-number footer, with columns sized from the fields and shrunk to
 * fit. EnsureDefaultTemplate stores a template only when its report group has none yet, and
 * EnsureListTemplate does so with a list template built from a data set.
 */
#include "reports/DefaultTemplates.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"
#include "reports/Rep.h"
#include "reports/engine/MemoView.h"
#include "reports/engine/ReportTemplate.h"

#include <algorithm>

namespace {

// Height of every caption, data and sum cell and of the three row bands.
constexpr double RowHeight = 22;

struct TColumn {
    const TField *Field;
    double Width;
};

// A field's own DisplayWidth wins; otherwise the type decides, and text takes 7 per character of
// Size kept between 60 and 200, e.g. Size 20 gives 140, Size 5 gives 60 and Size 50 gives 200.
double DefaultWidth(const TField &field)
{
    if (field.DisplayWidth > 0)
        return field.DisplayWidth;
    switch (field.DataType) {
    case TFieldType::Integer:
        return 60;
    case TFieldType::Float:
    case TFieldType::Currency:
        return 90;
    case TFieldType::DateTime:
        return 90;
    default:
        return std::clamp(field.Size * 7.0, 60.0, 200.0);
    }
}

// The number format of a column and of its sum.
QString NumberFormat(const TField &field)
{
    // An explicit DisplayFormat wins; otherwise currency gets two fixed decimals, integers none,
    // and other numbers up to four optional decimals.
    if (!field.DisplayFormat.isEmpty())
        return field.DisplayFormat;
    if (field.DataType == TFieldType::Currency)
        return QStringLiteral(",0.00");
    if (field.DataType == TFieldType::Integer)
        return QStringLiteral("0");
    return QStringLiteral("0.####");
}

TMemoView *AddText(TReportBand *band, const QString &name, double left, double top, double width, double height,
                   const QString &text)
{
    auto memo = std::make_unique<TMemoView>();
    memo->Name = name;
    memo->Left = left;
    memo->Top = top;
    memo->Width = width;
    memo->Height = height;
    memo->Text = text;
    memo->VAlignment = TMemoView::VAlign::Center;
    // The memo is moved into the band, and what Add returns is cast back so callers can keep
    // styling it.
    return static_cast<TMemoView *>(band->Add(std::move(memo)));
}

void SetNumeric(TMemoView *memo, const TField &field)
{
    memo->HAlignment = TMemoView::HAlign::Right;
    memo->DisplayKind = TMemoView::FormatKind::Numeric;
    memo->DisplayFormat = NumberFormat(field);
}

} // namespace

// Clears Report first; a data set with no visible fields still gets the title, the empty bands and
// the footer.
void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const QString &dataSetName)
{
    report.Clear();
    TReportPage *page = report.AddPage();

    QList<TColumn> columns;
    double total = 0;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField *f = dataSet.Fields(i);
        if (!f->Visible)
            continue;
        columns.append({f, DefaultWidth(*f)});
        total += columns.last().Width;
    }
    double width = page->ContentRect().width();
    // Columns wider than the portrait content turn the page to landscape by swapping paper width
    // and height; if they still do not fit, all are scaled by width/total, e.g. columns totalling
    // 1000 against a 700 content width shrink by 0.7.
    if (total > width) {
        page->Landscape = true;
        std::swap(page->PaperWidth, page->PaperHeight);
        width = page->ContentRect().width();
    }
    if (total > width)
        for (TColumn &c : columns)
            c.Width = c.Width * width / total;

    const QString ds = dataSetName;
    auto field = [&ds](const QString &name) { return QStringLiteral("[%1.\"%2\"]").arg(ds, name); };

    // Bands go top to bottom: title at 0 and 84 high, caption row at 100, data at 140, summary at
    // 180 and footer at 220.
    double top = 0;
    TReportBand *titleBand = page->AddBand(TReportBand::Kind::ReportTitle, QStringLiteral("ReportTitle1"), top, 84);
    TMemoView *company = AddText(titleBand, QStringLiteral("Company"), 0, 0, width, 28, QStringLiteral("[u.\"u_Company\"]"));
    company->HAlignment = TMemoView::HAlign::Center;
    company->Font.Height = -20;
    company->Font.Style = 1;
    TMemoView *caption = AddText(titleBand, QStringLiteral("Title"), 0, 28, width, 30, title);
    caption->HAlignment = TMemoView::HAlign::Center;
    caption->Font.Height = -24;
    caption->Font.Style = 1;
    caption->AllowExpressions = false; // a title may hold brackets
    TMemoView *contact = AddText(
        titleBand, QStringLiteral("Contact"), 0, 60, width, 20,
        QStringLiteral("地址:[u.\"u_Address\"]  电话:[u.\"u_Tel\"]  传真:[u.\"u_Fax\"]  打印日期:[Date]"));
    contact->Font.Height = -12;
    top += 100;

    TReportBand *header = page->AddBand(TReportBand::Kind::Header, QStringLiteral("Header1"), top, RowHeight);
    header->ReprintOnNewPage = true;
    top += 40;
    TReportBand *data = page->AddBand(TReportBand::Kind::MasterData, QStringLiteral("MasterData1"), top, RowHeight);
    data->DataSetName = ds;
    top += 40;
    TReportBand *summary = page->AddBand(TReportBand::Kind::ReportSummary, QStringLiteral("ReportSummary1"), top, RowHeight);
    top += 40;
    TReportBand *footer = page->AddBand(TReportBand::Kind::PageFooter, QStringLiteral("PageFooter1"), top, 26);

    double left = 0;
    // Only the first non-numeric column's sum cell carries the total caption; later text columns
    // get empty sum cells.
    bool totalCaption = false;
    for (int i = 0; i < columns.size(); ++i) {
        const TField &f = *columns[i].Field;
        const double w = columns[i].Width;
        // Cells are named Caption<n>, Field<n> and Sum<n>, with n counting visible columns from 1,
        // so callers can find them by name.
        TMemoView *h = AddText(header, QStringLiteral("Caption%1").arg(i + 1), left, 0, w, RowHeight, f.Caption());
        h->HAlignment = TMemoView::HAlign::Center;
        h->Font.Style = 1;
        h->Frame.Typ = TReportFrame::All;
        h->Fill = QColor(0xE8, 0xE8, 0xE8);
        h->AllowExpressions = false;

        TMemoView *cell = AddText(data, QStringLiteral("Field%1").arg(i + 1), left, 0, w, RowHeight, field(f.FieldName));
        cell->Frame.Typ = TReportFrame::All;
        cell->WordWrap = false;
        if (f.IsNumeric())
            SetNumeric(cell, f);
        else if (f.DataType == TFieldType::DateTime) {
            cell->DisplayKind = TMemoView::FormatKind::DateTime;
            cell->DisplayFormat = QStringLiteral("yyyy-mm-dd");
        }

        QString sumText;
        if (f.IsNumeric())
            sumText = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(ds, f.FieldName);
        else if (!totalCaption) {
            sumText = QStringLiteral("合计");
            totalCaption = true;
        }
        TMemoView *sum = AddText(summary, QStringLiteral("Sum%1").arg(i + 1), left, 0, w, RowHeight, sumText);
        sum->Frame.Typ = TReportFrame::All;
        sum->Font.Style = 1;
        if (f.IsNumeric())
            SetNumeric(sum, f);
        left += w;
    }

    TMemoView *pageNo = AddText(footer, QStringLiteral("PageNo"), 0, 4, width, 20,
                                QStringLiteral("第[Page]页 共[TotalPages]页"));
    pageNo->HAlignment = TMemoView::HAlign::Center;
}

// Returns 0 without calling Builder when the report table already has a row in the group;
// otherwise it builds the file, adds a template titled Title under the group, writes the file into
// that row's Fr3File column and returns the new Id.
int EnsureDefaultTemplate(int groupId, const QString &title, const std::function<QByteArray()> &builder)
{
    SharedRecordSet->OpenSql(QStringLiteral("select 1 from report where GrpId=:GroupId"),
                             {DBParam(QStringLiteral("GroupId"), groupId)});
    if (!SharedRecordSet->IsEmpty())
        return 0;
    const QByteArray file = builder();
    const int id = TRep::AddTemplate(title, groupId);
    Database->ExecSql(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"),
                      {DBParam(QStringLiteral("Id"), id)}, {BlobParam(QStringLiteral("Fr3File"), file)});
    return id;
}

int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading)
{
    // The builder captures by reference, which holds because it runs only inside this call.
    return EnsureDefaultTemplate(groupId, DefaultTemplateTitle, [&] {
        TReportTemplate report;
        BuildListTemplate(report, dataSet, heading);
        return report.SaveToXml();
    });
}
