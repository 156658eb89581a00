#pragma once

#include <QString>
#include <QStringList>

// Sends a form to the feedback service over HTTP.
class THttper {
public:
    explicit THttper(const QString &url) : url_(url) {}

    // Seconds the whole exchange may take.
    int TimeoutSeconds = 20;

    // Sends Text as the form field "Data" (an HTTP form POST) and gives the
    // reply body in Reply. Success means the reply is exactly "ok"; any
    // transport error (no address, no network, a time-out, an HTTP error
    // status) is a failure, Reply then holding the service's body if any.
    bool PostData(const QString &text, QString &reply);

private:
    QString url_;
};
