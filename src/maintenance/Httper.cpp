/*
 * Posts one text as the urlencoded form field "Data" to the configured address and waits for the
 * reply in a local event loop. The reply is bounded by the request's transfer timeout and by a
 * single-shot timer one second longer that aborts it.
 */
#include "maintenance/Httper.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

bool THttper::PostData(const QString &text, QString &reply)
{
    reply.clear();
    const QUrl url(url_.trimmed(), QUrl::StrictMode);
    // Anything other than a valid http or https URL fails at once, without any network traffic.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    // Spaces as %20 and every reserved character encoded: the body is read
    // back exactly.
    QByteArray body = QUrl::toPercentEncoding(text);
    body.prepend("Data=");

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(TimeoutSeconds * 1000);
    QNetworkReply *answer = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    // The timer is the backstop if the transfer timeout does not end the reply; an aborted reply
    // emits finished, which ends the loop.
    QObject::connect(&guard, &QTimer::timeout, answer, &QNetworkReply::abort);
    guard.start(TimeoutSeconds * 1000 + 1000);
    if (!answer->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The body is read whatever the outcome, so a refusal text from the service still reaches the
    // caller.
    reply = QString::fromUtf8(answer->readAll());
    const bool ok = answer->error() == QNetworkReply::NoError && reply == QLatin1String("ok");
    answer->deleteLater();
    return ok;
}
