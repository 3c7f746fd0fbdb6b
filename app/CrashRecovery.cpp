#include "app/CrashRecovery.h"

#include "app/DesignBindings.h"
#include "app/DesignHistory.h"
#include "app/MainForms.h"
#include "app/UserFiles.h"
#include "document/ProjectDesign.h"
#include "document/ProjectPictures.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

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

// The window's design as the recovery file keeps it. The file lies in a
// folder of its own, so a texture named relative to the project (as a
// hand-written project may name it) is written as the file it was read from:
// restored beside the recovery file, it would be lost.
TDesign RecoveredDesign(const TMainForm& form)
{
    TDesign design = DesignShown(form);
    if (!design.TexturePath.isEmpty() && QFileInfo(design.TexturePath).isRelative())
        design.TexturePath =
            QFileInfo(ProjectPicturePath(form.CurrentFile(), design.TexturePath)).absoluteFilePath();
    return design;
}

// Whether a session still running holds the lock. A lock that is a link or
// not a regular file is no running session's, and QLockFile, which reads the
// lock it finds, is kept away from it.
bool HeldByARunningSession(const QString& recoveryFile)
{
    if (!PlainFileProblem(LockOf(recoveryFile)).isEmpty())
        return false;
    QLockFile lock(LockOf(recoveryFile));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return true;
    lock.unlock();
    return false;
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
        if (!FLock) {
            const QString folderProblem = MakePrivateFolder(RecoveryFolder());
            if (!folderProblem.isEmpty())
                throw std::runtime_error(folderProblem.toStdString());
            const QString lockProblem = PlainFileProblem(LockOf(FFileName));
            if (!lockProblem.isEmpty())
                throw std::runtime_error("its lock file " + LockOf(FFileName).toStdString() + " is there and " +
                                         lockProblem.toStdString());
            FLock = std::make_unique<QLockFile>(LockOf(FFileName));
            FLock->setStaleLockTime(0); // stale only when its process is gone
            if (!FLock->tryLock(0))
                throw std::runtime_error("its lock is held by another process");
        }
        // A link in the folder is replaced by the file, never written through.
        const TRefuseLinkTargets noLinks;
        SaveProjectDesign(FFileName, RecoveredDesign(FForm));
        SaveFileAtomically(NoteOf(FFileName), FForm.CurrentFile().toUtf8());
    } catch (const std::exception& error) {
        if (!FWriteFailed)
            std::fprintf(stderr, "Lettrivex: cannot write the recovery file %s: %s\n", qPrintable(FFileName),
                         error.what());
        FWriteFailed = true;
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

QString TCrashRecovery::FolderProblem()
{
    return PrivateFolderProblem(RecoveryFolder());
}

QStringList TCrashRecovery::LeftBehind()
{
    if (!FolderProblem().isEmpty())
        return {};
    // Every kind of file, so that a link or a FIFO under a session's name is
    // found, and set aside, too.
    const QFileInfoList found = QDir(RecoveryFolder())
                                    .entryInfoList({QStringLiteral("session-*.art")}, QDir::Files | QDir::System,
                                                   QDir::Time); // newest first
    QStringList files;
    for (const QFileInfo& file : found)
        if (!HeldByARunningSession(file.absoluteFilePath()))
            files << file.absoluteFilePath();
    return files;
}

TLeftBehindSession TCrashRecovery::Inspect(const QString& recoveryFile)
{
    TLeftBehindSession session;
    session.File = recoveryFile;
    try {
        if (!ReadPrivateFile(recoveryFile, qint64(TIniFile::MaxFileSize)))
            session.Damage = QStringLiteral("Cannot read %1: it is gone").arg(recoveryFile);
    } catch (const std::exception& error) {
        session.Damage = QString::fromUtf8(error.what());
    }
    try {
        session.Project = QString::fromUtf8(ReadPrivateFile(NoteOf(recoveryFile), MaxNoteBytes).value_or(QByteArray()));
    } catch (const std::exception& error) {
        session.ProjectDamage = QString::fromUtf8(error.what());
    }
    return session;
}

// Checks no lock, so pass only files whose session has ended, such as those from LeftBehind.
void TCrashRecovery::Forget(const QString& recoveryFile)
{
    QFile::remove(recoveryFile);
    QFile::remove(NoteOf(recoveryFile));
    QFile::remove(LockOf(recoveryFile));
}

QString TCrashRecovery::SetAside(const QString& recoveryFile)
{
    QString keptAs;
    const QFileInfo file(recoveryFile);
    if (PlainFileProblem(recoveryFile).isEmpty() && file.exists()) {
        // A name the next start does not look for ("session-*.art").
        keptAs = file.dir().filePath(QStringLiteral("damaged-%1-%2")
                                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")),
                                              file.fileName()));
        if (!QFile::rename(recoveryFile, keptAs))
            keptAs.clear();
    }
    Forget(recoveryFile); // what was not kept: the design, if it could not be, and the others
    return keptAs;
}
