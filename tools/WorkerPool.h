// The render service's workers: N child processes, each rendering one request
// at a time (RenderWorker.h), with a bounded queue in front of them.
//
// Rendering stays out of the service's own process because the engine draws
// through Qt's font and painting classes, which are not safe to share between
// threads; a process per worker
// also keeps a fault or a runaway render inside one request: a worker that
// dies or passes the time limit is killed and started again, and only its own
// request fails.
//
// Render() is safe to call from many threads at once.
#pragma once

#include "tools/WorkerChannel.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <vector>

struct TWorkerPoolSettings {
    QString Program;         // the lettrivex-render to start
    QStringList Arguments;   // its worker command line
    int Workers = 1;
    int QueueLength = 0;     // requests that may wait for a free worker
    int RenderTimeoutMs = 10'000;
};

class TWorkerPool {
public:
    // Starts every worker and waits until each can render; raises
    // std::runtime_error when one cannot start.
    explicit TWorkerPool(TWorkerPoolSettings settings);
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // 503 when the queue is full or the render passes its time limit, 500 when
    // the worker failed; otherwise the worker's own reply.
    TWorkerReply Render(const TWorkerRequest& request);

    // Workers started again after a fault or a time-out (for the log and tests).
    int Restarts() const;

private:
    struct TProcess {
        pid_t Pid = 0;
        int ToWorker = -1;
        int FromWorker = -1;
        bool Busy = false;
    };

    bool Start(TProcess& process);
    static void Stop(TProcess& process);
    TWorkerReply RenderOn(TProcess& process, const QByteArray& message);

    TWorkerPoolSettings FSettings;
    std::vector<TProcess> FProcesses;
    mutable std::mutex FLock;
    std::condition_variable FFreed;
    int FWaiting = 0;
    int FRestarts = 0;
};
