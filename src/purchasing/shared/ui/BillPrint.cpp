#include "purchasing/shared/ui/BillPrint.h"

#include "data/MemDataSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportTemplate.h"
#include "print/ui/Reporter.h"
#include "session/Operator.h"

namespace
{

constexpr double RowStep = 22;

void addText(TReportBand *band, const QString &name, double left, double top, double width, const QString &value)
{
    auto memo = std::make_unique<TMemoView>();
    memo->Name = name;
    memo->Left = left;
    memo->Top = top;
    memo->Width = width;
    memo->Height = 20;
    memo->Text = value;
    memo->VAlignment = TMemoView::VAlign::Center;
    band->Add(std::move(memo));
}

// Places the values from Top in rows of three (a wide one alone); the
// height taken.
double placeValues(TReportBand *band, const QString &prefix, const QList<TPrintValue> &values, double top, double width)
{
    const double third = width / 3;
    int col = 0;
    double y = top;
    for (const TPrintValue &v : values) {
        if (v.Wide && col > 0) {
            col = 0;
            y += RowStep;
        }
        const QString text = QStringLiteral("%1: [u.\"%2\"]").arg(v.Caption, v.Var);
        addText(band, prefix + v.Var, v.Wide ? 0 : col * third, y, v.Wide ? width : third, text);
        if (v.Wide || ++col == 3) {
            col = 0;
            y += RowStep;
        }
    }
    if (col > 0)
        y += RowStep;
    return y - top;
}

// Shows exactly the named line columns of a (scratch) line set, in its own
// field order, with the given print widths.
void setPrintColumns(TMemDataSet &lines, const QList<TPrintColumn> &columns)
{
    for (int i = 0; i < lines.FieldCount(); ++i)
        lines.Fields(i)->Visible = false;
    for (const TPrintColumn &c : columns)
        if (TField *f = lines.FindField(c.Field)) {
            f->Visible = true;
            f->DisplayWidth = c.Width;
        }
}

} // namespace

QByteArray BuildBillTemplate(const TBillPrintLayout &layout, TMemDataSet &lines)
{
    setPrintColumns(lines, layout.Columns);
    TReportTemplate report;
    BuildListTemplate(report, lines, BillTitle(layout.Kind));
    TReportPage *page = report.Pages.front().get();
    const double width = page->ContentRect().width();

    // The header values under the title; the bands below move down.
    TReportBand *titleBand = page->FindBand(QStringLiteral("ReportTitle1"));
    const double headExtra =
        placeValues(titleBand, QStringLiteral("Head"), layout.Header, titleBand->Height, width);
    titleBand->Height += headExtra;
    for (auto &band : page->Bands)
        if (band.get() != titleBand)
            band->Top += headExtra;

    // The footer values under the totals.
    TReportBand *summary = page->FindBand(QStringLiteral("ReportSummary1"));
    const double footExtra = placeValues(summary, QStringLiteral("Foot"), layout.Footer, summary->Height + 6, width) + 6;
    summary->Height += footExtra;
    if (TReportBand *pageFooter = page->FindBand(QStringLiteral("PageFooter1")))
        pageFooter->Top += footExtra;

    // Sums are named after the visible column's place.
    int place = 0;
    for (int i = 0; i < lines.FieldCount(); ++i) {
        const TField *f = lines.Fields(i);
        if (!f->Visible)
            continue;
        ++place;
        if (layout.NoSum.contains(f->FieldName, Qt::CaseInsensitive))
            if (auto *sum = dynamic_cast<TMemoView *>(summary->FindObject(QStringLiteral("Sum%1").arg(place))))
                sum->Text.clear();
    }
    return report.SaveToXml();
}

void FillPrintJob(TRep &rep, const QList<QPair<QString, QString>> &values, TMemDataSet *lines)
{
    for (const auto &value : values)
        rep.AddVar(value.first, value.second);
    rep.AddDataSet(QStringLiteral("d0"), lines);
}

void PrintBillDocument(QWidget *owner, TBillKind kind, const QList<QPair<QString, QString>> &values,
                       TMemDataSet *lines, const std::function<QByteArray()> &defaultTemplate)
{
    CheckRight(10002);
    const int group = BillType(kind).PrintTemplate;
    EnsureDefaultTemplate(group, DefaultTemplateTitle, defaultTemplate);
    TProjRep rep;
    FillPrintJob(rep, values, lines);
    ShowReporter(rep, group, owner);
}

QList<TPrintValue> SupplierPrintFields(const QString &caption)
{
    return {{caption, QStringLiteral("Supplier")},
            {QStringLiteral("联系人"), QStringLiteral("SupplierLinkman")},
            {QStringLiteral("电话"), QStringLiteral("SupplierTel")},
            {QStringLiteral("传真"), QStringLiteral("SupplierFax")},
            {QStringLiteral("开户银行"), QStringLiteral("SupplierBank")},
            {QStringLiteral("账号"), QStringLiteral("SupplierBankId")},
            {QStringLiteral("户名"), QStringLiteral("SupplierAccName"), true},
            {QStringLiteral("地址"), QStringLiteral("SupplierAddr"), true}};
}
