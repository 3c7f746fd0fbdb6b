/*
 * Keeps a copy of unsaved work on disk and finds copies left by sessions that ended without
 * removing theirs. A reported change starts a one-shot timer; when it fires, the design is written
 * next to a lock and a note of the project's path, or the copy is removed if nothing is unsaved.
 * Holding the lock marks the files as this session's own, both for other processes and for the
 * cleanup here.
 */
#include "app/CrashRecovery.h"

#include "app/DesignHistory.h"
#include "app/MainForms.h"
#include "app/UserFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {
// Cuts the four characters of ".art", so session-7-0.art gives session-7-0.lock; the argument must
// end in that extension.
QString LockOf(const QString& recoveryFile)
{
    return recoveryFile.chopped(4) + QStringLiteral(".lock");
}

QString NoteOf(const QString& recoveryFile)
{
    return recoveryFile.chopped(4) + QStringLiteral(".path");
}

// session-<process>-<n>.art: several windows of one process (as in tests)
// each have their own.
QString NewSessionFile()
{
    static int windows = 0;
    return QDir(RecoveryFolder())
        .filePath(QStringLiteral("session-%1-%2.art").arg(QCoreApplication::applicationPid()).arg(windows++));
}
} // namespace

TCrashRecovery::TCrashRecovery(TMainForm& form)
    : QObject(&form)
    , FForm(form)
    , FFileName(NewSessionFile())
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TCrashRecovery::WriteNow);
}

TCrashRecovery::~TCrashRecovery()
{
    Discard();
}

// A running timer is not restarted, so steady editing cannot put off the write beyond one delay.
void TCrashRecovery::ChangeSeen()
{
    if (!FTimer.isActive())
        FTimer.start();
}

void TCrashRecovery::WriteNow()
{
    FTimer.stop();
    FForm.History().Record();
    if (FForm.History().Stack().isClean()) {
        Discard(); // the saved file holds it all
        return;
    }
    try {
        // Taken before the first write and then kept, so later writes skip this block.
        if (!FLock) {
            QDir().mkpath(RecoveryFolder());
            FLock = std::make_unique<QLockFile>(LockOf(FFileName));
            FLock->setStaleLockTime(0); // stale only when its process is gone
            if (!FLock->tryLock(0))
                throw std::runtime_error("its lock is held by another process");
        }
        FForm.SaveProject(FFileName);
        // The note is optional: failing to open it does not fail the write.
        QFile note(NoteOf(FFileName));
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
            note.write(FForm.CurrentFile().toUtf8());
    } catch (const std::exception& error) {
        if (!FWriteFailed)
            std::fprintf(stderr, "Lettrivex: cannot write the recovery file %s: %s\n", qPrintable(FFileName),
                         error.what());
        FWriteFailed = true;
        // With the lock dropped, the next write tries to take it again.
        FLock.reset();
    }
}

void TCrashRecovery::Discard()
{
    FTimer.stop();
    if (!FLock)
        return;
    // The files go while the lock is still held, so LeftBehind elsewhere cannot list them halfway
    // through.
    QFile::remove(FFileName);
    QFile::remove(NoteOf(FFileName));
    FLock.reset(); // unlocking removes the lock file
}

QStringList TCrashRecovery::LeftBehind()
{
    QDir folder(RecoveryFolder());
    QFileInfoList found =
        folder.entryInfoList({QStringLiteral("session-*.art")}, QDir::Files, QDir::Time); // newest first
    QStringList files;
    for (const QFileInfo& file : found) {
        QLockFile lock(LockOf(file.absoluteFilePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // a session that is still running
        // The lock was only a probe; the caller gets paths without any claim on them.
        lock.unlock();
        files << file.absoluteFilePath();
    }
    return files;
}

QString TCrashRecovery::ProjectOf(const QString& recoveryFile)
{
    // A note that cannot be opened and an empty one both give an empty string.
    QFile note(NoteOf(recoveryFile));
    return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
}

// Checks no lock, so pass only files whose session has ended, such as those from LeftBehind.
void TCrashRecovery::Forget(const QString& recoveryFile)
{
    QFile::remove(recoveryFile);
    QFile::remove(NoteOf(recoveryFile));
    QFile::remove(LockOf(recoveryFile));
}
