/*
 * Implements both ends of a local-socket channel. The server accepts any number of connections,
 * reads newline-ended decimal numbers from each and posts the accepted ones to the window as
 * window messages. The client connects with Find and sends one number with Post, which then
 * disconnects. The socket's name comes from SessionObjectPath, so it is per user.
 */
#include "platform/window_class_server.h"

#include "platform/standard_folders.h"
#include "platform/window_message.h"

#include <QLocalServer>

namespace {

constexpr int kConnectTimeoutMs = 2000;
// A message line is a few digits; a peer sending more is not one of ours.
constexpr qint64 kMaxPendingBytes = 64;

} // namespace

WindowClassServer::WindowClassServer(const QString& className, QObject* window,
                                     QList<int> acceptedMessages)
    : QObject(window), server_(new QLocalServer(this)), window_(window),
      accepted_(std::move(acceptedMessages)) {
    const QString name = ServerName(className);
    // Removes a socket file left behind, so listen does not fail on an existing name.
    QLocalServer::removeServer(name);
    // Only the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &WindowClassServer::acceptConnections);
    server_->listen(name);
}

WindowClassServer::~WindowClassServer() = default;

bool WindowClassServer::IsListening() const {
    return server_->isListening();
}

QString WindowClassServer::ServerName(const QString& className) {
    return SessionObjectPath(className);
}

void WindowClassServer::acceptConnections() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connect(connection, &QLocalSocket::readyRead, this,
                [this, connection] { readMessages(connection); });
        // Each connection deletes itself once the peer disconnects.
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        // Bytes may have arrived before the connection was taken.
        readMessages(connection);
    }
}

void WindowClassServer::readMessages(QLocalSocket* connection) {
    while (connection->canReadLine()) {
        bool ok = false;
        // For "32885\n", trimmed() drops the line break and toInt gives 32885; text that is no
        // number leaves ok false and is dropped.
        const int message = connection->readLine(kMaxPendingBytes).trimmed().toInt(&ok);
        if (ok && accepted_.contains(message) && window_ != nullptr)
            PostWindowMessage(window_, message);
    }
    // A remainder with no line break that is longer than kMaxPendingBytes cannot be a message
    // line, so the peer is cut off.
    if (connection->bytesAvailable() > kMaxPendingBytes)
        connection->abort();
}

bool WindowClassClient::Find(const QString& className) {
    socket_.connectToServer(WindowClassServer::ServerName(className));
    return socket_.waitForConnected(kConnectTimeoutMs);
}

bool WindowClassClient::Post(int message) {
    if (socket_.state() != QLocalSocket::ConnectedState)
        return false;
    socket_.write(QByteArray::number(message) + '\n');
    const bool written = socket_.waitForBytesWritten(kConnectTimeoutMs);
    // The connection closes after one message, so a second Post needs another Find.
    socket_.disconnectFromServer();
    return written;
}
