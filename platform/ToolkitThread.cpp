/*
 * Hands a painting to Qt's global pool and blocks the caller until it has run, carrying any
 * exception back.
 */
#include "platform/ToolkitThread.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <exception>

void RunOnToolkitThread(const std::function<void()>& paint)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    std::exception_ptr error;
    pool->start([&] {
        try {
            paint();
        } catch (...) {
            // Stored before release(), so the caller sees it once acquire() returns; it must not
            // escape into the pool's thread.
            error = std::current_exception();
        }
        done.release();
    });
    done.acquire();
    if (error)
        std::rethrow_exception(error);
}
