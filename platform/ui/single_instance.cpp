/*
 * Lets a newly started copy of a program hand a file path to the running copy over a local socket
 * named after a key. The sender writes four marker bytes, a four-byte length and the path, then
 * waits for a one-byte answer. The server gathers the bytes of each socket in pending_ until the
 * message is whole, checks the path, asks accept_, answers, and then calls open_. It works from Qt
 * signals, so it needs a running event loop after Listen, and SetHandlers should come first
 * because paths are declined without an accept handler.
 */
#include "platform/ui/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char kMagic[4] = { 'S', 'X', 'H', 'O' };
constexpr std::size_t kHeaderSize = 8;
constexpr std::uint32_t kMaxPath = 4096;
constexpr int kMaxConnections = 8;
constexpr int kConnectionTimeoutMs = 5000;

// Replaces every other byte by '-', so the key stays a single file name: "my app/2" becomes
// "my-app-2". Keys that differ only in replaced characters share one socket.
std::string Sanitised(std::string_view key)
{
    std::string out;
    for (const char c : key) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '-';
        out += keep ? c : '-';
    }
    return out.empty() ? std::string("instance") : out;
}

// The length is little-endian: bytes 2C 01 00 00 give 44 + 256 = 300. The casts to unsigned char
// stop bytes above 0x7F from being sign-extended. The caller must have checked that all eight
// header bytes are there.
std::uint32_t ReadLength(const QByteArray& b)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[4]))
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[5])) << 8)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[6])) << 16)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[7])) << 24);
}
} // namespace

QString SingleInstanceSocketPath(std::string_view key)
{
    const std::string name = Sanitised(key);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/' && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        return QString::fromLocal8Bit(runtime) + QLatin1Char('/') + QString::fromStdString(name)
            + QStringLiteral(".sock");
    // The temporary directory may be shared between users, so the user id goes into the name: key
    // "demo" for user 1000 gives "demo-1000.sock".
    return QDir::tempPath() + QLatin1Char('/') + QString::fromStdString(name) + QLatin1Char('-')
        + QString::number(getuid()) + QStringLiteral(".sock");
}

std::optional<std::string> ValidateHandedOverPath(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > kMaxPath || bytes.front() != '/')
        return std::nullopt;
    // The cast matters where char is signed: bytes of non-ASCII names would otherwise be negative
    // and count as control characters. Null bytes are refused here too, so the C calls below see
    // the whole path.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::nullopt;
    const std::string path(bytes);
    struct stat st { };
    // stat follows symbolic links, so a link to a readable regular file passes, while directories
    // and devices do not.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
        return std::nullopt;
    return path;
}

HandOverResult HandOverToRunningInstance(std::string_view key, std::string_view path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceSocketPath(key));
    // The timeout applies to each wait separately, so the whole call can take longer than
    // timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return HandOverResult::NoInstance;
    if (path.size() > kMaxPath)
        return HandOverResult::Refused;
    QByteArray message(kMagic, 4);
    const auto n = static_cast<std::uint32_t>(path.size());
    for (int i = 0; i < 4; ++i)
        message.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    message.append(path.data(), static_cast<qsizetype>(path.size()));
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOverResult::NoInstance;
    // An answer that is already buffered would raise no new signal, so the buffer is tested before
    // each wait.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return HandOverResult::NoInstance;
    }
    char answer = 0;
    socket.read(&answer, 1);
    switch (answer) {
    case 'T':
        return HandOverResult::Taken;
    case 'D':
        return HandOverResult::Declined;
    case 'R':
        return HandOverResult::Refused;
    default:
        return HandOverResult::NoInstance;
    }
}

SingleInstanceServer::SingleInstanceServer(std::string_view key, QObject* parent)
    : QObject(parent)
    , path_(SingleInstanceSocketPath(key))
    , server_(new QLocalServer(this))
{
    // Restricts the socket to the user's own account; it takes effect only when set before
    // listening.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(kMaxConnections);
    connect(server_, &QLocalServer::newConnection, this, [this] { NewConnection(); });
}

SingleInstanceServer::~SingleInstanceServer()
{
    if (server_->isListening())
        server_->close(); // removes the socket file
}

bool SingleInstanceServer::Listen()
{
    if (server_->isListening())
        return true;
    // Ask first: with owner-only access Qt binds the socket beside the target
    // and renames it over any existing file, which would take the name from
    // a live copy.
    if (QFileInfo::exists(path_)) {
        // A successful connection proves that another copy is alive; the probe sends nothing and
        // drops the connection at once.
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return false; // a live copy listens
        }
        QLocalServer::removeServer(path_); // left behind by a copy that died
    }
    return server_->listen(path_);
}

void SingleInstanceServer::SetHandlers(AcceptHandler accept, OpenHandler open)
{
    accept_ = std::move(accept);
    open_ = std::move(open);
}

void SingleInstanceServer::NewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (pending_.size() >= static_cast<std::size_t>(kMaxConnections)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Creates the empty buffer; ReadFrom ignores sockets without an entry.
        pending_[socket];
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // Does nothing when Answer has already removed the entry.
            pending_.erase(socket);
            socket->deleteLater();
        });
        // A peer that never completes its message is cut off.
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes that arrived before readyRead was connected would not be announced again.
        ReadFrom(socket);
    }
}

void SingleInstanceServer::ReadFrom(QLocalSocket* socket)
{
    auto it = pending_.find(socket);
    // No entry means the socket was already answered, so further bytes are ignored.
    if (it == pending_.end())
        return;
    QByteArray& buffer = it->second;
    buffer.append(socket->readAll());
    if (buffer.size() < static_cast<qsizetype>(kHeaderSize))
        return;
    if (std::string_view(buffer.constData(), 4) != std::string_view(kMagic, 4)) {
        Answer(socket, 'R');
        return;
    }
    const std::uint32_t length = ReadLength(buffer);
    // Refused from the header alone, without waiting for the announced bytes.
    if (length > kMaxPath) {
        Answer(socket, 'R');
        return;
    }
    // Waits for the next readyRead: a 5-byte path needs 13 bytes in all, so 10 are not enough.
    if (buffer.size() < static_cast<qsizetype>(kHeaderSize + length))
        return;
    const std::string_view raw(buffer.constData() + kHeaderSize, length);
    // The result is a copy of its own. It has to be, since raw points into the buffer that Answer
    // erases before open_ uses the path.
    const std::optional<std::string> path = ValidateHandedOverPath(raw);
    if (!path) {
        Answer(socket, 'R');
        return;
    }
    if (!accept_ || !accept_()) {
        Answer(socket, 'D');
        return;
    }
    // Answer first: the peer ends at once while this copy opens the file.
    Answer(socket, 'T');
    if (open_)
        open_(*path);
}

void SingleInstanceServer::Answer(QLocalSocket* socket, char answer)
{
    // Removing the entry makes this the only answer the socket gets. It also destroys the buffer,
    // so ReadFrom must not touch it after this call.
    pending_.erase(socket);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(&answer, 1);
    // Tries to send the byte now, since open_ may keep the event loop busy for a while.
    socket->flush();
    // Closes once pending bytes are written; the disconnected handler then deletes the socket.
    socket->disconnectFromServer();
}
