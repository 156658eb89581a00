/*
 * Builds the plain texts of the user feedback form and of the runtime error report, and keeps the
 * feedback service address in the keyvalue table. Feedback and ErrorReport only format their
 * inputs with CRLF line ends. DescribeOS asks Qt for the running system. Address and SetAddress
 * read and write a single keyvalue row under AddressKey.
 */
#include "maintenance/FeedbackText.h"

#include "data/DBParameter.h"
#include "data/Database.h"
#include "session/Project.h"

#include <QSysInfo>

QString TFeedbackText::Feedback(const TContact &c, const QString &opinion)
{
    // The rule is 45 dashes, drawn above and below the opinion.
    const QString rule(45, QLatin1Char('-'));
    const QString end = QStringLiteral("\r\n");
    QString body = opinion;
    // CRLF is first folded to LF, then every LF becomes CRLF. Both "a\r\nb" and "a\nb" therefore
    // come out as "a\r\nb", without a doubled CR.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), end);
    return QStringLiteral("      Company: ") + c.Company + end + QStringLiteral("      Address: ") + c.Address + end
        + QStringLiteral("          Zip: ") + c.Zip + end + QStringLiteral("      Linkman: ") + c.Linkman + end
        + QStringLiteral("      LinkTel: ") + c.LinkTel + end + QStringLiteral("        Email: ") + c.Email + end
        + QStringLiteral("         Note: ") + end + rule + end + body + end + rule + end;
}

QString TFeedbackText::ErrorReport(const TErrorContext &c)
{
    // The report's separator lines are 41 characters long, "=" around the context block and "-"
    // under each prompt heading.
    const QString equals(41, QLatin1Char('='));
    const QString dashes(41, QLatin1Char('-'));
    const QStringList lines{
        QStringLiteral("运行期异常："),
        equals,
        QStringLiteral("ProductName：      ") + Project::AppTitle,
        QStringLiteral("ProductVersion：   ") + Project::Edition + QLatin1Char(' ') + Project::BuildName,
        QStringLiteral("OS：               ") + DescribeOS(),
        QStringLiteral("CompanyName：      ") + c.CompanyName,
        QStringLiteral("ActiveForm：       ") + c.ActiveForm,
        QStringLiteral("ActiveControl：    ") + c.ActiveControl,
        QStringLiteral("ExceptionClass：   ") + c.ExceptionClass,
        QStringLiteral("ExceptionDescribe：") + c.Message,
        QStringLiteral("ExceptionTime：    ") + c.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        equals,
        QString(),
        QStringLiteral("请您选择描述以下问题："),
        dashes,
        QStringLiteral("1.出现以异常时,您曾做过哪些操作?"),
        QStringLiteral("2.您认为是什么原因导致此异常的发生?"),
        QStringLiteral("3.此异常是否经常发生,是否有规律性?"),
        QStringLiteral("4.以及其他您需要描述的问题："),
        QString(),
        QStringLiteral("请留下联系方式,以便我们能及时与您联系并请教："),
        dashes,
        QStringLiteral("电话："),
        QStringLiteral("电子邮件："),
        QStringLiteral("QQ："),
        QStringLiteral("MSN："),
    };
    // Lines are joined with CRLF, so the last line has no line end after it.
    return lines.join(QStringLiteral("\r\n"));
}

QString TFeedbackText::DescribeOS()
{
    const QString name = QSysInfo::prettyProductName();
    // The name Qt gives is treated as unknown when it is empty or reads "unknown".
    if (name.isEmpty() || name == QLatin1String("unknown"))
        return QStringLiteral("Unknown");
    // The fourth field follows the kernel type with its version, so "Build" is followed by two
    // words.
    return QStringLiteral("%1 Version %2 Build %3 %4")
        .arg(name, QSysInfo::productVersion(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString TFeedbackText::FailureText()
{
    return QStringLiteral("对不起,发送失败,请检查网络后重试,或者直接发电子邮件到 %1 与我们联系.").arg(Project::SalesMail);
}

QString TFeedbackText::NoAddressText()
{
    return QStringLiteral("没有设置反馈地址,不能发送.\r\n请管理员先用 xiangbo-admin feedback-address 设置反馈服务的地址.");
}

QString TFeedbackText::Address(TDatabase &db)
{
    // The stored value is trimmed, so an address saved with surrounding spaces reads back bare.
    return db.QueryValue(QStringLiteral("select Vstr from keyvalue where KeyId=:KeyId"),
                         {DBParam(QStringLiteral("KeyId"), AddressKey)})
        .toString()
        .trimmed();
}

void TFeedbackText::SetAddress(TDatabase &db, const QString &url)
{
    const TDBParameters params{DBParam(QStringLiteral("KeyId"), AddressKey),
                               DBParam(QStringLiteral("Vstr"), url.trimmed())};
    TTransaction transaction(db);
    // The update runs first; only when it touches no row is a new row inserted, with zero numeric
    // values and a false flag.
    if (db.ExecSql(QStringLiteral("update keyvalue set Vstr=:Vstr where KeyId=:KeyId"), params) == 0)
        db.ExecSql(QStringLiteral("insert into keyvalue(KeyId,Vstr,Vint,Vfloat,Vbool) values(:KeyId,:Vstr,0,0,:Vbool)"),
                   params + TDBParameters{DBParam(QStringLiteral("Vbool"), false)});
    // Both statements run inside one transaction, which is committed only after whichever of them
    // ran.
    transaction.Commit();
}
