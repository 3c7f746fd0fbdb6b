// lettrivex-render --serve started for a test on a free loopback port, and
// stopped with SIGTERM, as systemd stops it. Only for test targets whose
// build defines LETTRIVEX_RENDER_PATH.
//
// The service is killed when the test process ends, however it ends: a
// service left running would hold the test runner's output open, and the
// runner would wait for it until its own time-out.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

class TRunningService {
public:
    explicit TRunningService(const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        FProcess.setProcessEnvironment(environment);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Started from the test's main thread, which lives as long as the test.
        FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcess.start(QStringLiteral(LETTRIVEX_RENDER_PATH), QStringList{"--serve", "127.0.0.1:0"} + arguments);
        QByteArray banner;
        while (!banner.contains('\n') && FProcess.waitForReadyRead(60000))
            banner += FProcess.readAllStandardOutput();
        const qsizetype at = banner.indexOf("http://127.0.0.1:");
        if (at >= 0)
            FPort = banner.mid(at + 17).split(' ').first().toInt();
    }
    ~TRunningService()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(30000))
            FProcess.kill();
    }
    TRunningService(const TRunningService&) = delete;
    TRunningService& operator=(const TRunningService&) = delete;

    int Port() const { return FPort; }
    QProcess& Process() { return FProcess; }

    // The service's own process, without its workers: the most memory it has
    // held resident (VmHWM), in KiB; -1 when it cannot be read.
    qint64 PeakResidentKiB() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(FProcess.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
        return -1;
    }

private:
    QProcess FProcess;
    int FPort = 0;
};
