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
    QString Caption;
    double Natural; // what the caption and the sampled values need
    double Least; // narrower than this the column is no use
    double Wrapped; // the least of a code column allowed to wrap
    double Width;
};

// The rows whose values are measured: the first ones and the last ones,
// where long codes and big sums tend to be.
QList<int> Sample(const TMemDataSet &dataSet)
{
    const int rows = dataSet.RecordCount();
    QList<int> sample;
    for (int r = 0; r < std::min(rows, SampleRows); ++r)
        sample << r;
    for (int r = std::max(SampleRows, rows - 20); r < rows; ++r)
        sample << r;
    return sample;
}

// The fields to print with their captions: the named ones in their order
// (else the visible fields), without those no row fills when asked.
QList<TColumn> ChosenColumns(const TMemDataSet &dataSet, const TListColumns &chosen)
{
    QList<const TField *> fields;
    if (chosen.Fields.isEmpty()) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            if (dataSet.Fields(i)->Visible)
                fields << dataSet.Fields(i);
    } else {
        for (const QString &name : chosen.Fields)
            if (const TField *f = dataSet.FindField(name))
                fields << f;
    }
    QList<TColumn> out;
    const int rows = dataSet.RecordCount();
    for (const TField *f : fields) {
        if (chosen.SkipEmpty && rows > 0) {
            bool filled = false;
            for (int r = 0; r < rows && !filled; ++r) {
                const QVariant v = dataSet.ValueAt(r, f->Index());
                filled = !v.isNull() && !v.toString().trimmed().isEmpty();
            }
            if (!filled)
                continue;
        }
        out << TColumn{f, chosen.Captions.value(f->FieldName, f->Caption()), 0, 0, 0, 0};
    }
    return out;
}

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

// A value that cannot be broken sensibly: no space and no Chinese (a
// code, a telephone number, a size).
bool Unbreakable(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || c.unicode() >= 0x2E80)
            return false;
    return true;
}

// Widths from the caption (bold) and a sample of the values; a data set
// without rows takes the fields' display widths.
void MeasureColumns(QList<TColumn> &columns, const TMemDataSet &dataSet, const QFont &cellFont)
{
    QFont boldFont = cellFont;
    boldFont.setBold(true);
    const QFontMetricsF fm(cellFont), bold(boldFont);
    const QList<int> sample = Sample(dataSet);

    for (TColumn &c : columns) {
        const TField *f = c.Field;
        const double caption = bold.horizontalAdvance(c.Caption) + 2 * CellGap + 2;
        // The widest caption character: a caption may wrap, a character not.
        double captionChar = 0;
        for (const QChar ch : c.Caption)
            captionChar = std::max(captionChar, bold.horizontalAdvance(ch));
        double content = 0;
        bool breakable = false;
        if (!sample.isEmpty()) {
            for (int r : sample) {
                const QString text = CellText(*f, dataSet.ValueAt(r, f->Index()));
                content = std::max(content, fm.horizontalAdvance(text));
                breakable = breakable || !Unbreakable(text);
            }
            content += 2 * CellGap + 2;
        } else if (f->DisplayWidth > 0) {
            content = f->DisplayWidth; // the screen's own choice
            breakable = true;
        } else {
            content = f->IsNumeric() ? 70 : f->DataType == TFieldType::DateTime ? 80 : std::clamp(f->Size * 7.0, 60.0, 200.0);
            breakable = true;
        }
        if (IsSummed(*f) && !sample.isEmpty()) // room for the total: two digits more
            content += fm.horizontalAdvance(QStringLiteral("00,"));
        c.Natural = std::min(MaxColumn, std::max(caption, content));
        // Numbers, dates and codes are not wrapped: they keep their width;
        // texts and captions wrap down to two characters a line.
        const double twoChars = 2 * captionChar + 2 * CellGap + 2;
        const bool number = f->IsNumeric() || f->DataType == TFieldType::DateTime;
        const double textLeast = std::min(c.Natural, std::max(twoChars, fm.horizontalAdvance(QStringLiteral("中文")) + 2 * CellGap + 2));
        c.Least = number || !breakable ? std::min(c.Natural, std::max(content, twoChars)) : textLeast;
        c.Wrapped = number ? c.Least : textLeast;
        c.Width = c.Natural;
    }
}

double TotalWidth(const QList<TColumn> &columns)
{
    double total = 0;
    for (const TColumn &c : columns)
        total += c.Width;
    return total;
}

// Narrows the columns to Room so that rows stay low: every text wraps into
// at most the same number of lines, the fewest that fit (a long name gets
// the room it needs for two lines before a short text or a caption gives up
// its one), never below what a column needs at least; room left over goes
// to the wrapped columns. Codes stay whole while the room allows, then wrap
// too; when even the least widths are too wide, all shrink alike. CharWidth
// is the widest character: a wrapped line breaks before it.
void FitColumns(QList<TColumn> &columns, double room, double charWidth)
{
    if (TotalWidth(columns) <= room)
        return;
    auto widthFor = [charWidth](const TColumn &c, int lines) {
        return std::max(c.Least, std::min(c.Natural, c.Natural / lines + charWidth));
    };
    auto fitIn = [&](int lines) {
        double total = 0;
        for (const TColumn &c : columns)
            total += widthFor(c, lines);
        if (total > room)
            return false;
        double wanting = 0;
        for (TColumn &c : columns) {
            c.Width = widthFor(c, lines);
            wanting += c.Natural - c.Width;
        }
        const double spare = room - total;
        for (TColumn &c : columns)
            if (wanting > 0)
                c.Width += spare * (c.Natural - c.Width) / wanting;
        return true;
    };
    constexpr int MostLines = 8;
    for (int lines = 2; lines <= MostLines; ++lines)
        if (fitIn(lines))
            return;
    // Codes wrap before any number is cut.
    for (TColumn &c : columns)
        c.Least = c.Wrapped;
    for (int lines = 2; lines <= MostLines; ++lines)
        if (fitIn(lines))
            return;
    double least = 0;
    for (const TColumn &c : columns)
        least += c.Least;
    for (TColumn &c : columns)
        c.Width = c.Least * room / least;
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
    BuildListTemplate(report, dataSet, title, TListColumns{}, dataSetName);
}

void BuildListTemplate(TReportTemplate &report, const TMemDataSet &dataSet, const QString &title,
                       const TListColumns &chosen, const QString &dataSetName)
{
    using namespace ListTemplateLayout;
    report.Clear();
    TReportPage *page = report.AddPage();

    // A long list is set a size smaller rather than squeezed into wrapped stubs.
    TReportFont cellFont;
    cellFont.Height = -12;
    QList<TColumn> columns = ChosenColumns(dataSet, chosen);
    MeasureColumns(columns, dataSet, cellFont.ToFont());
    double width = page->ContentRect().width();
    if (TotalWidth(columns) > width) {
        page->SetPaper(page->PaperWidth, page->PaperHeight, true);
        width = page->ContentRect().width();
    }
    if (TotalWidth(columns) > width) {
        cellFont.Height = -10;
        MeasureColumns(columns, dataSet, cellFont.ToFont());
        FitColumns(columns, width, QFontMetricsF(cellFont.ToFont()).horizontalAdvance(QStringLiteral("中")));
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
    const auto summed = [&chosen](const TField &f) { return IsSummed(f) && !chosen.NoSum.contains(f.FieldName); };
    bool anySum = false;
    for (const TColumn &c : columns)
        anySum = anySum || summed(*c.Field);
    TReportBand *summary = page->AddBand(TReportBand::Kind::ReportSummary, QStringLiteral("ReportSummary1"), top, RowHeight);
    top += 40;
    TReportBand *footer = page->AddBand(TReportBand::Kind::PageFooter, QStringLiteral("PageFooter1"), top, 26);

    // "合计" under the first text column (the first column when all are numbers).
    int totalCaption = -1;
    for (int i = 0; i < columns.size() && totalCaption < 0; ++i)
        if (!columns[i].Field->IsNumeric() && !summed(*columns[i].Field))
            totalCaption = i;
    if (totalCaption < 0 && !columns.isEmpty() && !summed(*columns[0].Field))
        totalCaption = 0;

    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const TField &f = *columns[i].Field;
        const double w = columns[i].Width;
        TMemoView *h = AddText(header, QStringLiteral("Caption%1").arg(i + 1), left, 0, w, RowHeight, columns[i].Caption);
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
            if (summed(f))
                sumText = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(ds, f.FieldName);
            else if (i == totalCaption)
                sumText = QStringLiteral("合计");
            TMemoView *sum = AddText(summary, QStringLiteral("Sum%1").arg(i + 1), left, 0, w, RowHeight, sumText);
            sum->Frame.Typ = TReportFrame::All;
            sum->Font = captionFont;
            sum->WordWrap = false;
            if (summed(f))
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

namespace GeneratedMark {
// A property the file layout has for a free description, so the mark
// travels with a saved .fr3 file without upsetting any reader.
const QString Name = QStringLiteral("ReportOptions.Description.Text");
const QString Value = QStringLiteral("自动生成");
} // namespace GeneratedMark

void SetGenerated(TReportTemplate &report, bool generated)
{
    report.Extra.erase(std::remove_if(report.Extra.begin(), report.Extra.end(),
                                      [](const auto &a) {
                                          return a.first == GeneratedMark::Name && a.second == GeneratedMark::Value;
                                      }),
                       report.Extra.end());
    if (generated)
        report.Extra.append({GeneratedMark::Name, GeneratedMark::Value});
}

bool IsGenerated(const TReportTemplate &report)
{
    return report.Extra.contains(qMakePair(GeneratedMark::Name, GeneratedMark::Value));
}

int EnsureFollowingTemplate(int groupId, const std::function<QByteArray()> &builder)
{
    const auto marked = [&builder] {
        TReportTemplate report;
        report.LoadFromXml(builder());
        SetGenerated(report, true);
        return report.SaveToXml();
    };
    const int added = EnsureDefaultTemplate(groupId, DefaultTemplateTitle, marked);
    if (added)
        return added;
    SharedRecordSet->OpenSql(QStringLiteral("select Id,Fr3File from report where GrpId=:GroupId and Title=:Title"),
                             {DBParam(QStringLiteral("GroupId"), groupId),
                              DBParam(QStringLiteral("Title"), DefaultTemplateTitle)});
    QList<int> following;
    TMemDataSet &rows = *SharedRecordSet->DataSet();
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QByteArray file = rows.ValueAt(r, rows.FieldByName(QStringLiteral("Fr3File"))->Index()).toByteArray();
        TReportTemplate stored;
        try {
            stored.LoadFromXml(file);
        } catch (const EReportError &) {
            continue; // not ours to replace
        }
        if (IsGenerated(stored))
            following << VariantToInt(rows.ValueAt(r, rows.FieldByName(QStringLiteral("Id"))->Index()));
    }
    if (following.isEmpty())
        return 0;
    const QByteArray file = marked();
    for (int id : following)
        Database->ExecSql(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"),
                          {DBParam(QStringLiteral("Id"), id)}, {BlobParam(QStringLiteral("Fr3File"), file)});
    return 0;
}

int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading, const TListColumns &columns)
{
    return EnsureFollowingTemplate(groupId, [&] {
        TReportTemplate report;
        BuildListTemplate(report, dataSet, heading, columns);
        return report.SaveToXml();
    });
}

int EnsureListTemplate(int groupId, const TMemDataSet &dataSet, const QString &heading)
{
    TListColumns filled;
    filled.SkipEmpty = true;
    return EnsureListTemplate(groupId, dataSet, heading, filled);
}
