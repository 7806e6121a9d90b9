// Single instance with hand-over of a path: the first copy of a program
// listens on a local socket named after its key (the notation program uses
// its main window class "Sx32:Frame"); a second copy started to open a file
// connects, sends the file's path and ends when the first copy took it.
//
// The socket lives in $XDG_RUNTIME_DIR (else the temporary folder, with the
// user id in its name) and only its owner may connect. The first copy
// validates every path it receives before it opens it: an absolute path of
// at most 4096 bytes without control characters that names an existing,
// readable regular file. A copy whose window is hidden declines, and the
// second copy then starts normally.
//
// Wire format: "SXHO", the path length (32-bit little-endian) and the path's
// bytes; the answer is one byte: 'T' taken, 'D' declined, 'R' refused.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;

// The socket path for a key. Thread-safe.
QString SingleInstanceSocketPath(std::string_view key);
// The path a hand-over carries when it is acceptable, as it will be opened;
// nothing when it is not. Thread-safe.
std::optional<std::string> ValidateHandedOverPath(std::string_view bytes);

enum class HandOverResult {
    NoInstance, // nobody listens (or the listener did not answer): start normally
    Taken, // the running copy took the path: end this copy
    Declined, // the running copy's window is hidden: start normally
    Refused, // the running copy refused the path as invalid
};

// Hands `path` to the copy listening under `key`, waiting at most `timeoutMs`
// for each step. Blocks the calling thread; needs no event loop. Thread-safe.
HandOverResult HandOverToRunningInstance(std::string_view key, std::string_view path, int timeoutMs = 5000);

// The listening side, on the user-interface thread.
class SingleInstanceServer : public QObject {
public:
    // Whether a hand-over is taken now (the main window exists and is
    // visible; the handler may restore a minimised window first).
    using AcceptHandler = std::function<bool()>;
    // Opens a validated path.
    using OpenHandler = std::function<void(const std::string& path)>;

    explicit SingleInstanceServer(std::string_view key, QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening. False when another live copy listens under the key
    // or the socket cannot be made; a socket left by a copy that died is
    // replaced.
    bool Listen();
    void SetHandlers(AcceptHandler accept, OpenHandler open);
    const QString& SocketPath() const { return path_; }

private:
    void NewConnection();
    void ReadFrom(QLocalSocket* socket);
    void Answer(QLocalSocket* socket, char answer);

    QString path_;
    QLocalServer* server_ = nullptr;
    AcceptHandler accept_;
    OpenHandler open_;
    std::map<QLocalSocket*, QByteArray> pending_;
};
