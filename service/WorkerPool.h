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
// Each worker has a slot, and each slot a keeper thread that alone starts its
// workers. A slot is lent to one request at a time and only while its worker
// is ready: a request whose worker failed hands the slot back to its keeper,
// which stops that worker and starts another, and only once the new one has
// said it is ready can a request have the slot again. So no request ever reads
// from a pipe another request or a starting worker uses, and the failed
// request is answered at once, without waiting for the restart.
//
// A worker that died while idle is noticed when it is lent, and the request
// goes to another worker (once) instead of failing.
//
// Render() is safe to call from many threads at once.
#pragma once

#include "service/WorkerChannel.h"
#include "service/WorkerProcess.h"
#include "service/WorkerScratch.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <thread>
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
    // std::runtime_error when one cannot start. scratchParent: where the
    // workers' scratch folder goes (WorkerScratch.h); empty: the temporary folder.
    explicit TWorkerPool(TWorkerPoolSettings settings, const QString& scratchParent = {});
    // Stops every worker. No Render() call may be under way.
    ~TWorkerPool();
    TWorkerPool(const TWorkerPool&) = delete;
    TWorkerPool& operator=(const TWorkerPool&) = delete;

    // 503 when the queue is full or the render passes its time limit, 500 when
    // the worker failed; otherwise the worker's own reply.
    TWorkerReply Render(const TWorkerRequest& request);

    // Workers started again after a fault or a time-out (for the log and tests).
    int Restarts() const;
    // The process ids of the workers that are running now.
    std::vector<pid_t> WorkerPids() const;
    // The service's scratch folder, which holds one folder per running worker.
    QString ScratchFolder() const { return FScratch.Path(); }

private:
    enum class TSlotState {
        Starting, // its keeper stops what is left of the last worker and starts one
        Ready,    // idle, its worker ready for a request
        Lent,     // in one request's hands
    };
    struct TSlot {
        TWorkerProcess Process;   // touched only by whoever holds the slot
        TSlotState State = TSlotState::Starting;
        bool StartFailed = false; // the keeper's last start failed; it tries again
        pid_t Pid = 0;            // Process's, for WorkerPids()
        std::thread Keeper;
    };

    TSlot* Borrow(bool admitted, TWorkerReply& refusal);
    void GiveBack(TSlot& slot);
    void Replace(TSlot& slot);
    void Keep(TSlot& slot);
    bool NoneCanStart() const;
    void Shutdown();

    TWorkerPoolSettings FSettings;
    TServiceScratch FScratch;
    std::vector<std::unique_ptr<TSlot>> FSlots;
    mutable std::mutex FLock;
    std::condition_variable FFreed;    // a slot is ready, or a start failed
    std::condition_variable FToStart;  // a slot went back to its keeper, or the pool stops
    bool FStopping = false;
    int FWaiting = 0;
    int FRestarts = 0;
};
