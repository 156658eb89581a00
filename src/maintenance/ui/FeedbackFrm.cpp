/*
 * Holds the user feedback form and the shared SendFeedback routine, which the error report dialog
 * also uses. The form is prefilled from Company's details. Its checkbox writes the Options
 * feedback-prompt setting as soon as it is toggled, and Accepting composes the text with
 * TFeedbackText::Feedback and sends it. SendFeedback looks up the service address in the database,
 * posts through THttper under a wait cursor, and shows a message on any failure.
 */
#include "maintenance/ui/FeedbackFrm.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/KeyValue.h"
#include "data/MessageSink.h"
#include "maintenance/FeedbackText.h"
#include "maintenance/Httper.h"
#include "session/Company.h"
#include "session/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

bool SendFeedback(const QString &text)
{
    QString address;
    try {
        // A database error while reading the address counts as no address, so the operator sees
        // the same no-address text.
        address = TFeedbackText::Address(*Database);
    } catch (const EDatabaseError &) {
    }
    if (address.isEmpty()) {
        ShowMsg(TFeedbackText::NoAddressText());
        return false;
    }
    // The wait cursor is restored before any message is shown, so the message box does not appear
    // under a busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    THttper http(address);
    QString reply;
    const bool ok = http.PostData(text, reply);
    QApplication::restoreOverrideCursor();
    if (!ok)
        ShowMsg(reply.trimmed().isEmpty() ? TFeedbackText::FailureText() : reply);
    return ok;
}

TFeedbackFrm::TFeedbackFrm(QWidget *parent)
    : TADlgFrm(parent), company_(new QLineEdit(Company.CompanyName, this)),
      address_(new QLineEdit(Company.Address, this)), zip_(new QLineEdit(Company.Zip, this)),
      linkman_(new QLineEdit(Company.Manager, this)), tel_(new QLineEdit(Company.Tel, this)),
      email_(new QLineEdit(this)), opinion_(new QPlainTextEdit(this)),
      prompt_(new QCheckBox(QStringLiteral("退出系统时请显示此反馈表单"), this))
{
    setObjectName(QStringLiteral("FeedbackFrm"));
    setWindowTitle(QStringLiteral("用户反馈表"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), company_);
    form->addRow(QStringLiteral("通信地址："), address_);
    form->addRow(QStringLiteral("邮政编码："), zip_);
    form->addRow(QStringLiteral("联系人："), linkman_);
    form->addRow(QStringLiteral("联系电话："), tel_);
    form->addRow(QStringLiteral("E-mail："), email_);
    Body()->addWidget(new QLabel(QStringLiteral("请留下您的联系方式(不是必须)"), this));
    Body()->addLayout(form);
    opinion_->setPlaceholderText(QStringLiteral("1.您希望添加哪些新功能\n"
                                                "2.现有功能哪些是做得不够好，需要改进或是无用的，可以删除\n"
                                                "3.与您曾经用过的软件相比较，哪些是值得借鉴的\n"
                                                "4.您希望本公司将来研制哪一类软件"));
    Body()->addWidget(opinion_, 1);
    Body()->addWidget(prompt_);
    // Options may be null, and a failed read is ignored; in both cases the box keeps its default,
    // unchecked state.
    if (Options) {
        try {
            prompt_->setChecked(Options->FeedbackPrompt());
        } catch (const EDatabaseError &) {
        }
    }
    // The setting follows the box at once.
    connect(prompt_, &QCheckBox::toggled, this, [](bool on) {
        if (!Options)
            return;
        try {
            // If saving fails, the error is shown but the box stays toggled, so box and setting
            // can differ until the next toggle.
            Options->SetFeedbackPrompt(on);
        } catch (const EDatabaseError &e) {
            ShowMsg(e.Message());
        }
    });
    resize(480, 520);
}

bool TFeedbackFrm::Accepting()
{
    // Brace initialisation fills TContact by field position, so this order must match the order of
    // TContact's fields.
    const TFeedbackText::TContact contact{company_->text(), address_->text(), zip_->text(),
                                          linkman_->text(), tel_->text(),     email_->text()};
    // A failed send keeps the form and what was typed, to try again later
    // or copy it elsewhere; 取消 still closes it.
    if (!SendFeedback(TFeedbackText::Feedback(contact, opinion_->toPlainText())))
        return false;
    ShowMsg(QStringLiteral(":) 反馈成功！谢谢您的支持！"));
    return true;
}
