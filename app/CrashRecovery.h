// Crash recovery: while the design has unsaved changes, each window writes it
// a few seconds after every change, as a project file (pictures referenced by
// path, a texture named relative to its project by the file it was read
// from), to a file of its own session in RecoveryFolder() (UserFiles.h),
// atomically, beside a lock that the session holds and a note of the
// project's own file. A clean end removes all three; a session that ends
// otherwise leaves them, and the next start offers to restore the design.
//
// A lock whose process is gone is stale (QLockFile), which is how files left
// behind are told from those of a session still running.
//
// The folder is private (UserFiles.h): while another user owns it or may
// write in it, nothing is written or read there. No file in it is written or
// read through a link, and only regular files of a bounded size are read, so
// whatever else stands in the folder cannot hang or end the program. A design
// that cannot be restored is set aside with the reason, so it is not offered
// again at every start.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QLockFile;
class TMainForm;

// What a session that did not end cleanly left, as the next start reads it.
struct TLeftBehindSession {
    QString File;          // its design, a project file
    QString Project;       // the project file the design came from; empty for an untitled one
    QString Damage;        // why the design cannot be restored; empty when it can
    QString ProjectDamage; // why the project's name cannot be read; empty when it can
};

class TCrashRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DelayMs = 3000;
    // A note holds one path; anything longer is not one of ours.
    static constexpr qint64 MaxNoteBytes = 64 * 1024;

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

    // Why crash recovery is off (the folder is not private); empty when it is on.
    static QString FolderProblem();
    // Design files of sessions that did not end cleanly, newest first; none
    // while FolderProblem() is not empty.
    static QStringList LeftBehind();
    // What a left-behind session holds: its design file checked (a regular
    // file, not a link, within the project reader's size) and its note read.
    static TLeftBehindSession Inspect(const QString& recoveryFile);
    // Removes a left-behind session's files.
    static void Forget(const QString& recoveryFile);
    // For a design that cannot be restored: a regular file is renamed so it
    // is no longer offered, anything else (a link, a FIFO) is removed, and
    // the session's other files go. Returns the name the design is kept
    // under, or an empty string when nothing was kept.
    static QString SetAside(const QString& recoveryFile);

private:
    TMainForm& FForm;
    QTimer FTimer;
    QString FFileName;
    std::unique_ptr<QLockFile> FLock;
    bool FWriteFailed = false;
};
