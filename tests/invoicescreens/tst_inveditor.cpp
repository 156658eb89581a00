// The invoice editor: its picker end to end (only the chosen supplier's
// arrival lines not yet invoiced, audited or not, read again on every show,
// a return taken with its own positive values), the messages of a refused
// save in one box, the finder, printing with the supplier's details and the
// facade's entry points.
#include "inquiryscreens/InquiryScreenFixture.h"
#include "InvScreenFixture.h"
#include "invoice/InvFixtures.h"

#include "master/ui/UisComboBox.h"
#include "payables/invoice/InvSet.h"
#include "payables/invoice/ui/InvBillFrm.h"
#include "payables/invoice/ui/InvFinderFrm.h"
#include "payables/invoice/ui/InvPickerFrm.h"
#include "payables/invoice/ui/InvScreens.h"
#include "payables/ui/PayablesScreens.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "purchasing/arrival/BuyDetails.h"
#include "purchasing/shared/TrackingSupport.h"
#include "screens/ui/Mall.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "session/CommonSettings.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace invfix;

namespace
{

// The arrival line ids a picker offers, sorted.
QList<int> offered(TbuInvPickerFrm *picker)
{
    QList<int> out;
    TMemDataSet *ds = picker->Details()->DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << VariantToInt(ds->ValueAt(r, picker->Details()->dlIdFld->Index()));
    std::sort(out.begin(), out.end());
    return out;
}

// Makes the row of arrival line dlId current and picks it.
void pick(TbuInvPickerFrm *picker, int dlId)
{
    invscreens::PickArrivalLine(picker, dlId);
}

} // namespace

class TestInvEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    TRecordingSink *sink = nullptr;
    // Supplier 1: arrival 1 (4 x 2.5, 3 x 1.25), return 2 not audited
    // (2 x 25), arrival 4 (1 x 8) already invoiced; supplier 2: arrival 3
    // (5 x 2).
    QList<int> a1, r2, a3, a4;
    RInv first;

  private slots:
    void init()
    {
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        QtyFormat = S("0.00");
        PriceFormat = S("0.000");
        LogIn(S("sa"), S(",1066,1067,"));
        inqui::InsertScreenMasterRows();
        a1 = AddArrival(1, 1, QDate(2026, 3, 2), {{1, 4, 2.5}, {2, 3, 1.25}});
        r2 = AddArrival(2, 1, QDate(2026, 3, 3), {{1, 2, 25.0}}, false, 2);
        a3 = AddArrival(3, 2, QDate(2026, 3, 3), {{3, 5, 2.0}});
        a4 = AddArrival(4, 1, QDate(2026, 3, 4), {{1, 1, 8.0}});
        first = SavedInv(NewInv(1, {InvLine(a4[0], 8.0)}));
    }
    void cleanup()
    {
        TbuInvFinderFrm::OnCreated = nullptr;
        inqui::CloseTopLevels();
        CurOperator.Clear();
        db.reset();
    }

    void editorWithPickerEndToEnd()
    {
        TbuInvBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        QCOMPARE(f.windowTitle(), S("发票 - 新建"));
        QCOMPARE(f.Grid()->LayoutId(), 1284);
        // No supplier yet: the picker does not open.
        sink->Clear();
        f.AddLines();
        QCOMPARE(sink->Messages, QStringList{S("\r\n请先选择供货商.\t")});
        QVERIFY(!f.Picker());

        f.SupplierBox()->SelectId(1);
        f.AddLines();
        TbuInvPickerFrm *picker = f.Picker();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->SourceButton(0)->text(), S("到货记录"));
        QCOMPARE(picker->SourceGrid(0)->LayoutId(), 1283);
        QVERIFY(!picker->Tree());
        // The supplier's lines not yet invoiced, the unaudited return too.
        QCOMPARE(offered(picker), (QList<int>{a1[0], a1[1], r2[0]}));
        pick(picker, r2[0]);
        pick(picker, a1[1]);

        TbuInvdlSet *lines = f.Lines();
        QCOMPARE(lines->DataSet()->RecordCount(), 2);
        // The cursor waits in the remark of the line picked last.
        QCOMPARE(f.Grid()->currentIndex().column(), f.Grid()->FindColumn(S("dlNote")));
        QCOMPARE(f.Grid()->currentIndex().row(), 1);
        // The return's line shows its arrival line as stored: positive.
        lines->DataSet()->SetRecNo(0);
        QCOMPARE(lines->BuydlIdFld->AsInteger(), r2[0]);
        QCOMPARE(lines->WareSFld[0]->AsString(), S("W001"));
        QCOMPARE(VariantToDouble(lines->QtyFld->Value()), 2.0);
        QCOMPARE(VariantToDouble(lines->PriceFld->Value()), 25.0);
        QCOMPARE(VariantToDouble(lines->FundFld->Value()), 50.0);
        QVERIFY(lines->dlNoteFld->AsString().isEmpty());

        // Another supplier chosen: the picker reads that supplier's lines.
        f.SupplierBox()->SelectId(2);
        f.AddLines();
        QCOMPARE(offered(picker), QList<int>{a3[0]});
        f.SupplierBox()->SelectId(1);
        // Shown again, lines picked but not saved are still offered.
        f.AddLines();
        QCOMPARE(offered(picker), (QList<int>{a1[0], a1[1], r2[0]}));

        lines->DataSet()->SetRecNo(1);
        lines->DataSet()->Edit();
        lines->dlNoteFld->SetValue(S("补开"));
        lines->DataSet()->Post();
        f.HandmanBox()->SelectId(2);
        f.InvCodeEdit()->setText(S("3100261130"));
        f.InvNoEdit()->setText(S("08812345"));
        f.InvDateEdit()->SetAsDate(QDateTime(QDate(2026, 4, 2), QTime(0, 0)));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.windowTitle(), S("发票 - 浏览"));
        if (const QString keep = qEnvironmentVariable("XIANGBO_KEEP_INV_PNG"); !keep.isEmpty()) {
            f.resize(1000, 560);
            f.grab().save(keep + S("-editor.png"));
            picker->grab().save(keep + S("-picker.png"));
        }
        // 3.75 - 50: the arrival lines' own amounts, the return's counted
        // negative.
        QCOMPARE(f.TotalEdit()->text(), S("-46.25"));
        QVERIFY(f.Current().Code.startsWith(S("IV")));

        RInv stored;
        stored.Id = f.Current().Id;
        QVERIFY(TbuInvBill2::LoadBill(stored));
        QCOMPARE(stored.SupplierId, 1);
        QCOMPARE(stored.HandmanId, 2);
        QCOMPARE(stored.InvNo, S("08812345"));
        QCOMPARE(stored.InvCode, S("3100261130"));
        QCOMPARE(Tracking::DayOf(stored.InvDate), QDate(2026, 4, 2));
        QCOMPARE(stored.Lines.size(), 2);
        QCOMPARE(stored.Lines[1].dlNote, S("补开"));

        // Saved lines are no longer offered.
        TbuInvBillFrm g;
        g.OpenBill(0);
        g.NewBill();
        g.SupplierBox()->SelectId(1);
        g.AddLines();
        QCOMPARE(offered(g.Picker()), QList<int>{a1[0]});
        // Audited, the editor takes no lines.
        f.AuditBill();
        QCOMPARE(f.State(), TBillEditorFrm::bsAudited);
        RBuyDetail row;
        row.dlId = a1[0];
        QVERIFY(!f.Pick(row));
        QCOMPARE(f.Lines()->DataSet()->RecordCount(), 2);
    }

    void refusedSaveShowsEveryMessageInOneBox()
    {
        TbuInvBillFrm f;
        f.OpenBill(0);
        f.NewBill();
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages,
                 (QStringList{S("\r\n必须填写以下项目: 供货方, 发票号码, 经手\r\n明细不能为空,至少需要添加一条记录")}));

        // The same arrival line picked twice: named as 1, 2 and as 2, 1.
        f.SupplierBox()->SelectId(1);
        f.HandmanBox()->SelectId(1);
        f.AddLines();
        pick(f.Picker(), a1[0]);
        pick(f.Picker(), a1[0]);
        sink->Clear();
        QVERIFY(!f.SaveBill());
        QCOMPARE(sink->Messages, (QStringList{S("\r\n必须填写以下项目: 发票号码\r\n明细第 1 行与第 2 行的记录重复."
                                                "\r\n明细第 2 行与第 1 行的记录重复.")}));
        QCOMPARE(f.State(), TBillEditorFrm::bsNew);
        QCOMPARE(Count(S("select count(*) from buinvfrm")), 1); // the fixture's only

        // One removed and the number typed, it saves.
        f.Lines()->DataSet()->SetRecNo(1);
        f.DeleteLine();
        f.InvNoEdit()->setText(S("77"));
        QVERIFY(f.SaveBill());
        QCOMPARE(f.TotalEdit()->text(), S("10.00"));
    }

    void finderFiltersBySupplierAndHandler()
    {
        RInv second = NewInv(2, {InvLine(a3[0], 10.0)}, QDate(2026, 3, 9), S("SN-2"));
        second.HandmanId = 2;
        second = SavedInv(second);
        TbuInvBillFrm f;
        f.OpenBill(0);
        QStringList shown;
        TbuInvFinderFrm::OnCreated = [&shown](TbuInvFinderFrm *finder) {
            QTimer::singleShot(0, finder, [finder, &shown] {
                QCOMPARE(finder->Grid()->LayoutId(), 1212);
                finder->SupplierBox()->SelectId(2);
                finder->QueryButton()->click();
                TMemDataSet *rows = finder->Result();
                for (int r = 0; r < rows->RecordCount(); ++r)
                    shown << rows->ValueAt(r, rows->FieldByName(S("InvNo"))->Index()).toString();
                finder->HandmanBox()->SelectId(1);
                finder->QueryButton()->click();
                QCOMPARE(rows->RecordCount(), 0);
                finder->HandmanBox()->SelectId(2);
                finder->QueryButton()->click();
                finder->OpenButton()->click();
            });
        };
        f.FindBill();
        QCOMPARE(shown, QStringList{S("SN-2")});
        QCOMPARE(f.Current().Id, second.Id);
        QCOMPARE(f.SupplierBox()->SelectedId(), 2);
        QCOMPARE(f.InvNoEdit()->text(), S("SN-2"));
    }

    // The default template of 1068: the invoice's numbers, the supplier's
    // contact and bank details and the lines.
    void defaultTemplatePrintsSupplierAndLines()
    {
        TbuInvBillFrm f;
        QVERIFY(f.OpenBill(first.Id));
        const int id =
            EnsureDefaultTemplate(1068, DefaultTemplateTitle, [] { return TbuInvBillFrm::DefaultTemplate(); });
        QVERIFY(id > 0);
        TProjRep rep;
        f.PreparePrint(rep);
        rep.LoadTemplate(id);
        const TRenderedPages pages = rep.Render();
        QVERIFY2(rep.RenderErrors().isEmpty(), qPrintable(rep.RenderErrors().join(u'\n')));
        const QString all = pages.first().Texts().join(u'|');
        for (const QString &t : {S("发票"), first.Code, S("3100261130"), S("00012345"), S("东方钢材"), S("赵经理"),
                                 S("010-1"), S("工行"), S("6222"), S("北京路8号"), S("王采购"), S("钢板1"), S("8.00")})
            QVERIFY2(all.contains(t), qPrintable(t + S(" in ") + all));
    }

    // The main menu's "采购发票" opens the editor through the facade under
    // the invoice's kind, on the latest invoice; the payables ledger opens
    // saved and unsaved invoices.
    void facadeAndEntryPoints()
    {
        Tmall mall;
        RegisterPayablesScreens(mall);
        QVERIFY(mall.HasBillEditor(FacadeKind::Inv));
        mall.OpenBill(FacadeKind::Inv, nullptr, -1);
        auto *opened = inqui::VisibleWindow<TbuInvBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->Current().Id, first.Id);
        QCOMPARE(opened->windowTitle(), S("发票 - 浏览"));
        inqui::CloseTopLevels();

        QWidget near;
        near.setGeometry(200, 150, 400, 300);
        near.show();
        OpenInvoice(first.Id, &near);
        opened = inqui::VisibleWindow<TbuInvBillFrm>();
        QVERIFY(opened);
        QCOMPARE(opened->InvNoEdit()->text(), S("00012345"));
        inqui::CloseTopLevels();

        RInv unsaved;
        unsaved.SupplierId = 1;
        unsaved.SupplierName = S("东方钢材");
        unsaved.InvDate = QDateTime(QDate(2026, 3, 20), QTime(0, 0));
        for (int dlId : a1) {
            RBuyDetail detail;
            detail.dlId = dlId;
            unsaved.Lines << TbuInvBill2::LineFromDetail(detail);
        }
        OpenNewInvoice(unsaved, &near);
        auto *made = inqui::VisibleWindow<TbuInvBillFrm>();
        QVERIFY(made);
        QCOMPARE(made->State(), TBillEditorFrm::bsNew);
        QCOMPARE(made->SupplierBox()->SelectedId(), 1);
        QCOMPARE(made->Lines()->DataSet()->RecordCount(), 2);
        made->HandmanBox()->SelectId(1);
        made->InvNoEdit()->setText(S("99"));
        QVERIFY(made->SaveBill());
        // 10 + 3.75, dated as given.
        QCOMPARE(made->TotalEdit()->text(), S("13.75"));
        QCOMPARE(Tracking::DayOf(made->Current().InvDate), QDate(2026, 3, 20));
    }
};

XIANGBO_TEST(TestInvEditor);
#include "tst_inveditor.moc"
