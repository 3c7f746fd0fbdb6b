// Starting, lending and restarting the render workers.
#include "tools/WorkerPool.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Keeps a fixed set of child processes and lends them to callers, talking to each over its
// standard input and output. Render picks a free process under FLock, or waits in a bounded queue,
// then RenderOn does the exchange with the lock released. A failed exchange makes RenderOn kill
// the process and start another in the same slot. A slot with Pid 0 has no process, and the next
// request that gets it tries to start one.
extern char** environ;

namespace {

// The longest a worker may take to start: Qt and the fonts load first.
constexpr auto kStartTimeout = std::chrono::seconds(60);

TWorkerReply Failure(int status, const char* message)
{
    return {status, QByteArray(message)};
}

} // namespace

// A Workers setting of 0 or less still gives one process.
TWorkerPool::TWorkerPool(TWorkerPoolSettings settings)
    : FSettings(std::move(settings)), FProcesses(static_cast<size_t>(std::max(1, FSettings.Workers)))
{
    for (TProcess& process : FProcesses)
        if (!Start(process)) {
            // The destructor does not run when a constructor throws, so the workers already
            // started must be stopped here. Stop does nothing to slots not yet started.
            for (TProcess& started : FProcesses)
                Stop(started);
            throw std::runtime_error("cannot start a render worker (" + FSettings.Program.toStdString() + ")");
        }
}

TWorkerPool::~TWorkerPool()
{
    for (TProcess& process : FProcesses)
        Stop(process);
}

bool TWorkerPool::Start(TProcess& process)
{
    int toWorker[2];
    int fromWorker[2];
    if (::pipe2(toWorker, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose the close-on-exec flag, so the child keeps only these two pipe ends
    // across exec.
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);

    const QByteArray program = QFile::encodeName(FSettings.Program);
    std::vector<QByteArray> words{program};
    for (const QString& argument : FSettings.Arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    // These pointers refer to the buffers in words, which must stay unchanged until the spawn
    // returns.
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    // The parent must drop the child's ends: while it held the write end of fromWorker, a dead
    // worker would never show as end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    process = {spawned == 0 ? pid : 0, toWorker[1], fromWorker[0], false};
    if (spawned != 0) {
        Stop(process);
        return false;
    }
    QByteArray ready;
    TWorkerReply reply;
    // A worker announces itself with an unrequested 200 reply, which must be consumed here or it
    // would be taken for the answer to the first request.
    if (!ReadMessage(process.FromWorker, ready, std::chrono::steady_clock::now() + kStartTimeout) ||
        !DecodeWorkerReply(ready, reply) || reply.Status != 200) {
        Stop(process);
        return false;
    }
    return true;
}

void TWorkerPool::Stop(TProcess& process)
{
    if (process.ToWorker >= 0)
        ::close(process.ToWorker);
    if (process.FromWorker >= 0)
        ::close(process.FromWorker);
    // With pid 0, kill would signal the service's own process group.
    if (process.Pid > 0) {
        ::kill(process.Pid, SIGKILL);
        while (::waitpid(process.Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    process = TProcess{};
}

TWorkerReply TWorkerPool::Render(const TWorkerRequest& request)
{
    const QByteArray message = EncodeWorkerRequest(request);
    TProcess* process = nullptr;
    {
        std::unique_lock lock(FLock);
        const auto free = [this] {
            for (TProcess& p : FProcesses)
                if (!p.Busy)
                    return &p;
            return static_cast<TProcess*>(nullptr);
        };
        process = free();
        if (!process) {
            // With QueueLength 0, a request that finds every worker busy is refused at once.
            if (FWaiting >= FSettings.QueueLength)
                return Failure(503, "the service is busy: every worker is rendering and the queue is full");
            ++FWaiting;
            // The predicate runs with the lock held and stores the slot it finds, so process is
            // set once the wait ends.
            FFreed.wait(lock, [&] { return (process = free()) != nullptr; });
            --FWaiting;
        }
        process->Busy = true;
    }
    TWorkerReply reply = RenderOn(*process, message);
    {
        std::lock_guard lock(FLock);
        process->Busy = false;
    }
    FFreed.notify_one();
    return reply;
}

TWorkerReply TWorkerPool::RenderOn(TProcess& process, const QByteArray& message)
{
    // New pipes come with the new process, so a late or partial reply cannot be read as the next
    // request's answer. The caller must not hold FLock, which is taken here.
    const auto restart = [&] {
        Stop(process);
        Start(process); // when it fails, the next request tries again
        std::lock_guard lock(FLock);
        ++FRestarts;
    };
    if (process.Pid == 0 && !Start(process))
        return Failure(500, "a render worker cannot start");
    // Set after any start above, so start-up time does not count against the render.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FSettings.RenderTimeoutMs);
    QByteArray answer;
    TWorkerReply reply;
    if (!WriteMessage(process.ToWorker, message)) {
        restart();
        return Failure(500, "the render worker failed");
    }
    if (!ReadMessage(process.FromWorker, answer, deadline)) {
        // Sampled before restart, which can itself take up to kStartTimeout and would make an
        // early failure look late.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        restart();
        return late ? Failure(503, "the render passed the service's time limit")
                    : Failure(500, "the render worker failed");
    }
    if (!DecodeWorkerReply(answer, reply)) {
        restart();
        return Failure(500, "the render worker failed");
    }
    return reply;
}

int TWorkerPool::Restarts() const
{
    std::lock_guard lock(FLock);
    return FRestarts;
}
