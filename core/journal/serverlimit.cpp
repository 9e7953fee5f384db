#include "serverlimit.h"

#include <QSqlDriver>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/socket.h>
#endif

namespace dalko::journal {

namespace {

// The socket of a PostgreSQL connection, or -1. The driver's handle is libpq's PGconn; libpq is
// asked through the copy the driver already loaded, so that the program needs no PostgreSQL
// client library of its own (a SQLite-only installation has none).
int socketOf(const QSqlDatabase &db)
{
#ifdef Q_OS_UNIX
    if (!db.driver() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return -1;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return -1;
    void *connection = *static_cast<void *const *>(handle.constData());
    void *libpq = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (!libpq)
        return -1;
    using SocketOf = int (*)(const void *);
    const auto pqSocket = reinterpret_cast<SocketOf>(dlsym(libpq, "PQsocket"));
    const int socket = pqSocket && connection ? pqSocket(connection) : -1;
    dlclose(libpq);
    return socket;
#else
    // The Windows build carries no PostgreSQL client.
    Q_UNUSED(db);
    return -1;
#endif
}

} // namespace

ServerCallLimit::ServerCallLimit(const QSqlDatabase &db, std::chrono::milliseconds limit,
                                 std::atomic<bool> &cut)
    : m_limit(limit), m_deadline(std::chrono::steady_clock::now() + limit), m_cut(cut)
{
    if (const int socket = socketOf(db); socket >= 0)
        m_watcher = std::thread([this, socket] { watch(socket); });
}

ServerCallLimit::~ServerCallLimit()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    if (m_watcher.joinable())
        m_watcher.join();
}

void ServerCallLimit::restart()
{
    const std::lock_guard lock(m_mutex);
    m_deadline = std::chrono::steady_clock::now() + m_limit;
}

void ServerCallLimit::watch(int socket)
{
    std::unique_lock lock(m_mutex);
    while (!m_done) {
        if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && !m_done &&
            std::chrono::steady_clock::now() >= m_deadline) {
            m_cut = true;
#ifdef Q_OS_UNIX
            ::shutdown(socket, SHUT_RDWR);
#else
            Q_UNUSED(socket); // no watcher is started there
#endif
            return;
        }
    }
}

} // namespace dalko::journal
