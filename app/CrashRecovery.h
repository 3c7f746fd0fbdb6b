// Crash recovery: while the design has unsaved changes, each window writes it
// a few seconds after every change, as a project file (pictures referenced by
// path), to a file of its own session in RecoveryFolder() (UserFiles.h),
// atomically, beside a lock that the session holds and a note of the
// project's own file. A clean end removes all three; a session that ends
// otherwise leaves them, and the next start offers to restore the design.
//
// A lock whose process is gone is stale (QLockFile), which is how files left
// behind are told from those of a session still running.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QLockFile;
class TMainForm;

class TCrashRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 3000;

    explicit TCrashRecovery(TMainForm& form);
    // A clean end: this session's files go.
    ~TCrashRecovery() override;

    // After a change: write within DelayMs.
    void ChangeSeen();
    // Writes the design now, or removes this session's files when it has
    // no unsaved changes. A failed write is reported once on standard error.
    void WriteNow();
    // Removes this session's files.
    void Discard();
    QString FileName() const { return FFileName; }

    // Design files of sessions that did not end cleanly, newest first.
    static QStringList LeftBehind();
    // The project file the design of a left-behind session came from; empty
    // for an untitled one.
    static QString ProjectOf(const QString& recoveryFile);
    // Removes a left-behind session's files.
    static void Forget(const QString& recoveryFile);

private:
    TMainForm& FForm;
    QTimer FTimer;
    QString FFileName;
    std::unique_ptr<QLockFile> FLock;
    bool FWriteFailed = false;
};
