// --shard K/N: shards 1/N ... N/N of a batch together write exactly the files
// of one whole run, names and bytes, even where duplicate texts take suffixes
// across shards.
#include "cli/BatchShard.h"
#include "cli/RenderOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int Render(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(LETTRIVEX_RENDER_PATH), arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitCode();
}

QMap<QString, QByteArray> Files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return files;
}

TEST(BatchShard, ThreeShardsWriteTheWholeRunsFiles)
{
    QTemporaryDir folder;
    const QString lines = folder.filePath("lines.txt");
    {
        QFile f(lines);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Repeated texts land in different shards; the blank line still counts.
        f.write("alpha\nbeta\nalpha\n\ngamma\nalpha\nbeta\ndelta\n");
    }
    ASSERT_TRUE(QDir(folder.path()).mkpath("whole"));
    ASSERT_EQ(Render({"--batch", lines, folder.filePath("whole/{text}.png"), "--size", "90x40"}), 0);
    ASSERT_TRUE(QDir(folder.path()).mkpath("shards"));
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(Render({"--batch", lines, folder.filePath("shards/{text}.png"), "--size", "90x40", "--shard", shard}),
                  0);
    const auto whole = Files(folder.filePath("whole"));
    EXPECT_EQ(whole.size(), 7);
    EXPECT_EQ(whole.keys(), Files(folder.filePath("shards")).keys());
    EXPECT_TRUE(whole == Files(folder.filePath("shards")));

    // One shard alone writes only its own lines: 2/3 takes lines 2, 5 and 8.
    ASSERT_TRUE(QDir(folder.path()).mkpath("second"));
    ASSERT_EQ(Render({"--batch", lines, folder.filePath("second/{n}-{text}.png"), "--size", "90x40", "--shard=2/3"}), 0);
    EXPECT_EQ(Files(folder.filePath("second")).keys(), QStringList({"2-beta.png", "5-gamma.png", "8-delta.png"}));
}

TEST(BatchShard, ShardArgumentsThatCannotSplitABatchAreRefused)
{
    EXPECT_EQ(ParseBatchShard("3/4").Index, 3);
    for (const char* bad : {"0/3", "4/3", "1/0", "3", "a/b", "-1/3", "1/3/5"})
        EXPECT_THROW(ParseBatchShard(bad), TUsageError) << bad;
    EXPECT_THROW(ParseRenderArguments({"out.png", "--shard", "1/2"}), TUsageError); // without --batch
}

} // namespace
