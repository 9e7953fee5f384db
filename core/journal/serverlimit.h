#pragma once

#include <QSqlDatabase>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dalko::journal {

// Bounds a call to a PostgreSQL journal on the client's side. The server's own timeouts and
// TCP's cannot end a wait on a backend that is alive but stopped (its kernel still answers
// keep-alives), so a call that outlasts the limit has its connection's socket shut down: libpq
// then fails the call at once, and the journal reports the silence instead of waiting for ever.
// While armed, a watcher thread sleeps until the limit or until the call ends.
class ServerCallLimit {
  public:
    // `cut` is set when the limit runs out and the connection is cut.
    ServerCallLimit(const QSqlDatabase &db, std::chrono::milliseconds limit,
                    std::atomic<bool> &cut);
    ~ServerCallLimit();
    ServerCallLimit(const ServerCallLimit &) = delete;
    ServerCallLimit &operator=(const ServerCallLimit &) = delete;

    // The call goes on with a new limit from now: a listing, for each row it receives.
    void restart();

  private:
    void watch(int socket);

    std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_done = false;
    std::atomic<bool> &m_cut;
    std::thread m_watcher;
};

} // namespace dalko::journal
