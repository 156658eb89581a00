/*
 * Minimal HTTP responder. The constructor listens on a free loopback port, and every accepted
 * socket feeds read. read collects that socket's bytes until the header and the Content-Length
 * body are complete, records them and counts the request. Unless Silent is set, it then answers
 * with Status and Body and closes the connection.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A one-page HTTP service on 127.0.0.1 for the feedback tests: answers
// every request with Status and Body (or not at all when Silent) and keeps
// the last request's body.
class TFeedbackServer : public QObject {
public:
    int Status = 200;
    QByteArray Body = "ok";
    bool Silent = false;
    QByteArray LastBody;
    QByteArray LastHead;
    int Requests = 0;

    TFeedbackServer()
    {
        // Port 0 lets the system choose a free port; Url reads the chosen one back through
        // serverPort.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                // Parenting to this object ties each socket's lifetime to the server object's.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/feedback").arg(server_.serverPort()); }
    void Close() { server_.close(); }

private:
    void read(QTcpSocket *socket)
    {
        // Runs on every readyRead and returns early until enough has arrived. It needs the blank
        // line that ends the header, plus the announced body: a header ending at offset 100 with
        // Content-Length 20 needs 124 bytes. Without a Content-Length line the body counts as
        // empty.
        QByteArray &data = buffers_[socket];
        data += socket->readAll();
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = data.left(end);
        int length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        if (data.size() < end + 4 + length)
            return;
        LastHead = head;
        LastBody = data.mid(end + 4, length);
        ++Requests;
        if (Silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Type: text/plain\r\nContent-Length: "
                      + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};
