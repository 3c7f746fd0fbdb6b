/*
 * Takes the thread count from the environment, capped at 256, or else from the machine's ideal
 * count.
 */
#include "platform/ThreadCount.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>

int ConfiguredThreadCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("LETTRIVEX_THREADS", &ok);
    if (ok && wanted > 0)
        return std::min(wanted, 256);
    return std::max(QThread::idealThreadCount(), 1);
}
