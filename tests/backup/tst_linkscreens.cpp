// The tools-menu setup and link editor, the feedback form and the error
// report behind the application's error handler.
#include "FeedbackServer.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "maintenance/FeedbackText.h"
#include "maintenance/LinkStore.h"
#include "maintenance/ui/BuggerFrm.h"
#include "maintenance/ui/FeedbackFrm.h"
#include "maintenance/ui/LinkEditorFrm.h"
#include "maintenance/ui/LinksSetupFrm.h"
#include "maintenance/ui/MaintenanceScreens.h"
#include "screens/ui/Mall.h"
#include "session/Company.h"
#include "session/ErrorHandler.h"
#include "session/Operator.h"
#include "session/Project.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

// Each test gets a recording sink, a fresh database, the "sa" login and the maintenance screens in
// Mall. Cleanup resets the error reporter, Mall, the operator, Company and the database.
class TestLinkScreens : public QObject {
    Q_OBJECT

    TRecordingSink *sink = nullptr;
    std::unique_ptr<TTestDatabase> db;

    static int addLink(const QString &title)
    {
        TLink link;
        link.Title = title;
        link.lpFile = TLink::WebProgram();
        link.lpParameters = QStringLiteral("http://") + title;
        TLinkStore::InsertLink(link);
        return VariantToInt(Database->QueryValue(QStringLiteral("select max(Id) from link")));
    }

private slots:
    void init()
    {
        // The sink is kept so tests can read Messages and queue Answers for confirmations.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        Mall.Clear();
        RegisterMaintenanceScreens(Mall);
    }
    void cleanup()
    {
        // The error reporter is cleared so a reporter set during the error-handler test does not
        // reach later tests.
        SetErrorReporter(nullptr);
        Mall.Clear();
        CurOperator.Clear();
        // Company is cleared because tests fill in its name and phone, which the feedback form
        // prefills from.
        Company.Clear();
        db.reset();
    }

    void aNewLinkStartsAsWebLinkAndSwitchesKind()
    {
        TLinkEditorFrm editor{TLink()};
        QCOMPARE(editor.windowTitle(), QStringLiteral("工具属性"));
        QVERIFY(editor.WebButton()->isChecked());
        QCOMPARE(editor.AddressEdit()->text(), QStringLiteral("http://"));
        QVERIFY(editor.AddressEdit()->isEnabled());
        QVERIFY(!editor.FileEdit()->isEnabled());
        QCOMPARE(editor.FileEdit()->text(), QStringLiteral("IEXPLORE.EXE"));
        QVERIFY2(editor.WhatLabel()->text().contains(QStringLiteral("浏览器")), qPrintable(editor.WhatLabel()->text()));
        // Switching to a document link enables the file field and Browse, disables the address and
        // empties the file.
        editor.DocumentButton()->click();
        QVERIFY(!editor.AddressEdit()->isEnabled());
        QVERIFY(editor.FileEdit()->isEnabled());
        QVERIFY(editor.BrowseButton()->isEnabled());
        QCOMPARE(editor.FileEdit()->text(), QString());
        // The editor says what choosing the link will do, as the file is typed.
        QTemporaryDir dir;
        QFile manual(dir.filePath(QStringLiteral("手册.pdf")));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.close();
        // The label updates as the file text changes; an existing pdf is described as opened by
        // the desktop.
        editor.FileEdit()->setText(manual.fileName());
        QVERIFY2(editor.WhatLabel()->text().contains(QStringLiteral("桌面")), qPrintable(editor.WhatLabel()->text()));

        // Empty title and a file that is not there: both in one message.
        editor.FileEdit()->setText(QStringLiteral("/no/such/tool"));
        QCOMPARE(editor.WhatLabel()->text(), QStringLiteral("将作为程序运行"));
        // One message lists both the empty title and the missing file; the dialog is not accepted
        // and no row is written.
        editor.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("请按以下提示完成各项内容:\t\r\"标题\" 不能为空\r文件 /no/such/tool 不存在.")});
        QVERIFY(editor.result() != QDialog::Accepted);
        QCOMPARE(VariantToInt(Database->QueryValue(QStringLiteral("select count(*) from link"))), 0);
    }

    void aWebLinkIsStoredAndOpensAsWebLinkAgain()
    {
        TLinkEditorFrm editor{TLink()};
        editor.TitleEdit()->setText(QStringLiteral("门户"));
        editor.AddressEdit()->setText(QStringLiteral("http://x"));
        editor.NoteEdit()->setText(QStringLiteral("说明"));
        // OK on a new link with title and address inserts it as a web link.
        editor.OkButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QList<RLink> links = LoadLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].lpFile, QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(links[0].lpParameters, QStringLiteral("http://x"));
        QCOMPARE(links[0].Note, QStringLiteral("说明"));

        TLink stored;
        QVERIFY(TLinkStore::LoadLink(links[0].Id, stored));
        // A stored link with the browser mark reopens with the web choice and its address.
        TLinkEditorFrm again(stored);
        QVERIFY(again.WebButton()->isChecked());
        QCOMPARE(again.AddressEdit()->text(), QStringLiteral("http://x"));
        again.TitleEdit()->setText(QStringLiteral("门户二"));
        // OK on a stored link updates its row instead of inserting: still one link, with the new
        // title.
        again.OkButton()->click();
        QCOMPARE(LoadLinks().value(0).Title, QStringLiteral("门户二"));
        QCOMPARE(LoadLinks().size(), 1);
    }

    void setupScreenNeedsASelectionAndDeletesAfterConfirming()
    {
        addLink(QStringLiteral("甲"));
        const int second = addLink(QStringLiteral("乙"));
        TLinksSetupFrm setup;
        QCOMPARE(setup.windowTitle(), QStringLiteral("工具菜单设置"));
        QCOMPARE(setup.List()->count(), 2);
        // Neither button does anything with no row selected; each shows the same prompt.
        setup.PropertiesButton()->click();
        setup.DeleteButton()->click();
        QCOMPARE(sink->Messages, (QStringList{QStringLiteral("\r\n请先从列表中选中一个项目再操作.\t"),
                                              QStringLiteral("\r\n请先从列表中选中一个项目再操作.\t")}));
        sink->Clear();
        // Row 1 is the link added second, as the confirmation naming it shows.
        setup.List()->setCurrentRow(1);
        sink->Answers = {false};
        // Declining the confirmation keeps both list entries.
        setup.DeleteButton()->click();
        QCOMPARE(setup.List()->count(), 2);
        sink->Answers = {true};
        // Confirming removes the list entry and the row; the messages show both tries asked the
        // same question.
        setup.DeleteButton()->click();
        QCOMPARE(sink->Messages, (QStringList{QStringLiteral("\r您确定要删除 乙 吗?\t\t"),
                                              QStringLiteral("\r您确定要删除 乙 吗?\t\t")}));
        QCOMPARE(setup.List()->count(), 1);
        TLink gone;
        QVERIFY(!TLinkStore::LoadLink(second, gone));
        QCOMPARE(LoadLinks().size(), 1);

        // "属性..." edits the selected entry in place.
        setup.List()->setCurrentRow(0);
        {
            // The editor opens modally for the selected entry; its OK saves the new title, and the
            // list item text is refreshed.
            auto answer = AnswerModal<TLinkEditorFrm>([](TLinkEditorFrm &editor) {
                editor.TitleEdit()->setText(QStringLiteral("甲改"));
                editor.OkButton()->click();
            });
            setup.PropertiesButton()->click();
        }
        QCOMPARE(setup.List()->item(0)->text(), QStringLiteral("甲改"));
    }

    void feedbackWithoutAddressSaysSo()
    {
        Company.CompanyName = QStringLiteral("翔泊公司");
        TFeedbackFrm form;
        // The form is shown so that isVisible below tells whether OK closed it.
        form.show();
        QCOMPARE(form.CompanyEdit()->text(), QStringLiteral("翔泊公司"));
        form.OpinionEdit()->setPlainText(QStringLiteral("希望增加导出"));
        // No address has been set, so OK reports that instead of sending.
        form.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n") + TFeedbackText::NoAddressText() + QLatin1Char('\t')});
        // Nothing was sent: the form stays open with the text typed.
        QVERIFY(form.isVisible());
        QVERIFY(form.result() != QDialog::Accepted);
        QCOMPARE(form.OpinionEdit()->toPlainText(), QStringLiteral("希望增加导出"));
    }

    void feedbackIsSentToTheConfiguredService()
    {
        TFeedbackServer server;
        // The local server's URL is stored as the service address that the form reads.
        TFeedbackText::SetAddress(*Database, server.Url());
        Company.CompanyName = QStringLiteral("翔泊公司");
        Company.Tel = QStringLiteral("021-1234");
        TFeedbackFrm form;
        form.EmailEdit()->setText(QStringLiteral("a@b.c"));
        form.OpinionEdit()->setPlainText(QStringLiteral("希望增加&导出"));
        form.OkButton()->click();
        // The service replies "ok", so success is reported.
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n:) 反馈成功！谢谢您的支持！\t")});
        // The body starts with the Data field; mid(5) skips "Data=" before decoding.
        const QString sent = QUrl::fromPercentEncoding(server.LastBody.mid(5));
        QVERIFY(sent.startsWith(QStringLiteral("      Company: 翔泊公司\r\n")));
        QVERIFY(sent.contains(QStringLiteral("      LinkTel: 021-1234\r\n        Email: a@b.c\r\n")));
        // The '&' in the opinion reaches the service intact after encoding.
        QVERIFY(sent.contains(QStringLiteral("\r\n希望增加&导出\r\n")));

        // The service refuses: its reply is shown, the form stays.
        sink->Clear();
        // Any body other than "ok" is a refusal, shown to the user word for word.
        server.Body = "服务维护中";
        // A second form posts to the same address and gets the refusal.
        TFeedbackFrm refused;
        refused.show();
        refused.OkButton()->click();
        QCOMPARE(sink->Messages, QStringList{QStringLiteral("\r\n服务维护中\t")});
        QVERIFY(refused.isVisible());
        QVERIFY(refused.result() != QDialog::Accepted);
    }

    void theErrorHandlerOffersTheReportWhichStaysOpenUntilSent()
    {
        TFeedbackServer server;
        // The first send fails with an empty 503 reply.
        server.Body = "";
        server.Status = 503;
        TFeedbackText::SetAddress(*Database, server.Url());
        // The single "yes" accepts the error handler's offer to report, which opens TBuggerFrm
        // modally.
        sink->Answers = {true};
        QString report;
        {
            // Inside the report form, the first OK fails and keeps it open; after the server is
            // switched to 200 "ok", the second OK closes it.
            auto answer = AnswerModal<TBuggerFrm>([&](TBuggerFrm &form) {
                report = form.ReportEdit()->toPlainText();
                form.OkButton()->click();
                QVERIFY(form.isVisible()); // sending failed: it stays
                server.Status = 200;
                server.Body = "ok";
                form.OkButton()->click();
                QVERIFY(!form.isVisible());
            });
            // RunGuarded catches the exception and passes it to the error handler, which offers
            // the report.
            RunGuarded([] { throw std::runtime_error("磁盘已满"); });
        }
        // The editor shows the report with '\n' line ends, while the sent body uses CRLF.
        QVERIFY(report.startsWith(QStringLiteral("运行期异常：\n")));
        QVERIFY(report.contains(QStringLiteral("ExceptionClass：   std::runtime_error\n")));
        QVERIFY(report.contains(QStringLiteral("ExceptionDescribe：磁盘已满\n")));
        // Three messages: the offer, the failure notice and the success notice, with two requests
        // to the server.
        QCOMPARE(sink->Messages.size(), 3);
        QCOMPARE(sink->Messages[1], QStringLiteral("\r\n") + TFeedbackText::FailureText() + QLatin1Char('\t'));
        QCOMPARE(sink->Messages[2], QStringLiteral("\r\n报告成功！我们会尽快处理并与您联系，谢谢！\t"));
        QCOMPARE(server.Requests, 2);
        QVERIFY(QUrl::fromPercentEncoding(server.LastBody.mid(5)).contains(QStringLiteral("ExceptionDescribe：磁盘已满\r\n")));
    }
};

// Registers the class with the shared test main.
XIANGBO_TEST(TestLinkScreens);
#include "tst_linkscreens.moc"
