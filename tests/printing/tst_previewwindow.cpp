// The preview as a window: above a stay-on-top opener, on the screen, the
// page at a readable width, the zoom kept for the next preview.

#include "data/MemDataSet.h"
#include "print/DefaultTemplates.h"
#include "print/Rep.h"
#include "print/engine/ReportTemplate.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/PreviewFrm.h"

#include "support/ModalDialog.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {

std::unique_ptr<TMemDataSet> SmallList()
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddField(QStringLiteral("Name"), TFieldType::String, 20, true, QStringLiteral("名称"));
    ds->AddField(QStringLiteral("Qty"), TFieldType::Float, 0, true, QStringLiteral("数量"));
    ds->CreateDataSet();
    for (int r = 1; r <= 3; ++r) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("物品%1").arg(r));
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(double(r));
        ds->Post();
    }
    return ds;
}

QWidget *PageView(TPreviewFrm &frm)
{
    // The paper widget: the one child sized to the page.
    QWidget *best = nullptr;
    for (QWidget *w : frm.findChildren<QWidget *>())
        if (w->metaObject() == &QWidget::staticMetaObject && w->minimumSize() == w->maximumSize()
            && w->minimumWidth() > 0 && (!best || w->width() > best->width()))
            best = w;
    return best;
}

} // namespace

class TestPreviewWindow : public QObject {
    Q_OBJECT
private slots:
    void opensAboveAStayOnTopList()
    {
        // The opener is a top-level stay-on-top window, and it must be active before the preview
        // opens, so the test shows that the preview can still come up above it and take focus.
        QWidget list(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        list.setWindowTitle(QStringLiteral("商品列表"));
        list.resize(600, 400);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));

        auto ds = SmallList();
        TRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("商品列表"));
        rep.Render();

        bool checked = false;
        // The checks run in the callback handed to AnswerModal. The checked flag is tested after
        // ShowPreview returns, so a preview that never appeared fails the test instead of passing
        // silently.
        auto answer = AnswerModal<TPreviewFrm>([&](TPreviewFrm &frm) {
            QVERIFY(frm.isWindow());
            QVERIFY(frm.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QTRY_VERIFY(frm.isActiveWindow());
            QCOMPARE(QApplication::activeWindow(), &frm);
            // The frame geometry includes the title bar and borders, so the whole decorated window
            // must lie within the screen's available area. On failure, the message prints the
            // frame rectangle as x,y widthxheight.
            const QRect screen = frm.screen()->availableGeometry();
            QVERIFY2(screen.contains(frm.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(frm.frameGeometry().x())
                                    .arg(frm.frameGeometry().y())
                                    .arg(frm.frameGeometry().width())
                                    .arg(frm.frameGeometry().height())));
            // "适合宽度" at the window's own size: a page to read, not a stamp.
            QCOMPARE(frm.Zoom(), TPreviewFrm::ZoomMode::FitWidth);
            // PageView can return null or a narrow widget until the layout settles, so QTRY_VERIFY
            // polls until the page widget exists and is at least 600 pixels wide.
            QTRY_VERIFY(PageView(frm) && PageView(frm)->width() >= 600);
            // This checks the same width from the model side: the prepared page's width times the
            // preview's scale, without relying on which widget PageView picked.
            QVERIFY(rep.Prepared().first().Size.width() * frm.Scale() >= 600);
            // The window to look at: XIANGBO_PRINT_PNG=<folder>.
            const QString dir = qEnvironmentVariable("XIANGBO_PRINT_PNG");
            // A screenshot is written only when the variable names a folder; otherwise nothing is
            // saved.
            if (!dir.isEmpty())
                frm.grab().save(dir + QStringLiteral("/preview.png"));
            checked = true;
        });
        // The list is passed as the opener, and the preview's stay-on-top flag checked above
        // depends on the opener having that flag.
        ShowPreview(rep, &list);
        QVERIFY(checked);
    }

    void aNormalOpenerGivesANormalWindow()
    {
        QWidget list;
        list.show();
        auto ds = SmallList();
        TRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("商品列表"));
        rep.Render();
        // The preview is only constructed, never shown, so this checks the flags chosen at
        // construction for an opener without the stay-on-top hint.
        TPreviewFrm frm(rep, &list);
        QVERIFY(!frm.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(frm.isWindow());
    }

    // The window is made larger than any screen and moved above and left of the origin. Once it is
    // exposed, its frame must have been moved and shrunk back into the available area.
    void tooLargeOrOffScreenIsBroughtBack()
    {
        auto ds = SmallList();
        TRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("商品列表"));
        rep.Render();
        TPreviewFrm frm(rep);
        frm.resize(5000, 4000);
        frm.move(-300, -200);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QVERIFY(frm.screen()->availableGeometry().contains(frm.frameGeometry()));
    }

    // What a template keeps without drawing it is named in the designer and the preview.
    void keptObjectsAreNamed()
    {
        // The template keeps an OLE object that the renderer does not draw beside a normal memo,
        // so both the designer and the preview have something to name.
        TRep rep;
        rep.Report().LoadFromXml(
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"40\">"
            "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" Text=\"可见\"/>"
            "<TfrxOleView Name=\"Ole1\" Left=\"0\" Top=\"20\" Width=\"50\" Height=\"20\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
        TDesignerFrm designer(rep);
        auto *warnings = designer.findChild<QLabel *>(QStringLiteral("Warnings"));
        // isHidden is used rather than isVisible because the designer window is never shown, and
        // isVisible would be false for every child.
        QVERIFY(warnings && !warnings->isHidden());
        QVERIFY2(warnings->text().contains(QLatin1String("TfrxOleView (Ole1)")), qPrintable(warnings->text()));

        rep.Render();
        TPreviewFrm preview(rep);
        auto *errors = preview.findChild<QLabel *>(QStringLiteral("Errors"));
        QVERIFY(errors && !errors->isHidden());
        QVERIFY(errors->text().contains(QLatin1String("TfrxOleView (Ole1)")));
        // Only the memo's text reaches the prepared page; the OLE object adds no text.
        QCOMPARE(rep.Prepared().first().Texts(), QStringList{QStringLiteral("可见")});
    }

    void zoomIsRemembered()
    {
        auto ds = SmallList();
        TRep rep;
        rep.AddDataSets({ds.get()});
        BuildListTemplate(rep.Report(), *ds, QStringLiteral("商品列表"));
        rep.Render();
        {
            TPreviewFrm first(rep);
            QCOMPARE(first.Zoom(), TPreviewFrm::ZoomMode::FitWidth);
            first.SetZoom(TPreviewFrm::ZoomMode::Percent, 150);
        }
        TPreviewFrm second(rep);
        QCOMPARE(second.Zoom(), TPreviewFrm::ZoomMode::Percent);
        QCOMPARE(second.ZoomPercent(), 150);
        // A zoom of 150 percent gives a scale of 1.5.
        QCOMPARE(second.Scale(), 1.5);
        // Without this reset, any later preview in the same process would open at 150 percent
        // instead of fitting the width.
        second.SetZoom(TPreviewFrm::ZoomMode::FitWidth); // as the next tests expect it
    }
};

XIANGBO_TEST(TestPreviewWindow);
#include "tst_previewwindow.moc"
