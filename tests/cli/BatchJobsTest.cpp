// --jobs N: a batch drawn on several threads writes exactly the files of one
// drawn line after line (names, duplicate numbering, bytes), and a failure
// part-way ends it as it ends a one-job run: the same error, the images
// before the failing line in place, none after it.
#include "cli/BatchRender.h"
#include "cli/InOrderJobs.h"
#include "cli/RenderJob.h"
#include "cli/RenderOptions.h"
#include "platform/AtomicFile.h"
#include "platform/compat/Persistent.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <thread>

using ::testing::HasSubstr;

namespace {

// Spray and noise draw from the generator, so a line drawn from another
// line's generator would show.
const QByteArray kNoisyBadge = "[text]\nText=x\n[font]\nFont=Liberation Sans\nSize=28\n"
                               "[gradual]\nGradual=1\nStartColor=255\nEndColor=16711680\n"
                               "[shadow]\nShadow=1\nShadowBlur=60\nShadowAlpha=70\nOffsetX=2\nOffsetY=2\n"
                               "[effect]\nNoise=40\nSpray=3\n";

TEST(BatchJobs, EveryJobCountWritesTheFilesOfOneJob)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath("badge.art"), kNoisyBadge);
    // Repeated texts take -2, -3 in line order; the blank line keeps its number.
    WriteFile(folder.filePath("names.txt"),
              "Ada\nBo\nAda\n\nCy\nAda\nBo\nDee\nEve\nFay\nGus\nAda\nHal\nIda\nJo\nKit\nLu\n");
    QMap<QString, QByteArray> oneJob;
    for (const char* jobs : std::initializer_list<const char*>{"1", "2", "5", "16", nullptr}) {
        SCOPED_TRACE(jobs ? jobs : "default");
        const QString out = folder.filePath(QStringLiteral("out-%1").arg(jobs ? jobs : "default"));
        ASSERT_TRUE(QDir().mkpath(out));
        QStringList arguments{folder.filePath("badge.art"), out + "/{text}.png", "--batch",
                              folder.filePath("names.txt"), "--auto-size"};
        if (jobs)
            arguments << "--jobs" << jobs;
        const RunResult run = RunRender(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(run.err, QByteArray());
        const QMap<QString, QByteArray> files = FolderContents(out);
        if (oneJob.isEmpty()) {
            oneJob = files;
            EXPECT_EQ(oneJob.size(), 16);
            EXPECT_TRUE(oneJob.contains("Ada-4.png"));
        }
        EXPECT_EQ(files.keys(), oneJob.keys());
        EXPECT_TRUE(files == oneJob);
    }
}

// Refuses the write of two chosen files that exist already, but only once the
// batch has begun: the check before the first image lets them pass.
std::mutex gRefusedLock;
QMap<QString, int> gChecks;
QStringList gRefused;

int RefuseOnceBegun(const char* encodedPath)
{
    const QString path = QFile::decodeName(encodedPath);
    const std::lock_guard guard(gRefusedLock);
    return gRefused.contains(path) && ++gChecks[path] > 1 ? EACCES : 0;
}

TEST(BatchJobs, AFailurePartWayEndsTheBatchAsOneJobEndsIt)
{
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        QTemporaryDir folder;
        QStringList lines;
        for (int n = 1; n <= 24; ++n)
            lines << QStringLiteral("line %1").arg(n);
        WriteFile(folder.filePath("lines.txt"), lines.join('\n').toUtf8());
        // With several jobs line 9 may fail before line 5 does; line 5 comes first.
        WriteFile(folder.filePath("5.png"), "before");
        WriteFile(folder.filePath("9.png"), "before");
        {
            const std::lock_guard guard(gRefusedLock);
            gChecks.clear();
            gRefused = QStringList{folder.filePath("5.png"), folder.filePath("9.png")};
        }
        TRenderOptions options;
        options.BatchFile = folder.filePath("lines.txt");
        options.Output = folder.filePath("{n}.png");
        options.Size = QSize(60, 24);
        options.Jobs = jobs;
        SetAtomicWriteAccessCheck(&RefuseOnceBegun);
        try {
            RunRenderJob(options);
            ADD_FAILURE() << "no error";
        } catch (const EPlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr(folder.filePath("5.png").toStdString() + ": Permission denied"));
        }
        SetAtomicWriteAccessCheck(nullptr);
        EXPECT_EQ(Entries(folder.path()),
                  QStringList({"1.png", "2.png", "3.png", "4.png", "5.png", "9.png", "lines.txt"}));
        EXPECT_EQ(ReadAll(folder.filePath("5.png")), QByteArray("before"));
        EXPECT_EQ(ReadAll(folder.filePath("9.png")), QByteArray("before"));
    }
}

TEST(BatchJobs, ResultsAreTakenInOrderAndTheFirstFailureInOrderEndsTheRun)
{
    for (const int jobs : {1, 3, 8}) {
        SCOPED_TRACE(jobs);
        std::vector<std::size_t> taken;
        std::atomic<int> madeAfterFailure{0};
        const auto make = [&](std::size_t i) -> std::size_t {
            if (i == 40 || i == 45)
                throw std::runtime_error("item " + std::to_string(i));
            if (i > 45)
                ++madeAfterFailure;
            return i * i;
        };
        try {
            RunInOrder<std::size_t>(1000, jobs, make, [&](std::size_t i, std::size_t& result) {
                EXPECT_EQ(result, i * i);
                taken.push_back(i);
            });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "item 40");
        }
        ASSERT_EQ(taken.size(), 40u);
        for (std::size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i], i);
        // Threads run only a window ahead, so a failure spares the rest of the work.
        EXPECT_LT(madeAfterFailure.load(), 100);
    }
}

// What a drawing has to say comes out in entry order, and nothing of the
// entries after a failure, however the drawings overlap.
TEST(BatchJobs, NotesAreSaidInEntryOrderUpToTheFailure)
{
    QTemporaryDir folder;
    std::vector<TBatchEntry> entries;
    for (int n = 1; n <= 60; ++n)
        entries.push_back({n, QString::number(n), folder.filePath(QStringLiteral("%1.txt").arg(n)), "entry"});
    std::vector<const TBatchEntry*> all;
    for (const TBatchEntry& entry : entries)
        all.push_back(&entry);
    for (const int jobs : {1, 6}) {
        SCOPED_TRACE(jobs);
        QStringList said;
        const auto draw = [&](const TDesign& design, const TBatchEntry& entry) {
            if (entry.Number == 45)
                throw EPlatformError("entry 45 cannot be drawn");
            return TEntryImage{design.Text.toUtf8(), {"note of " + design.Text}};
        };
        const auto say = [&](const QString& note) { said << note; };
        const auto size = [](const TBatchEntry&) { return QSize(10, 10); };
        EXPECT_THROW(RenderBatch(all, jobs, TDesign{}, draw, size, say), EPlatformError);
        QStringList expected;
        for (int n = 1; n < 45; ++n)
            expected << QStringLiteral("note of %1").arg(n);
        EXPECT_EQ(said, expected);
        EXPECT_EQ(Entries(folder.path()).size(), 44);
        for (const QString& name : Entries(folder.path()))
            QFile::remove(folder.filePath(name));
    }
}

// Items whose costs together pass the budget are not made at once: here two
// large items never overlap, whatever the number of jobs.
TEST(BatchJobs, ItemsAreBegunOnlyWithinTheBudget)
{
    std::mutex lock;
    int large = 0;
    int mostLarge = 0;
    std::vector<std::size_t> taken;
    const auto isLarge = [](std::size_t i) { return i >= 10 && i < 30; };
    RunInOrder<std::size_t>(
        60, 8,
        [&](std::size_t i) {
            if (isLarge(i)) {
                const std::lock_guard guard(lock);
                mostLarge = std::max(mostLarge, ++large);
            }
            std::this_thread::yield();
            if (isLarge(i)) {
                const std::lock_guard guard(lock);
                --large;
            }
            return i;
        },
        [&](std::size_t i, std::size_t& result) {
            EXPECT_EQ(result, i);
            taken.push_back(i);
        },
        [&](std::size_t i) -> std::size_t { return isLarge(i) ? 600 : 1; }, 1000);
    EXPECT_EQ(taken.size(), 60u);
    EXPECT_EQ(mostLarge, 1);
}

TEST(BatchJobs, JobCountsOutsideTheRangeOrWithoutABatchAreRefused)
{
    EXPECT_EQ(ParseRenderArguments({"--batch", "n.txt", "{n}.png", "--jobs", "3"}).Jobs, 3);
    EXPECT_EQ(ParseRenderArguments({"--batch", "n.txt", "{n}.png", "--jobs=256"}).Jobs, 256);
    for (const char* bad : {"0", "257", "-1", "two", ""})
        EXPECT_THROW(ParseRenderArguments({"--batch", "n.txt", "{n}.png", "--jobs", bad}), TUsageError) << bad;
    EXPECT_THROW(ParseRenderArguments({"out.png", "--jobs", "2"}), TUsageError);
}

} // namespace
