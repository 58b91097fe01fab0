#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A one-page HTTP server on the loopback interface that answers every
// request with canned bytes, so the update check is tested without any
// network. Each reply is written after the request's headers have arrived:
// all at once, or (slow) only the first part and then nothing.
class CannedHttpServer : public QTcpServer
{
public:
    QByteArray reply;
    // When not negative, only this many bytes of the reply are sent and the
    // connection is then held open without a further byte.
    qsizetype stallAfterBytes = -1;
    QList<QByteArray> requests;

    CannedHttpServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket] { _readRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    static QByteArray response(const QByteArray& statusLine, const QByteArray& body,
                               bool withLength = true)
    {
        QByteArray bytes = "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/xml\r\n";
        if (withLength) {
            bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        bytes += "Connection: close\r\n\r\n" + body;
        return bytes;
    }

    // Sends the rest of every held reply and ends its connection.
    void finishStalledReplies()
    {
        for (const QPointer<QTcpSocket>& socket : std::as_const(stalled)) {
            if (socket) {
                socket->write(reply.mid(stallAfterBytes));
                socket->disconnectFromHost();
            }
        }
        stalled.clear();
    }

private:
    void _readRequest(QTcpSocket* socket)
    {
        QByteArray& pending = buffers[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n")) {
            return;
        }
        requests.append(pending);
        buffers.remove(socket);
        if (stallAfterBytes >= 0) {
            socket->write(reply.left(stallAfterBytes));
            stalled.append(socket);
            return; // hold the connection
        }
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket*, QByteArray> buffers;
    QList<QPointer<QTcpSocket>> stalled;
};
