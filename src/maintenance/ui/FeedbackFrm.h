#pragma once

#include "screens/ui/ADlgFrm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "用户反馈表": the operator's opinion with the company's contact details,
// sent to the feedback service; closes after sending, whatever the answer.
class TFeedbackFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget *parent = nullptr);

    QLineEdit *CompanyEdit() const { return company_; }
    QLineEdit *AddressEdit() const { return address_; }
    QLineEdit *ZipEdit() const { return zip_; }
    QLineEdit *LinkmanEdit() const { return linkman_; }
    QLineEdit *TelEdit() const { return tel_; }
    QLineEdit *EmailEdit() const { return email_; }
    QPlainTextEdit *OpinionEdit() const { return opinion_; }
    QCheckBox *PromptBox() const { return prompt_; }

protected:
    bool Accepting() override;

private:
    QLineEdit *company_;
    QLineEdit *address_;
    QLineEdit *zip_;
    QLineEdit *linkman_;
    QLineEdit *tel_;
    QLineEdit *email_;
    QPlainTextEdit *opinion_;
    QCheckBox *prompt_;
};

// Sends Text to the feedback service under the busy cursor. True on
// success; on failure the service's reply, or the failure text, or the
// text that no address is set, has been shown.
bool SendFeedback(const QString &text);
