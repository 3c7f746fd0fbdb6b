/*
 * Takes the thread count from the environment, else from the machine, and caps Qt's global pool at
 * a given count.
 */
#include "platform/ThreadCount.h"

#include <QByteArray>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

int ConfiguredThreadCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("LETTRIVEX_THREADS", &ok);
    // A setting of 1000 gives 256; the machine's own count below has no such cap.
    if (ok && wanted > 0)
        return std::min(wanted, 256);
    return std::max(QThread::idealThreadCount(), 1);
}

void LimitToolkitThreads(int count)
{
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(count, 1));
}
