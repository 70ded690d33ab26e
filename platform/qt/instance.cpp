// The single-instance guard: an flock()ed file names the running instance, and a local socket in
// the same private runtime folder carries the requests of later starts to it.
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/instance.h"
#include "platform/qt/qt_local.h"
#include "platform/shell.h"

// Lets one process hold a named lock and answer later starts of the program. Taking the lock opens
// a file and flocks it, and the open descriptor is the lock for as long as it lives. The holder
// then starts a server on a socket of the same name; another process sends it a four-byte message
// and waits for a one-byte answer. Failures to take a lock leave their reason in one shared
// string.
struct InstanceLock {
    int fd;
};

struct InstanceServer {
    QLocalServer* server;
    Window* window;
};

// Names are the programs' own constants; anything that could leave the folder is refused.
static bool NameValid(const char* name)
{
    return name && *name && !strchr(name, '/') && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// Leaves *path untouched on failure; the same name gives both the ".lock" and the ".sock" file.
static bool PathFor(const char* name, const char* suffix, std::string* path)
{
    if (!NameValid(name)) return false;
    char folder[4096];
    if (!Shell_GetRuntimeFolder(folder, sizeof(folder))) return false;
    *path = std::string(folder) + "/" + name + suffix;
    return true;
}

static std::string last_error;

// The pointer reaches into last_error, so the next failure can invalidate it; a successful take
// does not clear the text.
const char* InstanceLock_LastError() { return last_error.c_str(); }

static InstanceLockResult LockFailed(const std::string& what, int error)
{
    last_error = what + ": " + strerror(error);
    return INSTANCE_LOCK_FAILED;
}

static InstanceLockResult TakeAt(const std::string& path, InstanceLock** lock)
{
    // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
    // descriptor and keep the flock after release. O_NOFOLLOW refuses a symbolic link as the last
    // path component.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return LockFailed("the lock file " + path, errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        int error = errno;
        close(fd);
        // Being held by another is an ordinary outcome, so last_error is not set for it.
        if (error == EWOULDBLOCK) return INSTANCE_LOCK_HELD_ELSEWHERE;
        return LockFailed("the lock file " + path, error);
    }
    *lock = new InstanceLock{fd};
    return INSTANCE_LOCK_TAKEN;
}

InstanceLockResult InstanceLock_Take(const char* name, InstanceLock** lock)
{
    std::string path;
    // PathFor checks the name too, but testing it here first means a failure below can only
    // concern the folder.
    if (!lock || !NameValid(name)) return LockFailed("the lock's name", EINVAL);
    if (!PathFor(name, ".lock", &path)) {
        last_error = "no private runtime folder: $XDG_RUNTIME_DIR is not set to a folder of this user closed to "
                     "others, and /tmp/dorvak-" + std::to_string(getuid()) + " cannot be made or is not private";
        return INSTANCE_LOCK_FAILED;
    }
    return TakeAt(path, lock);
}

// Uses the path as given, without the name check or the runtime folder; its directory must already
// exist.
InstanceLockResult InstanceLock_TakeFile(const char* path, InstanceLock** lock)
{
    if (!lock || !path || !*path) return LockFailed("the lock's path", EINVAL);
    return TakeAt(path, lock);
}

void InstanceLock_Release(InstanceLock* lock)
{
    if (!lock) return;
    close(lock->fd);  // drops the flock
    delete lock;
}

// Only processes of this user may ask; the folder already keeps others out.
static bool PeerIsSameUser(QLocalSocket* socket)
{
    struct ucred cred{};
    socklen_t length = sizeof(cred);
    int fd = static_cast<int>(socket->socketDescriptor());
    // The kernel supplies the peer's user id; if it cannot be read, the peer counts as a stranger.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == getuid();
}

static void Serve(InstanceServer* instance, QLocalSocket* socket)
{
    // A partial request stays in the socket's buffer until readyRead calls this again.
    if (socket->bytesAvailable() < 4) return;
    unsigned char request[4];
    socket->read(reinterpret_cast<char*>(request), 4);
    // Low byte first, matching Instance_Notify: 34 12 00 00 gives 0x1234.
    unsigned message = request[0] | (request[1] << 8) | (request[2] << 16) | (static_cast<unsigned>(request[3]) << 24);
    // Any other number only brings the window forward.
    if (message != MSG_USER) message = 0;
    // A hidden window (the composer hides itself while it builds a WAV file) takes no requests.
    if (Window_IsVisible(instance->window)) {
        Window_BringToFront(instance->window);
        if (message) Window_Send(instance->window, message, 0, 0);
    }
    // Answered for a hidden window too, so the sender need not wait out its timeout.
    socket->write("k", 1);
    socket->flush();
    socket->disconnectFromServer();
}

InstanceServer* InstanceServer_Start(const char* name, Window* window)
{
    std::string path;
    if (!window || !PathFor(name, ".sock", &path)) return nullptr;
    auto* instance = new InstanceServer{new QLocalServer(), window};
    instance->server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed instance; the caller holds the lock, so none other listens.
    QLocalServer::removeServer(QString::fromStdString(path));
    if (!instance->server->listen(QString::fromStdString(path))) {
        delete instance->server;
        delete instance;
        return nullptr;
    }
    QObject::connect(instance->server, &QLocalServer::newConnection, [instance] {
        while (QLocalSocket* socket = instance->server->nextPendingConnection()) {
            // Connected before the peer check so that a refused socket, once aborted, is deleted
            // as well.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsSameUser(socket)) {
                socket->abort();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [instance, socket] { Serve(instance, socket); });
            // Bytes that arrived before readyRead was connected raise no new signal, so they are
            // looked for once here.
            Serve(instance, socket);
        }
    });
    return instance;
}

void InstanceServer_Stop(InstanceServer* instance)
{
    if (!instance) return;
    instance->server->close();
    // The server goes first, taking its connections and pending sockets with it, since their
    // handlers hold the instance pointer.
    delete instance->server;
    delete instance;
}

// Each wait gets the full timeout: with 500 ms, connecting, writing and waiting for the answer can
// take about 1.5 s together.
bool Instance_Notify(const char* name, unsigned message, int timeout_ms)
{
    std::string path;
    if (!PathFor(name, ".sock", &path)) return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(timeout_ms)) return false;
    unsigned char request[4] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                static_cast<unsigned char>(message >> 16), static_cast<unsigned char>(message >> 24)};
    socket.write(reinterpret_cast<const char*>(request), 4);
    if (!socket.waitForBytesWritten(timeout_ms)) return false;
    // The answer comes once the running instance has handled the message: a synchronous send.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeout_ms)) return false;
    }
    return true;
}
