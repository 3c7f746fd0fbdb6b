#include "app/BackgroundJob.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

#include <exception>

namespace {
// A quicker job shows no box at all.
constexpr int kProgressDelayMs = 400;
} // namespace

TBackgroundJob::TBackgroundJob(QWidget& window, TWork work) : QObject(&window), FWork(std::move(work)) {}

TBackgroundJob* TBackgroundJob::Start(QWidget& window, const QString& what, TWork work, std::function<void()> done,
                                      std::function<void(const QString&)> failed)
{
    auto* job = new TBackgroundJob(window, std::move(work));
    job->setObjectName(QStringLiteral("BackgroundJob"));
    job->FDone = std::move(done);
    job->FFailed = std::move(failed);

    // Busy, not a percentage: the drawing reports no progress of its own.
    job->FProgress = new QProgressDialog(what, QStringLiteral("Cancel"), 0, 0, &window);
    job->FProgress->setObjectName(QStringLiteral("BackgroundJobProgress"));
    job->FProgress->setWindowTitle(QCoreApplication::applicationName());
    job->FProgress->setWindowModality(Qt::WindowModal); // one change of the design at a time
    job->FProgress->setMinimumDuration(kProgressDelayMs);
    job->FProgress->setAutoClose(false);
    job->FProgress->setAutoReset(false);
    job->FProgress->setValue(0); // starts the delay before it shows
    connect(job->FProgress, &QProgressDialog::canceled, job, &TBackgroundJob::Cancel);

    job->FThread = QThread::create([job] {
        try {
            job->FWork(job->FCancelled);
        } catch (const std::exception& error) {
            job->FError = QString::fromUtf8(error.what());
        }
    });
    job->FThread->setObjectName(QStringLiteral("BackgroundJobThread"));
    connect(job->FThread, &QThread::finished, job, &TBackgroundJob::Ended);
    job->FThread->start();
    return job;
}

TBackgroundJob::~TBackgroundJob()
{
    if (FThread) {
        FCancelled = true;
        FThread->wait();
        delete FThread;
    }
}

void TBackgroundJob::Cancel()
{
    FCancelled = true;
    if (FProgress)
        FProgress->hide();
}

void TBackgroundJob::Ended()
{
    if (FEnded)
        return;
    FEnded = true;
    setObjectName(QString()); // no longer the job under way, though not deleted yet
    if (FProgress) {
        FProgress->hide();
        FProgress->deleteLater();
        FProgress = nullptr;
    }
    if (!FCancelled) {
        if (FError.isEmpty()) {
            if (FDone)
                FDone();
        } else if (FFailed) {
            FFailed(FError);
        }
    }
    emit Finished();
    deleteLater();
}

bool TBackgroundJob::Wait(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    if (!FThread->wait(deadline))
        return false;
    Ended(); // at once, not when the loop next delivers the thread's signal
    return true;
}
