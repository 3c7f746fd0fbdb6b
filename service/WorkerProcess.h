// One render worker process (RenderWorker.h), from its start to its end.
//
// It is started with pipes on its standard input and output and with no other
// descriptor of the service's: no client's socket, no other worker's pipe, so
// a worker holds nothing that outlives its own use and a pipe's end is closed
// exactly when its owner closes it. The worker ends itself once its input's
// other end is closed, which happens when the service ends in any way (even
// SIGKILL), whichever of the service's threads started it.
//
// Each worker works in a folder of its own, removed once the worker has been
// stopped and reaped. Not safe to share between threads: the pool lends each
// process to one request, or to the thread starting it, at a time.
#pragma once

#include "service/WorkerChannel.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <sys/types.h>

class TWorkerProcess {
public:
    using TClock = std::chrono::steady_clock;

    // How a request's exchange with the worker ended.
    enum class TOutcome {
        Answered, // reply holds the worker's answer
        NotTaken, // the worker had ended before it could read the request
        TimedOut, // no answer by the deadline
        Failed,   // it ended while rendering, or answered what cannot be read
    };

    TWorkerProcess() = default;
    ~TWorkerProcess() { Stop(); }
    TWorkerProcess(const TWorkerProcess&) = delete;
    TWorkerProcess& operator=(const TWorkerProcess&) = delete;

    // Starts `program arguments --scratch=FOLDER` and waits until it says it
    // is ready. False when it cannot start, or says something else, or nothing
    // by the deadline; it is stopped then.
    bool Start(const QString& program, const QStringList& arguments, const QString& scratchFolder,
               TClock::time_point readyBy);

    // Sends one request and reads its answer.
    TOutcome Exchange(const QByteArray& request, TWorkerReply& reply, TClock::time_point deadline);

    // Kills the worker, waits for its end and removes its folder. Does nothing
    // when none is running.
    void Stop();

    pid_t Pid() const { return FPid; }

private:
    // An idle worker has nothing to say: its output readable or closed means
    // it has ended (or broke the rules of the exchange).
    bool EndedWhileIdle() const;

    pid_t FPid = 0;
    int FToWorker = -1;
    int FFromWorker = -1;
    QString FScratch;
};
