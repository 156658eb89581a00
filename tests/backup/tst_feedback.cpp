/*
 * Tests the feedback path: THttper posts text as a form-encoded Data field to a local
 * TFeedbackServer and returns the reply body. It reports success only for a 200 reply whose body
 * is exactly "ok". A missing or non-web address, a closed port or a silent server make PostData
 * fail. TFeedbackText builds the fixed-layout feedback text and the error report, and it stores
 * the service address as a keyvalue setting.
 */
#include "FeedbackServer.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "maintenance/FeedbackText.h"
#include "maintenance/Httper.h"
#include "session/Project.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace {
// The Data field of a form body, decoded.
QString formData(const QByteArray &body)
{
    // The body is split on '&' and the first "Data=" pair is decoded, with '+' turned back into a
    // space before percent-decoding; a body with no Data field gives an empty string.
    const QList<QByteArray> pairs = body.split('&');
    for (const QByteArray &pair : pairs)
        if (pair.startsWith("Data="))
            return QUrl::fromPercentEncoding(pair.mid(5).replace('+', ' '));
    return QString();
}
} // namespace

// Each test starts its own TFeedbackServer, so requests, status and body belong to that test
// alone.
class TestFeedback : public QObject {
    Q_OBJECT

private slots:
    // Success needs both status 200 and the exact lowercase body "ok": capitals, a trailing line
    // end, other text or a 500 status all give false.
    void repliesDecideSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << 200 << QByteArray("ok") << true;
        QTest::newRow("OK in capitals") << 200 << QByteArray("OK") << false;
        QTest::newRow("ok with a line end") << 200 << QByteArray("ok\r\n") << false;
        QTest::newRow("the service's refusal") << 200 << QByteArray("请先登记") << false;
        QTest::newRow("server error saying ok") << 500 << QByteArray("ok") << false;
    }
    void repliesDecideSuccess()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        // Status and Body are set before the request, so the server answers with them.
        TFeedbackServer server;
        server.Status = status;
        server.Body = body;
        THttper http(server.Url());
        QString reply;
        // The text holds '&', '=', '+', '%', a CRLF and quotes, each of which must survive form
        // encoding; formData must decode it back unchanged.
        const QString text = QStringLiteral("意见: a&b=c+d 100%\r\n第二行 \"引号\"");
        QCOMPARE(http.PostData(text, reply), ok);
        // The reply holds the body whether or not the post counts as a success.
        QCOMPARE(reply, QString::fromUtf8(body));
        QCOMPARE(server.Requests, 1);
        // Exactly one POST to /feedback with the form content type, checked case-insensitively on
        // the header text.
        QVERIFY(server.LastHead.startsWith("POST /feedback "));
        QVERIFY(server.LastHead.toLower().contains("content-type: application/x-www-form-urlencoded"));
        QCOMPARE(formData(server.LastBody), text);
    }

    void transportFailuresAreFailures()
    {
        // "old" is put in first so the check below shows that a failure empties the reply.
        QString reply = QStringLiteral("old");
        // No address, or not a web address.
        QVERIFY(!THttper(QString()).PostData(QStringLiteral("x"), reply));
        QCOMPARE(reply, QString());
        QVERIFY(!THttper(QStringLiteral("file:///etc/passwd")).PostData(QStringLiteral("x"), reply));
        // Nobody listens.
        QString closedUrl;
        {
            // The server lives only in this block and Close frees its port, so closedUrl points at
            // a port nobody listens on.
            TFeedbackServer gone;
            closedUrl = gone.Url();
            gone.Close();
        }
        QVERIFY(!THttper(closedUrl).PostData(QStringLiteral("x"), reply));
        QCOMPARE(reply, QString());
        // The service never answers.
        TFeedbackServer silent;
        // A silent server accepts the request but never replies.
        silent.Silent = true;
        THttper slow(silent.Url());
        // A one-second timeout; Requests of 1 shows the request arrived, and the elapsed-time
        // bound shows PostData gave up instead of hanging.
        slow.TimeoutSeconds = 1;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!slow.PostData(QStringLiteral("x"), reply));
        QCOMPARE(silent.Requests, 1);
        QVERIFY(timer.elapsed() < 10000);
    }

    void feedbackTextHasItsFixedLayout()
    {
        TFeedbackText::TContact c{QStringLiteral("翔泊公司"), QStringLiteral("上海路1号"), QStringLiteral("200000"),
                                  QStringLiteral("李四"), QStringLiteral("021-1234"), QString()};
        // A line of 45 dashes frames the opinion text.
        const QString rule(45, QLatin1Char('-'));
        // The labels are right-aligned to one width and every line ends in CRLF; an empty email or
        // note keeps its label, and the opinion's '\n' becomes CRLF.
        QCOMPARE(TFeedbackText::Feedback(c, QStringLiteral("第一行\n第二行")),
                 QStringLiteral("      Company: 翔泊公司\r\n      Address: 上海路1号\r\n          Zip: 200000\r\n"
                                "      Linkman: 李四\r\n      LinkTel: 021-1234\r\n        Email: \r\n         Note: \r\n")
                     + rule + QStringLiteral("\r\n第一行\r\n第二行\r\n") + rule + QStringLiteral("\r\n"));
    }

    void errorReportIsPrefilled()
    {
        TFeedbackText::TErrorContext c;
        c.CompanyName = QStringLiteral("翔泊公司");
        c.ActiveForm = QStringLiteral("PlanBillFrm");
        c.ActiveControl = QStringLiteral("QtyEdit");
        c.ExceptionClass = QStringLiteral("EDatabaseError");
        c.Message = QStringLiteral("磁盘已满");
        c.Time = QDateTime(QDate(2013, 1, 16), QTime(9, 5, 7));
        // The report is split on CRLF into 26 lines, of which only some are spot-checked.
        const QStringList lines = TFeedbackText::ErrorReport(c).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines[0], QStringLiteral("运行期异常："));
        QCOMPARE(lines[1], QString(41, QLatin1Char('=')));
        QCOMPARE(lines[2], QStringLiteral("ProductName：      翔泊采购管理系统"));
        QCOMPARE(lines[3], QStringLiteral("ProductVersion：   单机版 3.01.130116 Build130116"));
        // The OS line uses DescribeOS itself, so the check does not depend on the host system.
        QCOMPARE(lines[4], QStringLiteral("OS：               ") + TFeedbackText::DescribeOS());
        QCOMPARE(lines[6], QStringLiteral("ActiveForm：       PlanBillFrm"));
        QCOMPARE(lines[8], QStringLiteral("ExceptionClass：   EDatabaseError"));
        QCOMPARE(lines[9], QStringLiteral("ExceptionDescribe：磁盘已满"));
        QCOMPARE(lines[10], QStringLiteral("ExceptionTime：    2013-01-16 09:05:07"));
        QCOMPARE(lines[14], QString(41, QLatin1Char('-')));
        QCOMPARE(lines.last(), QStringLiteral("MSN："));
        QVERIFY(TFeedbackText::DescribeOS().contains(QStringLiteral(" Version ")));
    }

    void theAddressIsASettingEmptyAtFirst()
    {
        // This test sets up its own database, since the class has no init.
        TRecordingSink::Install();
        TTestDatabase db;
        // The address is empty before any SetAddress.
        QCOMPARE(TFeedbackText::Address(*Database), QString());
        // Surrounding spaces are trimmed when the address is stored.
        TFeedbackText::SetAddress(*Database, QStringLiteral(" http://127.0.0.1:1/f "));
        QCOMPARE(TFeedbackText::Address(*Database), QStringLiteral("http://127.0.0.1:1/f"));
        TFeedbackText::SetAddress(*Database, QStringLiteral("http://127.0.0.1:2/g"));
        QCOMPARE(TFeedbackText::Address(*Database), QStringLiteral("http://127.0.0.1:2/g"));
        // A second SetAddress replaces the value: KeyId 9001 still has a single row.
        QCOMPARE(VariantToInt(Database->QueryValue(QStringLiteral("select count(*) from keyvalue where KeyId=9001"))), 1);
    }
};

// Registers the class with the shared test main.
XIANGBO_TEST(TestFeedback);
#include "tst_feedback.moc"
