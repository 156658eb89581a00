#pragma once

#include <QDateTime>
#include <QString>

class TDatabase;

// The texts the feedback form and the error report send, and where they go.
class TFeedbackText {
public:
    // The user feedback form's fields.
    struct TContact {
        QString Company, Address, Zip, Linkman, LinkTel, Email;
    };
    // The feedback text: the contact lines, "Note:", the opinion between two
    // lines of 45 "-", every line ending in "\r\n".
    static QString Feedback(const TContact &contact, const QString &opinion);

    // What the error report is prefilled with.
    struct TErrorContext {
        QString CompanyName;
        QString ActiveForm;
        QString ActiveControl;
        QString ExceptionClass;
        QString Message;
        QDateTime Time;
    };
    static QString ErrorReport(const TErrorContext &context);

    // The running system: "<name> Version <version> Build <kernel>", or
    // "Unknown" when the system does not say.
    static QString DescribeOS();

    // A send that failed without a reply from the service.
    static QString FailureText();
    // The form's text when no feedback address is set.
    static QString NoAddressText();

    // The address of the feedback service, kept in keyvalue (key 9001);
    // empty until an administrator sets one.
    static constexpr int AddressKey = 9001;
    static QString Address(TDatabase &db);
    static void SetAddress(TDatabase &db, const QString &url);
};
