#pragma once

#include "screens/ui/ADlgFrm.h"

class QPlainTextEdit;

// "错误与缺陷报告": the error the application's handler caught, as an
// editable report for the feedback service. Stays open when sending
// fails, for another try.
class TBuggerFrm : public TADlgFrm {
    Q_OBJECT
public:
    TBuggerFrm(const QString &message, const QString &className, QWidget *parent = nullptr);

    QPlainTextEdit *ReportEdit() const { return report_; }

protected:
    bool Accepting() override;

private:
    QPlainTextEdit *report_;
};
