// The inspection editor: its picker end to end (only arrival lines not yet
// inspected, all suppliers until one is chosen, read again on every show),
// the messages of a refused save in one box, the finder's conditions and
// "生成检验" of an audited arrival.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "quality/QuaFixtures.h"

#include "master/ui/UisComboBox.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/arrival/BuyBill.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/inspection/QuaSet.h"
#include "purchasing/inspection/ui/QuaBillFrm.h"
#include "purchasing/inspection/ui/QuaFinderFrm.h"
#include "purchasing/inspection/ui/QuaPickerFrm.h"
#include "purchasing/inspection/ui/QuaScreens.h"
#include "purchasing/ui/PurchasingScreens.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace quafix;

namespace {

// The arrival line ids a picker offers, sorted.
QList<int> offered(TbuQualiPickerFrm *picker)
{
    QList<int> out;
    TMemDataSet *ds = picker->Details()->DataSet();
    // Walks every record by position, without moving the cursor, so the picker's current row stays
    // where it was; the sort lets callers compare against a fixed list in whatever order the
    // picker reads its rows.
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VariantToInt(ds->ValueAt(r, picker->Details()->dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

// Makes the row of arrival line dlId current and picks it.
void pick(TbuQualiPickerFrm *picker, int dlId)
{
    TMemDataSet *ds = picker->Details()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (VariantToInt(ds->ValueAt(r, picker->Details()->dlIdFld->Index())) == dlId) {
            // The cursor must be on the matching row first, because PickCurrent acts on the
            // dataset's current record; the loop stops at the first match.
            ds->SetRecNo(r);
            picker->PickCurrent();
            return;
        }
    // Reached only when no row carries dlId: QFAIL records the failure and returns from this
    // helper only, so the calling test goes on to its next line.
    QFAIL(qPrintable(QStringLiteral("arrival line %1 not offered").arg(dlId)));
}

} // namespace

class TestQuaEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Installed anew in each init; refusedSaveShowsEveryMessageInOneBox reads the message boxes it
    // records, clearing it before each save it checks.
    TRecordingSink *sink = nullptr;
    // Arrival 1 of supplier 1 (4 x 2.5, 3 x 1.25), arrival 2 of supplier 2
    // (5 x 2), arrival 3 of supplier 1 (1 x 8) already inspected.
    QList<int> a1, a2, a3;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        // Set before any bill is built: quantities and totals show two decimals (10 as "10.00",
        // 3.75 + 10 as "13.75") and prices three.
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        LogIn(S("sa"), S(",1070,1071,"));
        inqui::InsertScreenMasterRows();
        // Each tuple is ware id, quantity, price, and the returned list holds the arrival's line
        // ids in that order; here 4 x 2.5 = 10 and 3 x 1.25 = 3.75, so a1[1] is ware 2.
        a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, 2.5}, {2, 3, 1.25}});
        a2 = AddArrival(2, 2, QDate(2026, 3, 3), {{3, 5, 2.0}});
        a3 = AddArrival(3, 1, QDate(2026, 3, 4), {{1, 1, 8.0}});
        // Saving an inspection of a3's only line makes it the inspected line that every picker
        // must leave out, and gives buqualifrm the single row the later counts start from.
        SavedQua(NewQua({QuaLine(a3[0], {}, 8.0)}));
    }
    void cleanup()
    {
        // Cleared so the finder hook set by finderFiltersBySupplierAndInspector cannot fire when a
        // later test opens a finder.
        TbuQualiFinderFrm::OnCreated = nullptr;
        // Windows are closed while the operator and the database still exist; only then are both
        // dropped.
        inqui::CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void editorWithPickerEndToEnd()
    {
        TbuQualiBillFrm f;
        // OpenBill(0) loads no existing bill; NewBill then puts the editor in its new state, as
        // the title shows.
        f.OpenBill(0);
        f.NewBill();
        QCOMPARE(f.windowTitle(), S("采购质检单 - 新建"));
        QCOMPARE(f.Grid()->LayoutId(), 1299);
        f.AddLines();
        TbuQualiPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->SourceButton(0)->text(), S("到货记录"));
        QCOMPARE(picker->SourceGrid(0)->LayoutId(), 1298);
        QVERIFY(!picker->Tree());
        // Every supplier's uninspected lines; not the inspected one.
        QCOMPARE(offered(picker), (QList<int>{a1[0], a1[1], a2[0]}));
        // Choosing supplier 2 narrows the list to a2's line; setting the index to -1 clears the
        // choice and every supplier's lines come back.
        picker->SupplierBox()->SelectId(2);
        QCOMPARE(offered(picker), (QList<int>{a2[0]}));
        picker->SupplierBox()->setCurrentIndex(-1);
        QCOMPARE(offered(picker), (QList<int>{a1[0], a1[1], a2[0]}));
        // Picked in this order, a1[1] becomes record 0 and a2[0] record 1 of the editor's lines.
        pick(picker, a1[1]);
        pick(picker, a2[0]);

        TQuadlSet *lines = f.Lines();
        QCOMPARE(lines->DataSet()->RecordCount(), 2);
        // The cursor waits in the remark of the line picked last.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("dlNote")));
        QCOMPARE(f.Grid()->currentIndex().row(), 1);
        lines->DataSet()->SetRecNo(0);
        QCOMPARE(lines->BuydlIdFld->AsInteger(), a1[1]);
        QCOMPARE(lines->SupplierNameFld->AsString(), S("东方钢材"));
        QCOMPARE(lines->WareSFld[0]->AsString(), S("W002"));
        QCOMPARE(VariantToDouble(lines->QtyFld->Value()), 3.0);
        // 3 x 1.25 = 3.75: the amount comes from the arrival line, and the remark starts empty.
        QCOMPARE(VariantToDouble(lines->FundFld->Value()), 3.75);
        QVERIFY(lines->dlNoteFld->AsString().isEmpty());

        // Shown again, the picker reads again: lines picked but not saved
        // are still offered.
        f.AddLines();
        QCOMPARE(offered(picker), (QList<int>{a1[0], a1[1], a2[0]}));

        // Record 1 is a2's line; 2 of its 5 are marked unqualified with a description, and both
        // must survive the save.
        lines->DataSet()->SetRecNo(1);
        lines->DataSet()->Edit();
        lines->UnQtyFld->SetValue(2);
        lines->QuatxtFld->SetValue(S("表面划伤"));
        lines->DataSet()->Post();
        // A handman is required: without one the save is refused, as the next test shows.
        f.HandmanBox()->SelectId(2);
        f.UserCodeEdit()->setText(S("JY-9"));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.windowTitle(), S("采购质检单 - 浏览"));
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_QUA_PNG"); !keep.isEmpty()) {
            f.resize(1000, 560);
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }
        // 3.75 + 10: the arrival amounts.
        QCOMPARE(f.TotalEdit()->text(), S("13.75"));
        const int id = f.Current().Id;
        // The save gives the bill an id and a code starting with "QA".
        QVERIFY(f.Current().Code.startsWith(S("QA")));

        RQua stored;
        stored.Id = id;
        QVERIFY(TQuaBill2::LoadBill(stored));
        QCOMPARE(stored.HandmanId, 2);
        QCOMPARE(stored.UserCode, S("JY-9"));
        QCOMPARE(stored.Lines.size(), 2);
        QCOMPARE(VariantToDouble(stored.Lines[1].UnQty), 2.0);
        QCOMPARE(stored.Lines[1].Quatxt, S("表面划伤"));
        // The line left untouched stores its unqualified quantity as null, not as zero.
        QVERIFY(stored.Lines[0].UnQty.isNull());

        // Saved lines are no longer offered.
        TbuQualiBillFrm g;
        g.OpenBill(0);
        g.NewBill();
        g.AddLines();
        // Only a1[0] is left: a1[1] and a2[0] are in f's saved bill and a3[0] in the fixture's.
        QCOMPARE(offered(g.Picker()), (QList<int>{a1[0]}));
        // Audited, the editor takes no lines.
        QVERIFY(f.Lines()->DataSet()->RecordCount() == 2);
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        RBuyDetail row;
        row.dlId = a1[0];
        // Pick refuses the arrival line once the bill is audited, and the line count stays at 2.
        QVERIFY(!f.Pick(row));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
    }

    void refusedSaveShowsEveryMessageInOneBox()
    {
        TbuQualiBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        sink->Clear();
        QVERIFY(!f.SaveBill());
        // Both refusals come in one message: the missing handman and the empty lines, each
        // preceded by a CRLF; the handman caption also turns red.
        QCOMPARE(sink->Messages, (QStringList{S("\r\n必须填写以下项目: 经手\r\n明细不能为空,至少需要添加一条记录")}));
        QCOMPARE(f.HandmanCaption()->palette().color(QPalette::WindowText), QColor(Qt::red));

        // The same arrival line picked twice: named as 1, 2 and as 2, 1.
        f.HandmanBox()->SelectId(1);
        f.AddLines();
        // The picker accepts the same line twice; the duplicate is caught only at save, where each
        // row names the other.
        pick(f.Picker(), a2[0]);
        pick(f.Picker(), a2[0]);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages,
                 (QStringList{S("\r\n明细第 1 行与第 2 行的记录重复.\r\n明细第 2 行与第 1 行的记录重复.")}));
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(Count(S("select count(*) from buqualifrm")), 1); // the fixture's only

        // One removed, it saves.
        f.Lines()->DataSet()->SetRecNo(1);
        // Removing record 1 leaves one a2 line, 5 x 2 = 10, and the save then goes through.
        f.DeleteLine();
        QVERIFY(f.SaveBill());
        QCOMPARE(f.TotalEdit()->text(), S("10.00"));
    }

    void finderFiltersBySupplierAndInspector()
    {
        // The fixture's inspection covers supplier 1's a3, this one supplier 2's a2, so the
        // supplier filter can tell the two apart.
        RQua second = NewQua({QuaLine(a2[0], {}, 10.0)}, QDate(2026, 3, 9), 2);
        second.UserCode = S("JY-2");
        second = SavedQua(second);
        TbuQualiBillFrm f;
        f.OpenBill(0);
        QStringList shown;
        TbuQualiFinderFrm::OnCreated = [&shown](TbuQualiFinderFrm *finder) {
            // The checks are deferred with a zero-time single shot so they run from the event loop
            // once the finder is set up; the lines after FindBill rely on them having run by the
            // time it returns.
            QTimer::singleShot(0, finder, [finder, &shown] {
                QCOMPARE(finder->Grid()->LayoutId(), 1297);
                finder->SupplierBox()->SelectId(2);
                finder->QueryButton()->click();
                TMemDataSet *rows = finder->Result();
                for (int r = 0; r < rows->RecordCount(); ++r)
                    shown << rows->ValueAt(r, rows->FieldByName(S("UserCode"))->Index()).toString();
                finder->HandmanBox()->SelectId(1);
                finder->QueryButton()->click();
                // rows is the same dataset as before, refilled in place by each query, so it now
                // holds handman 1's result, which is empty.
                QCOMPARE(rows->RecordCount(), 0);
                finder->HandmanBox()->SelectId(2);
                finder->QueryButton()->click();
                if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_QUA_PNG"); !keep.isEmpty())
                    finder->grab().save(keep + S("-finder.png"));
                // Opening the row found for supplier 2 and handman 2 loads that bill into f, which
                // the checks after FindBill confirm.
                finder->OpenButton()->click();
            });
        };
        f.FindBill();
        QCOMPARE(shown, QStringList{S("JY-2")});
        QCOMPARE(f.Current().Id, second.Id);
        QCOMPARE(f.HandmanBox()->SelectedId(), 2);
    }

    // The default template of 1072 prints the lines and no header values.
    void defaultTemplatePrintsTheLines()
    {
        TbuQualiBillFrm f;
        QVERIFY(f.OpenBill(0));
        const int id =
            EnsureDefaultTemplate(1072, DefaultTemplateTitle, [] { return TbuQualiBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        // The first page's texts are joined with '|' so one contains call can search them all.
        const QString all = pages.first().Texts().join(u'|');
        for (const QString &t : {S("采购质检单"), S("钢板1"), S("东方钢材"), S("到货数量"), S("不合格数量"),
                                 S("质量描述"), S("处理情况"), S("退回")})
            QVERIFY2(all.contains(t), qPrintable(t + S(" in ") + all));
        // No header value may be printed, so the "编号:" label must be absent.
        QVERIFY2(!all.contains(S("编号:")), qPrintable(all));
    }

    // The main menu's "采购质检" opens the editor through the facade under
    // the inspection's kind, on the latest inspection.
    void facadeOpensTheEditor()
    {
        Tmall mall;
        RegisterPurchasingScreens(mall);
        QVERIFY(mall.HasBillEditor(FacadeKind::Qua));
        // -1 opens the latest inspection; the fixture's bill is the only one, so its single line
        // is a3's.
        mall.OpenBill(FacadeKind::Qua, nullptr, -1);
        auto *opened = inqui::VisibleWindow<TbuQualiBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->Current().Lines.size(), 1);
        QCOMPARE(opened->Current().Lines[0].BuydlId, a3[0]);
        QCOMPARE(opened->windowTitle(), S("采购质检单 - 浏览"));
    }

    void generateFromArrival()
    {
        RBuy arrival;
        arrival.Id = 1;
        arrival.Code = S("AR1");
        arrival.BizDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        arrival.SupplierId = 1;
        arrival.SupplierName = S("东方钢材");
        arrival.BuymanId = 2;
        arrival.BuymanName = S("李询价");
        arrival.Note = S("到货1");
        arrival.CheckTime = QDateTime(QDate(2026, 3, 2), QTime(17, 0));
        QWidget near;
        near.setGeometry(200, 150, 400, 300);
        near.show();

        // No lines: nothing opens.
        OpenInspectionFromArrival(arrival, &near);
        // An arrival without lines opens no editor.
        QVERIFY(!inqui::VisibleWindow<TbuQualiBillFrm>());

        // Two lines rebuilt from a1, each fund being quantity x price: 4 x 2.5 = 10 and 3 x 1.25 =
        // 3.75.
        for (int i = 0; i < 2; ++i) {
            RBuydl line;
            line.dlId = a1[i];
            line.WareId = 1 + i;
            line.Qty = i == 0 ? 4.0 : 3.0;
            line.Price = i == 0 ? 2.5 : 1.25;
            line.Fund = i == 0 ? 10.0 : 3.75;
            line.dlNote = S("行%1").arg(i + 1);
            arrival.Lines << line;
        }
        OpenInspectionFromArrival(arrival, &near);
        auto *f = inqui::VisibleWindow<TbuQualiBillFrm>();
        QVERIFY(f);
        QCOMPARE(f->State(), TBillEditorFrm::bsNew);
        // The editor is placed 30 pixels right of and below the top-left corner of near's frame.
        QCOMPARE(f->pos(), near.frameGeometry().topLeft() + QPoint(30, 30));
        // The handman is taken from the arrival's BuymanId and the note from its Note.
        QCOMPARE(f->HandmanBox()->SelectedId(), 2);
        QCOMPARE(f->NoteEdit()->text(), S("到货1"));
        QCOMPARE(f->Lines()->DataSet()->RecordCount(), 2);
        f->Lines()->DataSet()->SetRecNo(0);
        QCOMPARE(f->Lines()->BuydlIdFld->AsInteger(), a1[0]);
        QCOMPARE(f->Lines()->SupplierNameFld->AsString(), S("东方钢材"));
        QCOMPARE(f->Lines()->dlNoteFld->AsString(), S("行1"));
        QVERIFY(f->SaveBill());
        // 10 + 3.75: both arrival amounts are summed.
        QCOMPARE(f->TotalEdit()->text(), S("13.75"));
        // Both of a1's lines are stored as inspection lines.
        QCOMPARE(Count(S("select count(*) from buqualifrmdl where BuydlId in (:A, :B)"),
                       {DBParam(S("A"), a1[0]), DBParam(S("B"), a1[1])}),
                 2);
    }
};

XIANGBO_TEST(TestQuaEditor);
#include "tst_quaeditor.moc"
