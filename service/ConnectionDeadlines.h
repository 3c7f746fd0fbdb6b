// A deadline for every request a client sends: its head and body must have
// arrived within the time limit from the moment the connection opened or
// the previous answer went out. A connection past its deadline is shut down
// (its socket, so the HTTP side closes it as a client gone away).
//
// The HTTP library's own time-out only counts silence: a client sending a
// byte every few seconds would keep a connection, and its thread, for ever.
//
// Safe to use from many threads at once; one thread of its own keeps watch.
#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

class TConnectionDeadlines {
    struct TWatch {
        int Socket;
        std::chrono::steady_clock::time_point Deadline;
        bool Armed = true;
        bool Cut = false;
    };

public:
    using THandle = std::list<TWatch>::iterator;

    explicit TConnectionDeadlines(std::chrono::milliseconds limit);
    ~TConnectionDeadlines();
    TConnectionDeadlines(const TConnectionDeadlines&) = delete;
    TConnectionDeadlines& operator=(const TConnectionDeadlines&) = delete;

    // A connection just opened on `socket`: its first request's time starts.
    THandle Watch(int socket);
    // Its request has arrived whole: no deadline while it is answered.
    void Disarm(THandle watch);
    // Its answer went out: the next request's time starts.
    void Rearm(THandle watch);
    // The connection is closing; call before its socket is closed, so that
    // a socket number used again is never shut down for it.
    void Forget(THandle watch);

private:
    void KeepWatch();

    const std::chrono::milliseconds FLimit;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::list<TWatch> FWatches;
    bool FWaitingForAny = false; // the watcher sleeps until a deadline is armed
    bool FStopping = false;
    std::thread FWatcher;
};
