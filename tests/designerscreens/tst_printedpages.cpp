/*
 * Runs a purchase plan through the whole print path. A plan with two lines is saved and opened in
 * its editor, and the group's template is adapted in the designer by removing the remark column,
 * enlarging the bold title and adding the company telephone to the summary band. The template is
 * then saved and printed with a fresh report object. The rendered texts, a PDF and xlsx exports
 * from the preview window are checked. init seeds a department and the two wares the lines use and
 * logs in as sa. cleanup resets the global company telephone and operator so that later tests do
 * not see them.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportPainter.h"
#include "print/ui/DesignPropPanel.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/PreviewFrm.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "session/Company.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QDoubleSpinBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// One member of a zip package as text; empty when unzip is missing.
QString zipMember(const QString &zip, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished())
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The memo of the page whose text is Text, with its band.
QPair<TReportBand *, TMemoView *> findMemo(TReportTemplate &report, const QString &text)
{
    // Only the first page is searched, and the first memo whose text matches exactly wins. The
    // null pair is what lets a caller assert that a memo is gone.
    for (const auto &band : report.Pages[0]->Bands)
        for (const auto &o : band->Objects)
            if (auto *m = dynamic_cast<TMemoView *>(o.get()); m && m->Text == text)
                return {band.get(), m};
    return {nullptr, nullptr};
}

} // namespace

class TestPrintedPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

  private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        Database->ExecSql(QStringLiteral("delete from report"));
        // CurOperator is global, so it is cleared before the login id is set.
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddWare(QStringLiteral("W1"), QStringLiteral("集成芯片"), 0, 1,
                        {{QStringLiteral("Unit"), QStringLiteral("个")}});
        master::AddWare(QStringLiteral("W2"), QStringLiteral("精密电阻"), 0, 2,
                        {{QStringLiteral("Unit"), QStringLiteral("只")}});
    }
    void cleanup()
    {
        // Company.Tel is global and set by the test; leaving it set would print the number in
        // other tests' reports.
        Company.Tel.clear();
        CurOperator.Clear();
        db.reset();
    }

    // The end to end case: the plan's template adapted in the
    // designer (a column less, a larger bold title, the telephone in the
    // footer), saved, printed to PDF and to a workbook.
    void anAdaptedPlanPrintsAsDesigned()
    {
        RPlan plan;
        plan.DeptId = 1;
        plan.PlanName = QStringLiteral("二月备货");
        plan.BatchNo = QStringLiteral("B-7");
        plan.BizDate = QDateTime(QDate(2026, 2, 3), QTime(0, 0));
        plan.Billman = QStringLiteral("sa");
        // The line amounts are 3 × 12.5 = 37.50 and 4 × 2.0 = 8.00, which total 45.50; these are
        // the figures checked in the printed page and in the workbook.
        for (int ware : {1, 2}) {
            RPlandl line;
            line.WareId = ware;
            line.Qty = ware == 1 ? 3.0 : 4.0;
            line.Price = ware == 1 ? 12.5 : 2.0;
            line.dlNote = QStringLiteral("备注%1").arg(ware);
            plan.Lines.append(line);
        }
        QString message;
        // SaveBill fills plan.Id, which OpenBill needs next, and message carries the reason when
        // saving fails.
        QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message));
        TbuPlanBillFrm editor;
        QVERIFY(editor.OpenBill(plan.Id));
        // Gives the id of group 1054's template, with the lambda supplying the default layout the
        // test then adapts.
        const int id =
            EnsureDefaultTemplate(1054, DefaultTemplateTitle, [] { return TbuPlanBillFrm::DefaultTemplate(); });

        // The telephone is set before any print data is prepared, so the later preview can read it
        // through the u_Tel field.
        Company.Tel = QStringLiteral("0571-88880000");
        TProjRep rep;
        // PreparePrint binds the open bill's data to rep, and Design loads template id for
        // editing.
        editor.PreparePrint(rep);
        rep.Design(id);
        {
            TDesignerFrm frm(rep);
            // The remark column goes, with its title.
            auto [noteBand, note] = findMemo(rep.Report(), QStringLiteral("[d0.\"dlNote\"]"));
            QVERIFY(note);
            // DeleteColumn acts on the current selection, so the memo is selected first; the title
            // of the column goes with it.
            frm.Canvas()->Select(noteBand->Name, note->Name);
            frm.DeleteColumn();
            QVERIFY(!findMemo(rep.Report(), QStringLiteral("[d0.\"dlNote\"]")).second);
            // The title one size larger and still bold.
            auto [titleBand, title] = findMemo(rep.Report(), QStringLiteral("采购计划"));
            QVERIFY(title);
            // The style is read before the size changes so the test can show that enlarging
            // through the properties panel keeps the title bold.
            const int style = title->Font.Style;
            frm.Canvas()->Select(titleBand->Name, title->Name);
            frm.Props()->FontSizeBox()->setValue(frm.Props()->FontSizeBox()->value() + 4);
            QCOMPARE(findMemo(rep.Report(), QStringLiteral("采购计划")).second->Font.Style, style);
            // The telephone at the foot, dragged 200 wide.
            TReportBand *foot = nullptr;
            // If there are several summary bands, the last one is used.
            for (const auto &b : rep.Report().Pages[0]->Bands)
                if (b->BandKind == TReportBand::Kind::ReportSummary)
                    foot = b.get();
            QVERIFY(foot);
            TReportObject *tel =
                frm.InsertFieldAt(foot->Name, {0, foot->Height}, QStringLiteral("u"), QStringLiteral("u_Tel"));
            // All three edits are made inside Modify's callback, on the object InsertFieldAt
            // returned.
            frm.Modify(QStringLiteral("文本"), [&] {
                static_cast<TMemoView *>(tel)->Text = QStringLiteral("电话：[u.\"u_Tel\"]");
                tel->Width = 200;
                foot->Height += 24;
            });
            frm.Save();
        }

        // A new report object proves the adaptation was stored, not merely held in memory.
        TProjRep printed;
        editor.PreparePrint(printed);
        printed.Preview(id);
        const TRenderedPages pages = printed.Prepared();
        QVERIFY2(printed.RenderErrors().isEmpty(), qPrintable(printed.RenderErrors().join(u'\n')));
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        // The field expression has been replaced by the company's telephone value.
        QVERIFY2(texts.contains(QStringLiteral("电话：0571-88880000")), qPrintable(all));
        QVERIFY2(!texts.contains(QStringLiteral("备注1")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("45.50")), qPrintable(all));
        // Cut false means the 200-wide memo did not clip the text.
        for (const TDrawItem &item : pages.first().Items)
            if (item.Text.startsWith(QStringLiteral("电话：")))
                QVERIFY(!item.Cut); // 200 wide: room for the whole number

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        QVERIFY(TReportPainter::SavePdf(pages, pdf));
        // Setting this environment variable keeps a copy of the PDF for inspection by eye.
        const QString keep = qEnvironmentVariable("XIANGBO_KEEP_PLAN_PDF");
        if (!keep.isEmpty())
            QFile::copy(pdf, keep);

        // The workbook holds what the page shows: header values, lines, totals.
        TPreviewFrm preview(printed);
        const QString xlsx = dir.filePath(QStringLiteral("plan.xlsx"));
        QVERIFY(preview.ExportXlsx(xlsx));
        const QString sheet = zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(sheet.contains(QStringLiteral("采购计划")), qPrintable(sheet));
        // Header label and value stay together in one cell.
        QVERIFY(sheet.contains(QStringLiteral("编号: %1").arg(editor.Current().Code)));
        QVERIFY(sheet.contains(QStringLiteral("部门: 采购部")));
        QVERIFY(sheet.contains(QStringLiteral("集成芯片")));
        QVERIFY(sheet.contains(QStringLiteral("合计")));
        QVERIFY(sheet.contains(QStringLiteral("<v>45.5</v>"))); // the total, as a number
        QVERIFY(sheet.contains(QStringLiteral("<v>37.5</v>")));
        QVERIFY(sheet.contains(QStringLiteral("电话：0571-88880000")));
        // The export holds rendered values, never the data field names behind them.
        QVERIFY(!sheet.contains(QStringLiteral("WareS01"))); // no field names
        QVERIFY(!sheet.contains(QStringLiteral("备注1")));

        const QString perPage = dir.filePath(QStringLiteral("pages.xlsx"));
        // true makes one sheet per page, each named after its page.
        QVERIFY(preview.ExportXlsx(perPage, true));
        QVERIFY(zipMember(perPage, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("第1页")));
    }
};

XIANGBO_TEST(TestPrintedPages);
#include "tst_printedpages.moc"
