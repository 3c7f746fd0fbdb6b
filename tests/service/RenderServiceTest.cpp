// lettrivex-render --serve, started on a free loopback port and asked through
// a real HTTP client: its images are byte for byte those of lettrivex-render
// for the same request; every kind of refusal answers its status and one line
// of JSON, and the service answers the next request as before.
#include "support/FontFileFixture.h"
#include "support/ProcessState.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"
#include "service/ServiceRequest.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace {

const QString kProgram = QStringLiteral(LETTRIVEX_RENDER_PATH);

// One service process for a test; stopped with SIGTERM, as systemd stops it.
// A running service and one request to it.
class TServiceProcess : public TRunningService {
public:
    using TRunningService::TRunningService;

    httplib::Result Post(const std::string& query, const std::string& body = {})
    {
        httplib::Client client("127.0.0.1", Port());
        client.set_read_timeout(120, 0);
        return client.Post(("/render" + query).c_str(), body, "text/plain");
    }
};

class RenderServiceTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString Path(const QString& name) const { return folder.filePath(name); }

    // lettrivex-render's own image for the same request.
    QByteArray RenderedByCommandLine(const QStringList& arguments, const QString& output)
    {
        QProcess process;
        process.start(kProgram, arguments + QStringList{Path(output)});
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return ReadAll(Path(output));
    }

    QString MakePictureFolder()
    {
        EXPECT_TRUE(QDir(folder.path()).mkpath("pictures"));
        QImage tile(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                tile.setPixel(x, y, qRgb(x * 16, y * 16, (x ^ y) * 16));
        EXPECT_TRUE(tile.save(Path("pictures/tile.png")));
        EXPECT_TRUE(tile.save(Path("outside.png")));
        return Path("pictures");
    }
};

QByteArray TextureProject(const QString& image)
{
    return "[text]\nText=Woven\n[texture]\nTexture=1\nImage=" + image.toUtf8() + "\nStyle=1\n";
}

QString ErrorOf(const httplib::Result& result)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object().value("error").toString();
}

TEST_F(RenderServiceTest, ImagesAreTheCommandLinesByteForByte)
{
    const QString pictures = MakePictureFolder();
    TServiceProcess service({"--workers", "2", "--pictures", pictures});
    ASSERT_GT(service.Port(), 0);
    const QByteArray project = TextureProject(Path("pictures/tile.png"));
    WriteFile(Path("woven.art"), project);
    WriteFile(Path("behind.art"), "[text]\nText=Behind\n[background]\nPicture=" + Path("pictures/tile.png").toUtf8() +
                                      "\nMode=0\n");

    struct Case {
        const char* name;
        std::string query;
        QByteArray body;
        QStringList arguments;
        const char* output;
        const char* contentType;
    };
    const Case cases[] = {
        {"start-up design", "", {}, {}, "a.png", "image/png"},
        {"text and size", "?text=Hello%20there&size=320x90", {}, {"--text", "Hello there", "--size", "320x90"},
         "b.png", "image/png"},
        {"project with a picture", "?format=jpg", project, {Path("woven.art")}, "c.jpg", "image/jpeg"},
        {"alpha channel", "?format=png-alpha&text=A", project, {Path("woven.art"), "--alpha-channel", "--text", "A"},
         "d.png", "image/png"},
        {"gif", "?format=gif", {}, {}, "e.gif", "image/gif"},
        {"bmp, a relative picture path", "?format=bmp", TextureProject("tile.png"), {Path("woven.art")}, "f.bmp",
         "image/bmp"},
        {"fit, margin and scale", "?fit=1&margin=4&scale=2", {}, {"--fit", "--margin", "4", "--scale", "2"}, "g.png",
         "image/png"},
        {"background picture", "?background=tile.png&text=Back", {}, {"--background", Path("pictures/tile.png"),
         "--text", "Back"}, "h.png", "image/png"},
        {"project's background picture", "", "[text]\nText=Behind\n[background]\nPicture=tile.png\nMode=0\n",
         {Path("behind.art")}, "i.png", "image/png"},
        {"a style", "?style=gold&text=Gold", {}, {"--style", "gold", "--text", "Gold"}, "j.png", "image/png"},
        {"lossy webp", "?format=webp&quality=70", {}, {"--quality", "70"}, "k.webp", "image/webp"},
        {"svg", "?format=svg&text=Outlines", {}, {"--text", "Outlines"}, "l.svg", "image/svg+xml"},
        {"pdf at 300 dpi, outlines only", "?format=pdf&dpi=300&outlines-only", {}, {"--dpi", "300", "--outlines-only"},
         "m.pdf", "application/pdf"},
        {"animated gif", "?format=gif&frames=4&fps=8&loop&animate=angle%3D0..30&animate=typing", {},
         {"--frames", "4", "--fps", "8", "--loop", "--animate", "angle=0..30", "--animate", "typing"}, "n.gif",
         "image/gif"},
        {"lines on an arc, shrunk into a size", "?text=Grand%20Opening%0AWeekend%20Sale&path=arc&path-side=both"
         "&size=300x200&shrink-to-fit",
         {}, {"--text", "Grand Opening\nWeekend Sale", "--path", "arc", "--path-side", "both", "--size", "300x200",
              "--shrink-to-fit"},
         "o.png", "image/png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray expected = RenderedByCommandLine(c.arguments, c.output);
        ASSERT_FALSE(expected.isEmpty());
        // Twice: the same request gives the same bytes and the same tag, whatever
        // the worker rendered before.
        std::string firstTag;
        for (int round = 0; round < 2; ++round) {
            const auto result = service.Post(c.query, c.body.toStdString());
            ASSERT_TRUE(result);
            ASSERT_EQ(result->status, 200) << result->body;
            EXPECT_EQ(result->get_header_value("Content-Type"), c.contentType);
            EXPECT_TRUE(QByteArray::fromStdString(result->body) == expected);
            const std::string tag = result->get_header_value("ETag");
            EXPECT_FALSE(tag.empty());
            if (round == 0)
                firstTag = tag;
            else
                EXPECT_EQ(tag, firstTag);
        }
        // A cache holding the image asks again with its tag: nothing to send.
        httplib::Client client("127.0.0.1", service.Port());
        const auto cached = client.Post(("/render" + c.query).c_str(), {{"If-None-Match", firstTag}},
                                        c.body.toStdString(), "text/plain");
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->status, 304);
        EXPECT_TRUE(cached->body.empty());
    }

    httplib::Client client("127.0.0.1", service.Port());
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto styles = client.Get("/styles");
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->status, 200);
    EXPECT_NE(styles->body.find("gold\n"), std::string::npos);
}

TEST_F(RenderServiceTest, EveryRefusalAnswersItsStatusAndTheNextRequestSucceeds)
{
    const QString pictures = MakePictureFolder();
    ASSERT_TRUE(QFile::link(Path("outside.png"), Path("pictures/link-out.png")));
    TServiceProcess service({"--workers", "2", "--pictures", pictures});
    ASSERT_GT(service.Port(), 0);

    struct Case {
        const char* name;
        std::string query;
        std::string body;
        int status;
        const char* saying; // a word the message holds
    };
    const Case cases[] = {
        {"not a project", "", "just some words", 400, "not a Lettrivex project"},
        {"unknown format", "?format=tiff", "", 400, "tiff"},
        {"unknown style", "?style=no-such-style", "", 400, "no-such-style"},
        {"unknown parameter", "?colour=red", "", 400, "colour"},
        {"malformed size", "?size=12x", "", 400, "size"},
        {"too wide", "?size=16385x10", "", 413, "limit"},
        {"too many pixels", "?size=10000x5000", "", 413, "megapixels"},
        {"project's own size over the area", "", "[text]\nText=x\n[image]\nSizeMode=2\nWidth=2000\nHeight=1500\nScale=4\n",
         413, "limit"},
        {"body too large", "", std::string((1 << 20) + 1, 'x'), 413, "limit"},
        {"animation over the area", "?format=webp&frames=1000&size=400x200", "", 413, "pixels in all"},
        {"animation in a PNG", "?frames=4", "", 400, ".gif or .webp"},
        {"loop is a switch", "?format=gif&loop=2", "", 400, "loop is a switch"},
        {"picture outside", "", TextureProject(Path("outside.png")).toStdString(), 400, "pictures folder"},
        {"climbing out", "", TextureProject("../outside.png").toStdString(), 400, "pictures folder"},
        {"link pointing out", "", TextureProject(Path("pictures/link-out.png")).toStdString(), 400,
         "pictures folder"},
        {"missing picture", "", TextureProject(Path("pictures/none.png")).toStdString(), 400, "pictures folder"},
        {"background picture outside", "", "[text]\nText=x\n[background]\nPicture=" + Path("outside.png").toStdString(),
         400, "pictures folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = service.Post(c.query, c.body);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, c.status);
        EXPECT_EQ(refused->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(std::count(refused->body.begin(), refused->body.end(), '\n'), 1);
        EXPECT_TRUE(ErrorOf(refused).contains(c.saying)) << refused->body;

        const auto next = service.Post("?text=ok");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
    }
}

TEST_F(RenderServiceTest, WithoutAPictureFolderNoPictureIsRead)
{
    MakePictureFolder();
    TServiceProcess service({"--workers", "1"});
    const auto refused = service.Post("", TextureProject(Path("pictures/tile.png")).toStdString());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(ErrorOf(refused).contains("--pictures")) << refused->body;
}

TEST_F(RenderServiceTest, ARenderPastTheTimeLimitIsCutOffAndTheWorkerReplaced)
{
    TServiceProcess service({"--workers", "2", "--render-timeout", "0.5", "--max-megapixels", "80"});
    ASSERT_GT(service.Port(), 0);
    // A long, turned text full of ink at 200 pt with every costly effect, the
    // widest spray above all (a pixel at a time, in order), on a large image:
    // nearly 2 s on one core, well over the limit however the engine skips
    // empty space.
    const std::string slow = "[text]\nText=" + std::string(60, 'W') +
                             "\n[font]\nSize=200\n[effect]\nBlur=60\nNoise=50\nSpray=255\nAngle=30\n"
                             "[shadow]\nShadow=1\nShadowBlur=100\n";
    std::optional<httplib::Result> late;
    std::thread slowClient([&] { late.emplace(service.Post("?size=16000x5000", slow)); });
    // Meanwhile the other worker serves as usual.
    const auto beside = service.Post("?size=60x20");
    slowClient.join();
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->status, 200) << beside->body;
    ASSERT_TRUE(late && *late);
    EXPECT_EQ((*late)->status, 503);
    EXPECT_TRUE(ErrorOf(*late).contains("time limit")) << (*late)->body;

    const auto next = service.Post("?size=60x20&format=bmp");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200) << next->body;
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(next->body)).size(), QSize(60, 20));
}

// Waits, a bounded time, until the condition holds.
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(RenderServiceTest, EveryClientGetsItsOwnImageWhileWorkersAreCutOffAndKilled)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LETTRIVEX_THREADS", "1"); // the slow render stays slow, the machine's cores free
    TServiceProcess service({"--workers", "3", "--render-timeout", "0.2", "--max-megapixels", "80"}, environment);
    ASSERT_GT(service.Port(), 0);
    const pid_t servicePid = pid_t(service.Process().processId());
    const std::string slow = "[text]\nText=" + std::string(60, 'W') +
                             "\n[font]\nSize=200\n[effect]\nBlur=60\nNoise=50\nSpray=255\nAngle=30\n"
                             "[shadow]\nShadow=1\nShadowBlur=100\n";
    // Each client asks for an image of its own size; its image, asked for
    // before the trouble starts, shows any answer meant for another.
    constexpr int kClients = 4;
    const auto query = [](int c) { return "?format=bmp&text=Hi&size=" + std::to_string(40 + 7 * c) + "x" + std::to_string(20 + 3 * c); };
    std::vector<std::string> expected;
    for (int c = 0; c < kClients; ++c) {
        const auto result = service.Post(query(c));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        expected.push_back(result->body);
    }

    // Bounded in count and in time, whichever comes first.
    constexpr int kRequests = 2500;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::atomic<int> sent{0};
    const auto going = [&] { return sent < kRequests && std::chrono::steady_clock::now() < until; };
    std::atomic<int> foreign{0}, notImages{0}, own{0}, failed{0}, slowAnswered{0}, slowCutOff{0}, killed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", service.Port());
            client.set_read_timeout(60, 0);
            while (going()) {
                ++sent;
                const auto result = client.Post(("/render" + query(c)).c_str(), "", "text/plain");
                if (!result || result->status != 200)
                    ++failed; // its worker was killed under it: a failure, never a wrong answer
                else if (result->body == expected[c])
                    ++own;
                else if (QImage::fromData(QByteArray::fromStdString(result->body), "BMP").isNull())
                    ++notImages;
                else
                    ++foreign;
            }
        });
    threads.emplace_back([&] {
        httplib::Client client("127.0.0.1", service.Port());
        client.set_read_timeout(60, 0);
        while (going()) {
            const auto result = client.Post("/render?format=bmp&size=16000x5000", slow, "text/plain");
            if (result && result->status == 200)
                ++slowAnswered;
            if (result && result->status == 503)
                ++slowCutOff;
        }
    });
    threads.emplace_back([&] {
        std::mt19937 pick(11);
        while (going()) {
            const std::vector<pid_t> workers = ChildrenOf(servicePid);
            if (!workers.empty() && ::kill(workers[pick() % workers.size()], SIGKILL) == 0)
                ++killed;
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the slow render often reaches its time limit
        }
    });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(notImages, 0);
    EXPECT_EQ(slowAnswered, 0);
    EXPECT_GT(slowCutOff, 0);
    EXPECT_GT(killed, 0);
    EXPECT_GT(own, kClients);
    std::printf("%d requests: %d own images, %d failed; %d cut off, %d killed\n", int(sent), int(own), int(failed),
                int(slowCutOff), int(killed));
    for (int c = 0; c < kClients; ++c) {
        const auto after = service.Post(query(c));
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->body == expected[c]);
    }
}

TEST_F(RenderServiceTest, AServiceKilledOutrightTakesItsWorkersAndTheNextClearsWhatItLeft)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath("tmp"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", Path("tmp"));
    std::vector<pid_t> workers;
    {
        TServiceProcess killed({"--workers", "2"}, environment);
        ASSERT_GT(killed.Port(), 0);
        ASSERT_TRUE(killed.Post("?text=Left"));
        workers = ChildrenOf(pid_t(killed.Process().processId()));
        ASSERT_EQ(workers.size(), 2u);
        killed.Process().kill();
        ASSERT_TRUE(killed.Process().waitForFinished(30000));
    }
    for (pid_t worker : workers)
        EXPECT_TRUE(Eventually([&] { return HasEnded(worker); })) << "worker " << worker << " outlived its service";
    // The service's scratch folders (Qt keeps a folder of its own there too).
    const auto scratch = [&] { return Entries(Path("tmp")).filter(QRegularExpression("^lettrivex-service-")); };
    const QStringList left = scratch();
    ASSERT_EQ(left.size(), 1) << Entries(Path("tmp")).join(", ").toStdString();
    ASSERT_FALSE(Entries(Path("tmp/") + left.first()).isEmpty());

    TServiceProcess next({"--workers", "1"}, environment);
    ASSERT_GT(next.Port(), 0);
    const QStringList now = scratch();
    ASSERT_EQ(now.size(), 1) << now.join(", ").toStdString();
    EXPECT_NE(now.first(), left.first());
}

TEST_F(RenderServiceTest, StopsCleanlyOnSigterm)
{
    auto service = std::make_unique<TServiceProcess>(QStringList{"--workers", "2"});
    ASSERT_GT(service->Port(), 0);
    service->Process().terminate();
    ASSERT_TRUE(service->Process().waitForFinished(30000));
    EXPECT_EQ(service->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service->Process().exitCode(), 0);
}

TEST(ServiceRequest, QueryBecomesOptionArgumentsThatCannotBeFileNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("pictures"));
    WriteFile(folder.filePath("pictures/back.png"), "not read here");
    const TPictureFolder pictures(folder.filePath("pictures"));
    const QString back = QFileInfo(folder.filePath("pictures/back.png")).canonicalFilePath();
    const TServiceLimits limits;
    const TServiceJob job = BuildServiceJob({{"text", "--batch=/etc/passwd"},
                                             {"format", "gif"},
                                             {"size", "40x30"},
                                             {"fit", "0"},
                                             {"scale", "2"},
                                             {"background", "back.png"}},
                                            {}, limits, pictures);
    EXPECT_EQ(job.Request.Arguments,
              QStringList({"--text=--batch=/etc/passwd", "--size=40x30", "--scale=2", "--background=" + back}));
    EXPECT_EQ(job.Request.Extension, ".gif");
    EXPECT_STREQ(job.ContentType, "image/gif");
    EXPECT_EQ(BuildServiceJob({{"fit", ""}}, {}, limits, pictures).Request.Arguments, QStringList({"--fit"}));
    // The depth effects' options pass on as one argument each.
    EXPECT_EQ(BuildServiceJob({{"bevel", "6"}, {"bevel-style", "--emboss"}}, {}, limits, pictures).Request.Arguments,
              QStringList({"--bevel=6", "--bevel-style=--emboss"}));
    // Lines, paths, warps and fitting take the command line's names.
    EXPECT_EQ(BuildServiceJob({{"path", "arc"}, {"path-side", "both"}, {"warp-amount", "-20"}, {"wrap", "1"},
                               {"shrink-to-fit", ""}, {"align", "right"}},
                              {}, limits, pictures)
                  .Request.Arguments,
              QStringList({"--path=arc", "--path-side=both", "--warp-amount=-20", "--wrap", "--shrink-to-fit",
                           "--align=right"}));
    EXPECT_EQ(BuildServiceJob({{"gradient-radial", "0"}, {"gradient", "#FF0000@0,#00FF00@100"}}, {}, limits, pictures)
                  .Request.Arguments,
              QStringList({"--gradient=#FF0000@0,#00FF00@100"}));

    struct Refused {
        const char* name;
        std::vector<std::pair<QString, QString>> query;
        int status;
    };
    const Refused refused[] = {
        {"unknown format", {{"format", "tiff"}}, 400},
        {"fit with a value", {{"fit", "wide"}}, 400},
        {"wrap with a value", {{"wrap", "wide"}}, 400},
        {"radial with a value", {{"gradient-radial", "round"}}, 400},
        {"background outside", {{"background", "/etc/passwd"}}, 400},
        {"background climbing out", {{"background", "../pictures/../x.png"}}, 400},
        {"scaled past a side", {{"size", "4000x100"}, {"scale", "5"}}, 413},
        {"scaled past the area", {{"scale", "4"}, {"size", "2000x1500"}}, 413},
    };
    for (const Refused& r : refused) {
        try {
            BuildServiceJob(r.query, {}, limits, pictures);
            ADD_FAILURE() << r.name << " was taken";
        } catch (const TServiceRefusal& refusal) {
            EXPECT_EQ(refusal.Status, r.status) << r.name;
        }
    }
}

} // namespace

TEST_F(RenderServiceTest, FontFilesAreReadOnlyFromTheFontsFolder)
{
    const QString font = CopyTestFont(Path("fonts/face.ttf"));
    CopyTestFont(Path("outside.ttf"));
    ASSERT_TRUE(QFile::link(Path("outside.ttf"), Path("fonts/link-out.ttf")));
    const auto project = [](const QString& file) {
        return ("[text]\nText=Serif\n[fontfile]\nFile=" + file.toUtf8() + "\n").toStdString();
    };
    WriteFile(Path("serif.art"), QByteArray::fromStdString(project(font)));
    const QByteArray expected = RenderedByCommandLine({Path("serif.art")}, "serif.png");

    TServiceProcess service({"--workers", "1", "--fonts", Path("fonts")});
    ASSERT_GT(service.Port(), 0);
    for (const QString& inside : {font, QStringLiteral("face.ttf")}) {
        const auto drawn = service.Post("", project(inside));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->status, 200);
        EXPECT_EQ(QByteArray::fromStdString(drawn->body), expected) << inside.toStdString();
    }
    for (const QString& outside : {Path("outside.ttf"), QStringLiteral("../outside.ttf"), Path("fonts/link-out.ttf"),
                                   Path("fonts/none.ttf")}) {
        const auto refused = service.Post("", project(outside));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400);
        EXPECT_TRUE(ErrorOf(refused).contains("not a file inside the fonts folder")) << refused->body;
    }

    TServiceProcess withoutFonts({"--workers", "1"});
    const auto refused = withoutFonts.Post("", project(font));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(ErrorOf(refused).contains("--fonts")) << refused->body;
}
