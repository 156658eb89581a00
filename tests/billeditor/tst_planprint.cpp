/*
 * Checks that the default print template for group 1054 renders a saved purchase plan. Each test
 * gets a fresh test database, a recording sink and operator "sa", with one department and two
 * wares. The test saves a two-line plan, opens it in the plan editor, registers the default
 * template and renders it through a TProjRep. It then checks the page texts, writes a PDF and
 * draws the page as an image to confirm the title area has ink.
 */
#include "app/ui/Application.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/ReportPainter.h"
#include "purchasing/plan/PlanBill.h"
#include "purchasing/plan/ui/PlanBillFrm.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPlanPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;

private slots:
    void init()
    {
        TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        // Department 1 supplies the "部门: 采购部" text, and wares 1 and 2 supply the two line names
        // the page must show.
        master::AddDepartment(QStringLiteral("采购部"), 1);
        master::AddWare(QStringLiteral("W1"), QStringLiteral("集成芯片"), 0, 1, {{QStringLiteral("Unit"), QStringLiteral("个")}});
        master::AddWare(QStringLiteral("W2"), QStringLiteral("精密电阻"), 0, 2, {{QStringLiteral("Unit"), QStringLiteral("只")}});
    }
    void cleanup()
    {
        // The operator is cleared again so no login carries over into the next test.
        CurOperator.Clear();
        db.reset();
    }

    // The default template of group 1054 prints the header values, the
    // lines and the totals; the PDF and the picture of the page are drawn.
    void defaultTemplatePrintsThePlan()
    {
        RPlan plan;
        plan.DeptId = 1;
        plan.PlanName = QStringLiteral("二月备货");
        plan.BatchNo = QStringLiteral("B-7");
        plan.BizDate = QDateTime(QDate(2026, 2, 3), QTime(0, 0));
        plan.Billman = QStringLiteral("sa");
        for (int ware : {1, 2}) {
            RPlandl line;
            line.WareId = ware;
            // Ware 1 gives 3 × 12.5 = 37.50 and ware 2 gives 4 × 2.0 = 8.00, which makes the 45.50
            // total checked below.
            line.Qty = ware == 1 ? 3.0 : 4.0;
            line.Price = ware == 1 ? 12.5 : 2.0;
            plan.Lines.append(line);
        }
        QString message;
        // SaveBill assigns plan.Id, which OpenBill needs on the next lines.
        QVERIFY2(TPlanBill2::SaveBill(plan, message), qPrintable(message));

        TbuPlanBillFrm editor;
        QVERIFY(editor.OpenBill(plan.Id));
        // The first call registers the template and returns its positive id. A second call for the
        // same group and title must return 0, so the empty template from the second lambda is not
        // added.
        const int id = EnsureDefaultTemplate(1054, DefaultTemplateTitle, [] { return TbuPlanBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        QCOMPARE(EnsureDefaultTemplate(1054, DefaultTemplateTitle, [] { return QByteArray(); }), 0);

        TProjRep rep;
        // The editor fills the report with the opened plan before the template is loaded and
        // rendered.
        editor.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        QCOMPARE(pages.size(), 1);
        const QStringList texts = pages.first().Texts();
        const QString all = texts.join(u'|');
        QVERIFY2(texts.contains(QStringLiteral("采购计划")), qPrintable(all));
        // The document code is assigned on save, so it is read back from the editor rather than
        // from plan.
        QVERIFY2(texts.contains(QStringLiteral("编号: %1").arg(editor.Current().Code)), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("部门: 采购部")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("日期: 2026-02-03")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("集成芯片")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("精密电阻")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("合计")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("45.50")), qPrintable(all)); // 37.50 + 8.00
        QVERIFY2(!texts.contains(QStringLiteral("14.5")), qPrintable(all)); // no sum of unit prices
        QVERIFY2(texts.contains(QStringLiteral("制单人: sa")), qPrintable(all));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        QVERIFY(TReportPainter::SavePdf(pages, pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QImage image = TReportPainter::PageImage(pages.first(), 96);
        // If this environment variable holds a path, the rendered page is saved there as a picture
        // to look at.
        const QString keep = qEnvironmentVariable("XIANGBO_KEEP_PLAN_PNG");
        if (!keep.isEmpty())
            image.save(keep);
        // The title area (top tenth of the page) has ink on it.
        int dark = 0;
        // Counts pixels darker than mid-gray (qGray below 128) in the top height/10 rows. More
        // than 100 such pixels means the title was drawn.
        for (int y = 0; y < image.height() / 10; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        QVERIFY(dark > 100);
    }
};

XIANGBO_TEST(TestPlanPrint);
#include "tst_planprint.moc"
