#include "print/DefaultTemplates.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportTemplate.h"

#include "data/FormatFloat.h"

#include <QFontMetricsF>

#include <algorithm>

namespace ListTemplateLayout {

constexpr double RowHeight = 22;
constexpr double CellGap = 2; // the memo's GapX on each side
constexpr int SampleRows = 200;
constexpr double MaxColumn = 260;

struct TColumn {
    const TField *Field;
    double Natural; // what the caption and the sampled values need
    double Least; // narrower than this the column is no use
    double Width;
};

// The number format of a column and of its sum.
QString NumberFormat(const TField &field)
{
    if (!field.DisplayFormat.isEmpty())
        return field.DisplayFormat;
    if (field.DataType == TFieldType::Currency)
        return QStringLiteral(",0.00");
    if (field.DataType == TFieldType::Integer)
        return QStringLiteral("0");
    return QStringLiteral("0.####");
}

// A column the list sums: a quantity or an amount, never a key, a price,
// a rate or a limit.
bool IsSummed(const TField &field)
{
    if (!field.IsNumeric())
        return false;
    const QString caption = field.Caption();
    const QString name = field.FieldName;
    for (const char *no : {"单价", "价格", "率", "上限", "下限", "编号", "序号", "ID"})
        if (caption.contains(QString::fromUtf8(no), Qt::CaseInsensitive))
            return false;
    if (caption.endsWith(QStringLiteral("价")) || name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0
        || name.endsWith(QLatin1String("Id")))
        return false;
    for (const char *yes : {"数量", "金额", "总额", "税额", "合计", "件数", "重量", "费用"})
        if (caption.contains(QString::fromUtf8(yes)))
            return true;
    return caption.endsWith(QStringLiteral("数")) || caption.endsWith(QStringLiteral("额"))
           || name.endsWith(QLatin1String("Qty"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("Amount"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("Fund"), Qt::CaseInsensitive);
}

// The text a cell prints for a value (as the data band's memo formats it).
QString CellText(const TField &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (field.IsNumeric())
        return FormatFloat(NumberFormat(field), value.toDouble());
    if (field.DataType == TFieldType::DateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return field.FormatValue(value);
}

// Widths from the caption (bold) and a sample of the values: the first
// rows and the last ones, where long codes and big sums tend to be.
QList<TColumn> MeasureColumns(const TMemDataSet &dataSet, const QFont &cellFont)
{
    QFont boldFont = cellFont;
    boldFont.setBold(true);
    const QFontMetricsF fm(cellFont), bold(boldFont);
    const int rows = dataSet.RecordCount();
    QList<int> sample;
    for (int r = 0; r < std::min(rows, SampleRows); ++r)
        sample << r;
    for (int r = std::max(SampleRows, rows - 20); r < rows; ++r)
        sample << r;

    QList<TColumn> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField *f = dataSet.Fields(i);
        if (!f->Visible)
            continue;
        const double caption = bold.horizontalAdvance(f->Caption()) + 2 * CellGap + 2;
        // The widest caption character: a caption may wrap, a character not.
        double captionChar = 0;
        for (const QChar c : f->Caption())
            captionChar = std::max(captionChar, bold.horizontalAdvance(c));
        double content = 0;
        if (f->DisplayWidth > 0) {
            content = f->DisplayWidth; // the screen's own choice
        } else if (sample.isEmpty()) {
            content = f->IsNumeric() ? 70 : f->DataType == TFieldType::DateTime ? 80 : std::clamp(f->Size * 7.0, 60.0, 200.0);
        } else {
            for (int r : sample)
                content = std::max(content, fm.horizontalAdvance(CellText(*f, dataSet.ValueAt(r, f->Index()))));
            content += 2 * CellGap + 2;
        }
        if (IsSummed(*f) && f->DisplayWidth <= 0 && !sample.isEmpty()) // room for the total: two digits more
            content += fm.horizontalAdvance(QStringLiteral("00,"));
        TColumn c;
        c.Field = f;
        c.Natural = std::min(MaxColumn, std::max(caption, content));
        // Numbers and dates are not wrapped: they keep their width; texts
        // and captions wrap down to two characters a line.
        const double twoChars = 2 * captionChar + 2 * CellGap + 2;
        c.Least = f->IsNumeric() || f->DataType == TFieldType::DateTime
                      ? std::min(c.Natural, std::max(content, twoChars))
                      : std::min(c.Natural, std::max(twoChars, fm.horizontalAdvance(QStringLiteral("中文")) + 2 * CellGap + 2));
        c.Width = c.Natural;
        columns << c;
    }
    return columns;
}

double TotalWidth(const QList<TColumn> &columns)
{
    double total = 0;
    for (const TColumn &c : columns)
        total += c.Width;
    return total;
}

// Narrows the columns to Room: the widest texts give way first, all of them
// down to one common width (never below what each needs at least), so that
// a long name column ends as wide as its neighbours instead of the
// narrowest; when even the least widths are too wide, all shrink alike.
void FitColumns(QList<TColumn> &columns, double room)
{
    auto widthAt = [&columns](double cap) {
        double total = 0;
        for (const TColumn &c : columns)
            total += std::min(c.Natural, std::max(c.Least, cap));
        return total;
    };
    if (widthAt(MaxColumn) <= room)
        return;
    double least = 0;
    for (const TColumn &c : columns)
        least += c.Least;
    if (least >= room) {
        for (TColumn &c : columns)
            c.Width = c.Least * room / least;
        return;
    }
    double lo = 0, hi = MaxColumn;
    for (int i = 0; i < 50; ++i) {
        const double mid = (lo + hi) / 2;
        (widthAt(mid) > room ? hi : lo) = mid;
    }
    for (TColumn &c : columns)
        c.Width = std::min(c.Natural, std::max(c.Least, lo));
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
    return static_cast<TMemoView *>(band->Add(std::move(memo)));
}

void SetNumeric(TMemoView *memo, const TField &field)
{
    memo->HAlignment = TMemoView::HAlign::Right;
    memo->DisplayKind = TMemoView::FormatKind::Numeric;
    memo->DisplayFormat = NumberFormat(field);
}

} // namespace ListTemplateLayout

void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const QString &dataSetName)
{
    using namespace ListTemplateLayout;
    report.Clear();
    TReportPage *page = report.AddPage();

    // A long list is set a size smaller rather than squeezed into wrapped stubs.
    TReportFont cellFont;
    cellFont.Height = -12;
    QList<TColumn> columns = MeasureColumns(dataSet, cellFont.ToFont());
    double width = page->ContentRect().width();
    if (TotalWidth(columns) > width) {
        page->Landscape = true;
        std::swap(page->PaperWidth, page->PaperHeight);
        width = page->ContentRect().width();
    }
    if (TotalWidth(columns) > width) {
        cellFont.Height = -10;
        columns = MeasureColumns(dataSet, cellFont.ToFont());
        FitColumns(columns, width);
    }
    TReportFont captionFont = cellFont;
    captionFont.Style = 1;

    const QString ds = dataSetName;
    auto field = [&ds](const QString &name) { return QStringLiteral("[%1.\"%2\"]").arg(ds, name); };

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
    // Each item in a box of its own: an empty value leaves its room empty
    // instead of running the next caption into this one.
    const struct {
        const char *Name;
        const char *Text;
        double Share;
    } contactItems[] = {{"Address", "地址:[u.\"u_Address\"]", 0.4},
                        {"Tel", "电话:[u.\"u_Tel\"]", 0.2},
                        {"Fax", "传真:[u.\"u_Fax\"]", 0.2},
                        {"PrintDate", "打印日期:[Date]", 0.2}};
    double contactLeft = 0;
    for (const auto &item : contactItems) {
        TMemoView *m = AddText(titleBand, QString::fromLatin1(item.Name), contactLeft, 60, width * item.Share, 20,
                               QString::fromUtf8(item.Text));
        m->Font.Height = -12;
        m->WordWrap = false;
        contactLeft += width * item.Share;
    }
    top += 100;

    TReportBand *header = page->AddBand(TReportBand::Kind::Header, QStringLiteral("Header1"), top, RowHeight);
    header->ReprintOnNewPage = true;
    top += 40;
    TReportBand *data = page->AddBand(TReportBand::Kind::MasterData, QStringLiteral("MasterData1"), top, RowHeight);
    data->DataSetName = ds;
    top += 40;
    bool anySum = false;
    for (const TColumn &c : columns)
        anySum = anySum || IsSummed(*c.Field);
    TReportBand *summary = page->AddBand(TReportBand::Kind::ReportSummary, QStringLiteral("ReportSummary1"), top, RowHeight);
    top += 40;
    TReportBand *footer = page->AddBand(TReportBand::Kind::PageFooter, QStringLiteral("PageFooter1"), top, 26);

    // "合计" under the first text column (the first column when all are numbers).
    int totalCaption = -1;
    for (int i = 0; i < columns.size() && totalCaption < 0; ++i)
        if (!columns[i].Field->IsNumeric() && !IsSummed(*columns[i].Field))
            totalCaption = i;
    if (totalCaption < 0 && !columns.isEmpty() && !IsSummed(*columns[0].Field))
        totalCaption = 0;

    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const TField &f = *columns[i].Field;
        const double w = columns[i].Width;
        TMemoView *h = AddText(header, QStringLiteral("Caption%1").arg(i + 1), left, 0, w, RowHeight, f.Caption());
        h->HAlignment = TMemoView::HAlign::Center;
        h->Font = captionFont;
        h->Frame.Typ = TReportFrame::All;
        h->Fill = QColor(0xE8, 0xE8, 0xE8);
        h->AllowExpressions = false;
        h->StretchMode = TMemoView::Stretch::MaxHeight; // a narrow column's caption wraps

        TMemoView *cell = AddText(data, QStringLiteral("Field%1").arg(i + 1), left, 0, w, RowHeight, field(f.FieldName));
        cell->Frame.Typ = TReportFrame::All;
        cell->Font = cellFont;
        // Texts wrap in their cell and the row grows; numbers and dates stay
        // on one line, cut at the cell's edge if ever too long.
        if (f.IsNumeric()) {
            SetNumeric(cell, f);
            cell->WordWrap = false;
        } else if (f.DataType == TFieldType::DateTime) {
            cell->DisplayKind = TMemoView::FormatKind::DateTime;
            cell->DisplayFormat = QStringLiteral("yyyy-mm-dd");
            cell->WordWrap = false;
        }
        cell->StretchMode = TMemoView::Stretch::MaxHeight;

        if (anySum) {
            QString sumText;
            if (IsSummed(f))
                sumText = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(ds, f.FieldName);
            else if (i == totalCaption)
                sumText = QStringLiteral("合计");
            TMemoView *sum = AddText(summary, QStringLiteral("Sum%1").arg(i + 1), left, 0, w, RowHeight, sumText);
            sum->Frame.Typ = TReportFrame::All;
            sum->Font = captionFont;
            sum->WordWrap = false;
            if (IsSummed(f))
                SetNumeric(sum, f);
        }
        left += w;
    }

    TMemoView *pageNo = AddText(footer, QStringLiteral("PageNo"), 0, 4, width, 20,
                                QStringLiteral("第[Page]页 共[TotalPages]页"));
    pageNo->HAlignment = TMemoView::HAlign::Center;
}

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
    return EnsureDefaultTemplate(groupId, DefaultTemplateTitle, [&] {
        TReportTemplate report;
        BuildListTemplate(report, dataSet, heading);
        return report.SaveToXml();
    });
}
