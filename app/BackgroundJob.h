// Long work off the window's thread: an export or a copy of a large image is
// drawn and encoded on a thread of its own while the window goes on
// answering. A progress box with Cancel shows over the window once the work
// has taken more than a moment; Cancel lets the window go on at once and
// throws the result away (the drawing cannot be stopped half-way, so the
// thread finishes it unseen; the work checks Cancelled before it writes
// anything, so a cancelled export writes no file).
//
// The work gets copies of everything it uses (a design is a plain value and
// the engine's render call needs no widget); `done` and `failed` run on the
// window's thread once the work has ended. The job is a child of the window:
// a window closed meanwhile waits for the thread before it goes.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QProgressDialog;
class QThread;
class QWidget;

class TBackgroundJob : public QObject {
    Q_OBJECT
public:
    // Runs on the job's thread; raises to fail (the message is shown).
    using TWork = std::function<void(const std::atomic_bool& cancelled)>;

    // Starts `work`; `what` is the progress box's text ("Saving banner.png").
    static TBackgroundJob* Start(QWidget& window, const QString& what, TWork work, std::function<void()> done,
                                 std::function<void(const QString&)> failed);
    ~TBackgroundJob() override;

    void Cancel();
    bool Cancelled() const { return FCancelled; }
    // Blocks until the work has ended and `done` or `failed` has run (for
    // tests and for closing the window); false when `milliseconds` passed first.
    bool Wait(int milliseconds);
    QProgressDialog* Progress() const { return FProgress; }

signals:
    void Finished();

private:
    TBackgroundJob(QWidget& window, TWork work);
    void Ended();

    TWork FWork;
    std::function<void()> FDone;
    std::function<void(const QString&)> FFailed;
    std::atomic_bool FCancelled{false};
    QString FError; // written by the thread before it ends, read after
    QThread* FThread = nullptr;
    QProgressDialog* FProgress = nullptr;
    bool FEnded = false;
};
