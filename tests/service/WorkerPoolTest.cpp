// The render service's worker pool with real worker processes: every answer
// goes to the request that asked for it while workers pass the time limit, are
// killed and are started again; a worker holds no descriptor of the service's
// and no file of a client's once it has ended; errors name pictures as the
// client does.
#include "support/ProcessState.h"
#include "support/TestFiles.h"
#include "service/WorkerPool.h"
#include "service/WorkerScratch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// A render of about a second even on a fast core: well past the time limits
// below, so it is always cut off.
const QByteArray kSlowProject = "[text]\nText=" + QByteArray(60, 'W') +
                                "\n[font]\nSize=200\n[effect]\nBlur=60\nNoise=50\nSpray=255\nAngle=30\n"
                                "[shadow]\nShadow=1\nShadowBlur=100\n";

TWorkerRequest SlowRequest()
{
    return {{QStringLiteral("--size=16000x5000")}, QStringLiteral(".bmp"), kSlowProject};
}

TWorkerRequest SizedRequest(QSize size)
{
    return {{QStringLiteral("--size=%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("--text=Hi")},
            QStringLiteral(".bmp"),
            {}};
}

TWorkerPoolSettings Settings(int workers, int timeoutMs, const QStringList& extra = {})
{
    return {QStringLiteral(LETTRIVEX_RENDER_PATH),
            QStringList{QStringLiteral("--render-worker"), QStringLiteral("--max-side=16384"),
                        QStringLiteral("--max-pixels=80000000")} +
                extra,
            workers, 64, timeoutMs};
}

// Waits, a bounded time, until the condition holds.
bool Eventually(const std::function<bool()>& condition)
{
    const auto until = TClock::now() + 30s;
    while (!condition()) {
        if (TClock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The pipes and sockets a process holds on descriptors 3 and up.
std::set<QString> PipesAndSockets(pid_t pid)
{
    std::set<QString> held;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.toInt() <= STDERR_FILENO)
            continue;
        char target[256];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(name)).constData(), target, sizeof target);
        const QString shown = QString::fromLatin1(target, length < 0 ? 0 : length);
        if (shown.startsWith(QLatin1String("pipe:")) || shown.startsWith(QLatin1String("socket:")))
            held.insert(shown);
    }
    return held;
}

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One drawing thread a worker: the slow render stays slow and the
        // machine's other work is left its cores.
        qputenv("LETTRIVEX_THREADS", "1");
        ASSERT_TRUE(QDir(folder.path()).mkpath("scratch"));
    }
    QTemporaryDir folder;
    QString Scratch() const { return folder.filePath("scratch"); }
};

TEST_F(WorkerPoolTest, EveryAnswerGoesToItsOwnRequestWhileWorkersAreCutOffAndKilled)
{
    TWorkerPool pool(Settings(3, 200), Scratch());
    // Each client asks for an image of its own size, so an answer meant for
    // another shows; its own image is rendered once before the trouble starts.
    constexpr int kClients = 4;
    std::vector<QByteArray> expected;
    for (int c = 0; c < kClients; ++c) {
        const TWorkerReply reply = pool.Render(SizedRequest(QSize(40 + 7 * c, 20 + 3 * c)));
        ASSERT_EQ(reply.Status, 200) << reply.Body.toStdString();
        ASSERT_EQ(QImage::fromData(reply.Body, "BMP").size(), QSize(40 + 7 * c, 20 + 3 * c));
        expected.push_back(reply.Body);
    }

    // Bounded in count and in time, whichever comes first.
    constexpr int kRequests = 4000;
    const auto until = TClock::now() + 20s;
    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    const auto going = [&] { return !done && sent < kRequests && TClock::now() < until; };
    std::atomic<int> foreign{0}, notImages{0}, own{0}, failed{0};
    std::vector<int> ownByClient(kClients, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            const TWorkerRequest request = SizedRequest(QSize(40 + 7 * c, 20 + 3 * c));
            while (going()) {
                ++sent;
                const TWorkerReply reply = pool.Render(request);
                if (reply.Status != 200) {
                    ++failed; // its worker was killed under it: a failure, never a wrong answer
                } else if (reply.Body == expected[c]) {
                    ++own;
                    ++ownByClient[c];
                } else if (QImage::fromData(reply.Body, "BMP").isNull()) {
                    ++notImages;
                } else {
                    ++foreign;
                }
            }
        });
    std::atomic<int> slowAnswered{0}, slowCutOff{0};
    threads.emplace_back([&] {
        while (going()) {
            const TWorkerReply reply = pool.Render(SlowRequest());
            if (reply.Status == 200)
                ++slowAnswered;
            if (reply.Status == 503)
                ++slowCutOff;
        }
    });
    std::atomic<int> killed{0};
    threads.emplace_back([&] {
        std::mt19937 pick(7);
        while (going()) {
            const std::vector<pid_t> pids = pool.WorkerPids();
            if (!pids.empty() && ::kill(pids[pick() % pids.size()], SIGKILL) == 0)
                ++killed;
            std::this_thread::sleep_for(100ms); // the slow render often reaches its time limit
        }
    });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(notImages, 0);
    EXPECT_EQ(slowAnswered, 0);
    // The trouble did happen, and every client was still served.
    EXPECT_GT(slowCutOff, 0);
    EXPECT_GT(killed, 0);
    for (int c = 0; c < kClients; ++c)
        EXPECT_GT(ownByClient[c], 0) << "client " << c;
    std::printf("%d requests: %d own images, %d failed; %d cut off, %d killed, %d restarts\n", int(sent), int(own),
                int(failed), int(slowCutOff), int(killed), pool.Restarts());

    // Afterwards every worker serves as before.
    for (int c = 0; c < kClients; ++c)
        EXPECT_TRUE(pool.Render(SizedRequest(QSize(40 + 7 * c, 20 + 3 * c))).Body == expected[c]);
}

TEST_F(WorkerPoolTest, AWorkerThatDiedWhileIdleIsReplacedAndTheRequestRendered)
{
    TWorkerPool pool(Settings(1, 10'000), Scratch());
    const std::vector<pid_t> before = pool.WorkerPids();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(::kill(before[0], SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] { return HasEnded(before[0]); }));

    const TWorkerReply reply = pool.Render(SizedRequest(QSize(50, 20)));
    EXPECT_EQ(reply.Status, 200) << reply.Body.toStdString();
    EXPECT_EQ(QImage::fromData(reply.Body, "BMP").size(), QSize(50, 20));
    EXPECT_EQ(pool.Restarts(), 1);
}

TEST_F(WorkerPoolTest, AWorkerStartedAgainOutlivesTheThreadWhoseRequestFailed)
{
    TWorkerPool pool(Settings(1, 300), Scratch());
    std::atomic<pid_t> requestThread{0};
    std::thread([&] {
        requestThread = ::gettid();
        EXPECT_EQ(pool.Render(SlowRequest()).Status, 503);
    }).join();
    // Gone entirely, with whatever its end brings about.
    ASSERT_TRUE(Eventually([&] { return !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(requestThread)); }));

    for (int round = 0; round < 3; ++round) {
        const TWorkerReply reply = pool.Render(SizedRequest(QSize(30, 30)));
        EXPECT_EQ(reply.Status, 200) << reply.Body.toStdString();
    }
    EXPECT_EQ(pool.Restarts(), 1); // the cut-off render's worker only
}

TEST_F(WorkerPoolTest, WorkersHoldNoPipeOrSocketOfTheService)
{
    // A client's connection as the service would hold it, open on exec as a
    // library may leave it.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(client, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback), 0);
    int loose[2];
    ASSERT_EQ(::pipe(loose), 0);

    TWorkerPool pool(Settings(2, 300), Scratch());
    struct stat socketInfo {};
    ASSERT_EQ(::fstat(client, &socketInfo), 0);
    const QString clientName = QStringLiteral("socket:[%1]").arg(socketInfo.st_ino);
    const auto check = [&](const char* when) {
        const std::set<QString> service = PipesAndSockets(::getpid());
        ASSERT_EQ(service.count(clientName), 1u);
        for (pid_t worker : pool.WorkerPids())
            for (const QString& held : PipesAndSockets(worker))
                EXPECT_EQ(service.count(held), 0u) << when << ": worker " << worker << " holds " << held.toStdString();
    };
    check("at start");
    // Workers started again (after a time-out and a kill) are started the same way.
    EXPECT_EQ(pool.Render(SlowRequest()).Status, 503);
    const pid_t victim = pool.WorkerPids().front();
    ::kill(victim, SIGKILL);
    ASSERT_TRUE(Eventually([&] { return HasEnded(victim); }));
    pool.Render(SizedRequest(QSize(20, 20)));
    ASSERT_TRUE(Eventually([&] { return pool.WorkerPids().size() == 2; }));
    EXPECT_GE(pool.Restarts(), 2);
    check("after restarts");
    ::close(client);
    ::close(loose[0]);
    ::close(loose[1]);
}

// Every file under folder, as "path: content".
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files << path + ": " + QString::fromUtf8(ReadAll(path));
    }
    return files;
}

TEST_F(WorkerPoolTest, NoWorkerLeavesAFileBehind)
{
    QString serviceFolder;
    {
        TWorkerPool pool(Settings(2, 300), Scratch());
        serviceFolder = pool.ScratchFolder();
        ASSERT_TRUE(serviceFolder.startsWith(Scratch() + "/" + kServiceScratchPrefix));

        const auto secret = [](const char* text) {
            return TWorkerRequest{{}, QStringLiteral(".png"), QByteArray("[text]\nText=") + text + "\n"};
        };
        EXPECT_EQ(pool.Render(secret("Answered")).Status, 200);
        TWorkerRequest slow = SlowRequest();
        slow.Project.replace("Text=W", "Text=CutOffW");
        EXPECT_EQ(pool.Render(slow).Status, 503);
        // A worker killed while rendering: its request fails, its files go.
        std::thread killer([&] {
            std::this_thread::sleep_for(50ms);
            for (pid_t pid : pool.WorkerPids())
                ::kill(pid, SIGKILL);
        });
        TWorkerRequest killedRequest = SlowRequest();
        killedRequest.Project.replace("Text=W", "Text=KilledW");
        const int status = pool.Render(killedRequest).Status;
        killer.join();
        EXPECT_NE(status, 200);
        ASSERT_TRUE(Eventually([&] { return pool.WorkerPids().size() == 2; }));

        // One empty folder for each running worker, and nothing else.
        EXPECT_EQ(Entries(serviceFolder).size(), 2u) << Entries(serviceFolder).join(", ").toStdString();
        EXPECT_EQ(FilesUnder(Scratch()).join("\n").toStdString(), "");
    }
    // Stopped: nothing is left at all.
    EXPECT_EQ(Entries(Scratch()).join(", ").toStdString(), "");
}

TEST(ServiceScratch, RemovesWhatStoppedServicesLeftAndNothingElse)
{
    QTemporaryDir folder;
    const QString parent = folder.filePath("tmp");
    ASSERT_TRUE(QDir(folder.path()).mkpath("tmp"));
    const auto make = [&](const QString& path, const QByteArray& content = "a client's text") {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        WriteFile(path, content);
    };
    const QString prefix = parent + "/" + kServiceScratchPrefix;
    make(prefix + "dead01/worker-3/request.art");           // a service killed outright
    make(prefix + "dead02/worker-1/sub/image.png.XXXX");     // deeper
    make(prefix + "live01/worker-1/request.art");           // a service still running
    ASSERT_TRUE(QDir().mkpath(prefix + "new001"));           // one being made
    make(folder.filePath("victim/keep.txt"));
    ASSERT_TRUE(QFile::link(folder.filePath("victim"), prefix + "link01"));
    make(folder.filePath("victim2/worker-1/keep.txt"));
    make(prefix + "dead03/request.art");
    ASSERT_TRUE(QFile::link(folder.filePath("victim2/worker-1"), prefix + "dead03/worker-1"));
    make(parent + "/other-program/worker-1/request.art");
    if (::geteuid() == 0) { // someone else's, with the same prefix
        make(prefix + "theirs/worker-1/request.art");
        ASSERT_EQ(::chown(QFile::encodeName(prefix + "theirs").constData(), 65534, 65534), 0);
    }

    const int live = ::open(QFile::encodeName(prefix + "live01").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
    {
        TServiceScratch scratch(parent);
        const QString own = QFileInfo(scratch.Path()).fileName();
        QStringList left = Entries(parent);
        left.removeOne(own);
        QStringList kept{QString(kServiceScratchPrefix) + "link01", QString(kServiceScratchPrefix) + "live01",
                         QString(kServiceScratchPrefix) + "new001", "other-program"};
        if (::geteuid() == 0)
            kept << QString(kServiceScratchPrefix) + "theirs";
        kept.sort();
        EXPECT_EQ(left.join(", ").toStdString(), kept.join(", ").toStdString());
        EXPECT_TRUE(QFileInfo::exists(folder.filePath("victim/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(folder.filePath("victim2/worker-1/keep.txt")));
        EXPECT_TRUE(QFileInfo::exists(prefix + "live01/worker-1/request.art"));

        // Its own folder is locked: a second service starting now keeps it.
        const QString worker = scratch.MakeWorkerFolder();
        ASSERT_FALSE(worker.isEmpty());
        make(worker + "/request.art");
        EXPECT_EQ(RemoveLeftoverScratch(parent), 0);
        EXPECT_TRUE(QFileInfo::exists(worker + "/request.art"));
    }
    ::close(live);
    // Once the running service has stopped, what it left goes too.
    EXPECT_EQ(RemoveLeftoverScratch(parent), 1);
    EXPECT_FALSE(QFileInfo::exists(prefix + "live01"));
}

TEST_F(WorkerPoolTest, ErrorsNamePicturesAsTheClientDoes)
{
    const QString pictures = folder.filePath("pictures");
    ASSERT_TRUE(QDir(folder.path()).mkpath("pictures/sub"));
    WriteFile(pictures + "/sub/broken.png", "not a picture at all");
    const QString resolved = QFileInfo(pictures + "/sub/broken.png").canonicalFilePath();
    TWorkerPool pool(Settings(1, 10'000, {"--pictures=" + pictures}), Scratch());

    struct Case {
        const char* name;
        TWorkerRequest request;
    };
    const Case cases[] = {
        {"texture", {{}, ".png", "[text]\nText=x\n[texture]\nTexture=1\nImage=sub/broken.png\n"}},
        {"texture by its full path", {{}, ".png", "[text]\nText=x\n[texture]\nTexture=1\nImage=" +
                                                      QFile::encodeName(resolved) + "\n"}},
        {"background picture", {{}, ".png", "[text]\nText=x\n[background]\nPicture=sub/broken.png\nMode=0\n"}},
        // The service passes a background parameter on by its resolved path.
        {"background parameter", {{"--background=" + resolved}, ".png", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TWorkerReply reply = pool.Render(c.request);
        const QString message = QString::fromUtf8(reply.Body);
        EXPECT_EQ(reply.Status, 400) << message.toStdString();
        EXPECT_TRUE(message.contains("sub/broken.png")) << message.toStdString();
        EXPECT_FALSE(message.contains(folder.path())) << message.toStdString();
        EXPECT_FALSE(message.contains(QFileInfo(folder.path()).canonicalFilePath())) << message.toStdString();
    }
}

} // namespace
