/*
 * Builds the error report dialog. The constructor records which window and widget were active,
 * fills an error context with them and the company, exception class, message and time, and shows
 * the text that TFeedbackText::ErrorReport makes from it in an editable box. On OK the edited text
 * goes through SendFeedback from the feedback form.
 */
#include "maintenance/ui/BuggerFrm.h"

#include "maintenance/FeedbackText.h"
#include "maintenance/ui/FeedbackFrm.h"
#include "data/MessageSink.h"
#include "session/Company.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>

TBuggerFrm::TBuggerFrm(const QString &message, const QString &className, QWidget *parent)
    : TADlgFrm(parent), report_(new QPlainTextEdit(this))
{
    // What was in front when the error came, before this form is.
    QWidget *active = QApplication::activeWindow();
    // Both are read before any widget of this form exists, so the report names the form where the
    // error happened.
    QWidget *focused = QApplication::focusWidget();
    setObjectName(QStringLiteral("BuggerFrm"));
    setWindowTitle(QStringLiteral("错误与缺陷报告"));
    auto *welcome = new QLabel(QStringLiteral("欢迎") + QStringLiteral("使用在线报告工具！"), this);
    QFont bold = welcome->font();
    bold.setBold(true);
    welcome->setFont(bold);
    Body()->addWidget(welcome);
    Body()->addWidget(new QLabel(QStringLiteral("请将以下信息反馈给我们，以便能帮助我们解决此问题："), this));
    Body()->addWidget(report_, 1);
    Body()->addWidget(new QLabel(QStringLiteral("谢谢您的支持！我们将做得更好！"), this));
    Body()->addWidget(new QLabel(QStringLiteral("请务必确定您已连上互联网."), this));

    TFeedbackText::TErrorContext context;
    context.CompanyName = Company.CompanyName;
    context.ActiveForm = active ? active->objectName() : QString();
    context.ActiveControl = focused ? focused->objectName() : QString();
    context.ExceptionClass = className;
    context.Message = message;
    context.Time = QDateTime::currentDateTime();
    // Report lines end in CRLF, which the editor would show as extra breaks, so they become plain
    // LF for editing.
    report_->setPlainText(TFeedbackText::ErrorReport(context).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    resize(520, 560);
}

bool TBuggerFrm::Accepting()
{
    // Turns LF back into CRLF so the sent report has the line endings the generator produced.
    const QString text = report_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Returning false keeps the dialog open with the edited report, so sending can be tried again.
    if (!SendFeedback(text))
        return false;
    ShowMsg(QStringLiteral("报告成功！我们会尽快处理并与您联系，谢谢！"));
    return true;
}
