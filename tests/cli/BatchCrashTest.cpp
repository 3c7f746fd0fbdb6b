// A batch killed outright part-way (SIGKILL, as by the out-of-memory killer
// or a power cut of the program) leaves only complete images, each byte for
// byte what the whole run writes, and no temporary file once the batch runs
// again.
#include "support/RenderProcess.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QStringList Images(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
}

TEST(BatchCrash, AKilledBatchLeavesOnlyCompleteImagesAndItsRerunNoTemporaries)
{
    QTemporaryDir folder;
    QStringList lines;
    for (int n = 1; n <= 1500; ++n)
        lines << QStringLiteral("Badge %1").arg(n);
    WriteFile(folder.filePath("names.txt"), lines.join('\n').toUtf8());
    WriteFile(folder.filePath("badge.art"), "[font]\nSize=20\n[shadow]\nShadow=1\nShadowBlur=60\n");
    const auto arguments = [&](const QString& out) {
        return QStringList{folder.filePath("badge.art"), folder.filePath(out + "/{n}.png"), "--batch",
                           folder.filePath("names.txt"), "--auto-size", "--jobs", "4"};
    };
    ASSERT_TRUE(QDir().mkpath(folder.filePath("whole")) && QDir().mkpath(folder.filePath("killed")));
    ASSERT_EQ(RunRender(arguments("whole")).exitCode, 0);

    QProcess batch;
    batch.start(QStringLiteral(LETTRIVEX_RENDER_PATH), arguments("killed"));
    ASSERT_TRUE(batch.waitForStarted());
    // Killed once some images are in place, long before the last.
    for (QDeadlineTimer deadline(20000); Images(folder.filePath("killed")).size() < 50 && !deadline.hasExpired();)
        QThread::msleep(2);
    batch.kill();
    ASSERT_TRUE(batch.waitForFinished(20000));
    const QStringList left = Images(folder.filePath("killed"));
    EXPECT_LT(left.size(), 1500) << "the batch ended before it was killed";
    for (const QString& name : left) {
        const QByteArray bytes = ReadAll(folder.filePath("killed/" + name));
        EXPECT_FALSE(QImage::fromData(bytes).isNull()) << name.toStdString();
        EXPECT_TRUE(bytes == ReadAll(folder.filePath("whole/" + name))) << name.toStdString();
    }

    const RunResult rerun = RunRender(arguments("killed"));
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err.toStdString();
    EXPECT_EQ(EntriesWithSpecialFiles(folder.filePath("killed")), Entries(folder.filePath("whole")));
}

} // namespace
