#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace {
// What a later program says first, so that nothing else that finds the socket is taken for
// one; the number changes with the message's form.
constexpr quint32 greeting = 0x56454e01; // "VEN" and form 1
constexpr char accepted = 'K';
// A handover is a short list of paths; anything longer is not one of ours.
constexpr qint64 largestMessage = 1 << 20;

QString userName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}
} // namespace

QString SingleInstance::serverName(const QString &user, const QString &settingsLocation)
{
    // Both in the name, hashed: a socket path has room for about a hundred characters, and
    // neither part must be readable by others from a shared temporary folder.
    const QByteArray key = user.toUtf8() + '\n' + QDir::cleanPath(settingsLocation).toUtf8();
    const QString name = QStringLiteral("venalis-%1")
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
    // The user's runtime folder is theirs alone; without one the toolkit's default place
    // (the temporary folder) serves, with access for the user only.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

QString SingleInstance::serverNameFor(const QString &settingsFile)
{
    return serverName(userName(), QFileInfo(settingsFile).absoluteFilePath());
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_name(serverName)
{ }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << greeting << files;
    }
    QDataStream size(&socket);
    size << qint64(message.size());
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Taken only once the running program says so: one that hangs is no place for the files.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == accepted;
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A program that ended without closing the socket leaves it behind; nobody answers
        // there (the caller has tried), so it is taken over.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            receive(socket);
        }
    });
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::receive(QLocalSocket *socket)
{
    if (socket->property("done").toBool())
        return;
    if (socket->bytesAvailable() < qint64(sizeof(qint64)))
        return;
    qint64 size = 0;
    socket->peek(reinterpret_cast<char *>(&size), sizeof(size));
    size = qFromBigEndian(size);
    if (size < 0 || size > largestMessage) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(qint64)) + size)
        return;
    socket->skip(sizeof(qint64));
    QDataStream in(socket->read(size));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 hello = 0;
    QStringList files;
    in >> hello >> files;
    socket->setProperty("done", true);
    if (hello != greeting || in.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    socket->putChar(accepted);
    socket->flush();
    Q_EMIT filesHandedOver(files);
}
