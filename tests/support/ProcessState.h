// What the system says about a process, read from /proc: for tests that
// start, kill and wait for processes they did not start themselves.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// /proc/PID/NAME, read in one go (these files tell no size), or nothing.
inline QByteArray ProcFile(pid_t pid, const char* name)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/" + name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[4096];
    const ssize_t length = ::read(fd, text, sizeof text);
    ::close(fd);
    return QByteArray(text, length < 0 ? 0 : length);
}

// The process has ended, all its threads with it (so its descriptors are
// closed): it is gone, or a zombie on its own that its parent has not reaped.
inline bool HasEnded(pid_t pid)
{
    const QByteArray status = ProcFile(pid, "status");
    return status.isEmpty() || (status.contains("\nState:\tZ") && status.contains("\nThreads:\t1\n"));
}

// The processes whose parent is pid.
inline std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t candidate = name.toInt(&number);
        if (!number)
            continue;
        const QByteArray stat = ProcFile(candidate, "stat");
        const qsizetype end = stat.lastIndexOf(')'); // the name in brackets may hold anything
        if (end >= 0 && stat.mid(end + 2).split(' ').value(1).toInt() == pid)
            children.push_back(candidate);
    }
    return children;
}
