// Painting on the toolkit's pool threads: the caller waits for the painting,
// gets what it threw, and a painting started from inside one runs at once
// instead of waiting for a pool thread that is already taken.
#include "platform/ToolkitThread.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ToolkitThread, RunsOnAPoolThreadAndWaitsForIt)
{
    QThread* ranOn = nullptr;
    bool finished = false;
    RunOnToolkitThread([&] {
        ranOn = QThread::currentThread();
        QThread::msleep(20);
        finished = true;
    });
    EXPECT_TRUE(finished);
    EXPECT_NE(ranOn, QThread::currentThread());
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(ranOn));
}

TEST(ToolkitThread, RethrowsWhatThePaintingThrew)
{
    EXPECT_THROW(RunOnToolkitThread([] { throw std::runtime_error("Cannot paint"); }), std::runtime_error);
    // The pool is left able to run the next painting.
    bool ran = false;
    RunOnToolkitThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ToolkitThread, APaintingInsideAPaintingRunsAtOnceWithOnePoolThread)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    RunOnToolkitThread([&] {
        outer = QThread::currentThread();
        RunOnToolkitThread([&] { inner = QThread::currentThread(); });
    });
    pool->setMaxThreadCount(threads);
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, outer);
}
