// Starting, asking and stopping one render worker.
#include "service/WorkerProcess.h"

#include "service/WorkerScratch.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

bool TWorkerProcess::Start(const QString& program, const QStringList& arguments, const QString& scratchFolder,
                           TClock::time_point readyBy)
{
    Stop();
    FScratch = scratchFolder;
    if (FScratch.isEmpty())
        return false;
    // Both ends close on exec: the worker gets its own two as standard input
    // and output, no other program started meanwhile gets any.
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
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
    // Whatever else the service has open (clients' sockets, the listening
    // socket, descriptors it inherited) stays out of the worker.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    words.push_back(QFile::encodeName(QStringLiteral("--scratch=") + FScratch));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    FPid = spawned == 0 ? pid : 0;
    FToWorker = toWorker[1];
    FFromWorker = fromWorker[0];
    QByteArray ready;
    TWorkerReply reply;
    if (spawned != 0 || !ReadMessage(FFromWorker, ready, readyBy) || !DecodeWorkerReply(ready, reply) ||
        reply.Status != 200) {
        Stop();
        return false;
    }
    return true;
}

bool TWorkerProcess::EndedWhileIdle() const
{
    pollfd output{FFromWorker, POLLIN, 0};
    int polled;
    while ((polled = ::poll(&output, 1, 0)) < 0 && errno == EINTR) {
    }
    return polled != 0;
}

TWorkerProcess::TOutcome TWorkerProcess::Exchange(const QByteArray& request, TWorkerReply& reply,
                                                  TClock::time_point deadline)
{
    if (FPid == 0 || EndedWhileIdle())
        return TOutcome::NotTaken;
    // A write fails only when nothing reads the pipe any more: the worker
    // ended before it had read the whole request.
    if (!WriteMessage(FToWorker, request))
        return TOutcome::NotTaken;
    QByteArray answer;
    if (!ReadMessage(FFromWorker, answer, deadline))
        return TClock::now() >= deadline ? TOutcome::TimedOut : TOutcome::Failed;
    return DecodeWorkerReply(answer, reply) ? TOutcome::Answered : TOutcome::Failed;
}

void TWorkerProcess::Stop()
{
    if (FToWorker >= 0)
        ::close(FToWorker);
    if (FFromWorker >= 0)
        ::close(FFromWorker);
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // Only once the worker is gone can nothing more appear in its folder.
    if (!FScratch.isEmpty())
        RemoveFolderTree(FScratch);
    FPid = 0;
    FToWorker = -1;
    FFromWorker = -1;
    FScratch.clear();
}
