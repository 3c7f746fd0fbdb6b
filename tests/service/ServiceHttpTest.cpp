// lettrivex-render --serve against the clients a browser or a library would
// not be: bodies and heads past every limit, hundreds of slow connections,
// slow readers of large answers, pipelined requests, doubtful framing. The
// service answers each as its limits say, and every other client as usual.
#include "support/RawHttp.h"
#include "support/ServiceProcess.h"
#include "service/EntityTag.h"
#include "service/HttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QByteArray Post(const QByteArray& query, const QByteArray& body = {}, const QByteArray& headers = {})
{
    return "POST /render" + query + " HTTP/1.1\r\nHost: test\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

const QByteArray kHealthCheck = "GET /healthz HTTP/1.1\r\nHost: test\r\n\r\n";

// One request on a connection of its own, and its answer.
std::optional<TRawAnswer> Ask(int port, const QByteArray& request, const char* from = "127.0.0.1")
{
    TRawConnection connection(port, from);
    if (!connection.Send(request))
        return std::nullopt;
    return connection.ReadAnswer();
}

QSize ImageSize(const TRawAnswer& answer) { return QImage::fromData(answer.Body).size(); }

// A render that takes a second or more on one core, whatever the engine skips.
const QByteArray kSlowProject = "[text]\nText=" + QByteArray(60, 'W') +
                                "\n[font]\nSize=200\n[effect]\nBlur=60\nNoise=50\nSpray=255\nAngle=30\n"
                                "[shadow]\nShadow=1\nShadowBlur=100\n";

// What keeps a browser from running, framing or sniffing an answer: every
// answer carries it, the server's own refusals before any route included.
void ExpectSafetyHeaders(const TRawAnswer& answer)
{
    EXPECT_EQ(answer.Header("Content-Security-Policy"),
              "default-src 'self'; img-src 'self' blob:; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    EXPECT_EQ(answer.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(answer.Header("X-Frame-Options"), "DENY");
    EXPECT_EQ(answer.Header("Referrer-Policy"), "no-referrer");
}

TEST(ServiceHttp, TheServersOwnRefusalsCarryTheSafetyHeaders)
{
    TRunningService service({"--workers", "1", "--max-body", "65536"});
    ASSERT_GT(service.Port(), 0);
    QByteArray manyLines;
    for (int i = 0; i < 101; ++i)
        manyLines += "X-Line-" + QByteArray::number(i) + ": v\r\n";
    const QByteArray chunk = QByteArray::number(32 * 1024, 16) + "\r\n" + QByteArray(32 * 1024, 'x') + "\r\n";
    struct Case {
        const char* name;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"a length over the limit", "POST /render HTTP/1.1\r\nHost: test\r\nContent-Length: 1000000\r\n\r\n", 413},
        {"chunks past the limit",
         "POST /render HTTP/1.1\r\nHost: test\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + chunk + chunk, 413},
        {"a long address", "GET /" + QByteArray(kMaxTargetBytes + 1, 'a') + " HTTP/1.1\r\nHost: test\r\n\r\n", 414},
        {"too many header lines", "GET /healthz HTTP/1.1\r\nHost: test\r\n" + manyLines + "\r\n", 431},
        {"lengths that differ",
         "POST /render HTTP/1.1\r\nHost: test\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Ask(service.Port(), c.request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, c.status);
        ExpectSafetyHeaders(*answer);
    }
}

TEST(ServiceHttp, BodiesOverTheLimitAreRefusedAsTheyArriveInEveryFraming)
{
    TRunningService service({"--workers", "1", "--max-body", "1048576"});
    ASSERT_GT(service.Port(), 0);
    const qint64 peakBefore = service.PeakResidentKiB();

    // Chunks announce no length: 413 once past the limit, before the body's
    // end, which never comes here.
    {
        TRawConnection connection(service.Port());
        ASSERT_TRUE(connection.Send("POST /render HTTP/1.1\r\nHost: test\r\nTransfer-Encoding: chunked\r\n\r\n"));
        const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
        for (int i = 0; i < 24 && connection.Send(chunk); ++i) { // 1.5 MiB at most
        }
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 413);
        EXPECT_TRUE(answer->Error().contains("1048576")) << answer->Body.toStdString();
        EXPECT_TRUE(connection.ClosedWithin(30000));
    }
    // A length over the limit: 413 before any of the body.
    {
        TRawConnection connection(service.Port());
        ASSERT_TRUE(connection.Send("POST /render HTTP/1.1\r\nHost: test\r\nContent-Length: 2097152\r\n\r\n"));
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 413);
    }
    // A length over the limit and the whole body sent before the answer is
    // read, as most clients do: the answer still arrives, since the body is
    // read and dropped rather than reset by an early close.
    {
        TRawConnection connection(service.Port());
        const QByteArray body(4 << 20, 'x');
        ASSERT_TRUE(connection.Send("POST /render HTTP/1.1\r\nHost: test\r\nContent-Length: " +
                                    QByteArray::number(body.size()) + "\r\n\r\n" + body));
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 413);
    }
    // 32 MiB of chunks sent whole: read and dropped, never held.
    {
        TRawConnection connection(service.Port());
        ASSERT_TRUE(connection.Send("POST /render HTTP/1.1\r\nHost: test\r\nTransfer-Encoding: chunked\r\n\r\n"));
        const QByteArray chunk = QByteArray::number(1 << 20, 16) + "\r\n" + QByteArray(1 << 20, 'x') + "\r\n";
        for (int i = 0; i < 32 && connection.Send(chunk); ++i) {
        }
        connection.Send("0\r\n\r\n");
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 413);
    }
    EXPECT_LT(service.PeakResidentKiB() - peakBefore, 16 * 1024) << "KiB more at the peak";

    const auto next = Ask(service.Port(), Post("?size=40x20&format=bmp"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Status, 200);
}

TEST(ServiceHttp, HeadsOverTheLimitAreRefusedWith431)
{
    TRunningService service({"--workers", "1"});
    ASSERT_GT(service.Port(), 0);
    const qint64 peakBefore = service.PeakResidentKiB();
    const auto lines = [](int count, int valueSize) {
        QByteArray head;
        for (int i = 0; i < count; ++i)
            head += "X-Line-" + QByteArray::number(i) + ": " + QByteArray(valueSize, 'v') + "\r\n";
        return head;
    };
    struct Case {
        const char* name;
        QByteArray headers;
        bool serviceMessage; // the service's JSON line (else the HTTP library's own page)
    };
    const Case cases[] = {
        {"101 header lines", lines(101, 1), true},
        {"one line of 20000 bytes", lines(1, 20000), true},
        {"400000 header lines", lines(400000, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRawConnection connection(service.Port());
        connection.Send("GET /healthz HTTP/1.1\r\nHost: test\r\n" + c.headers + "\r\n"); // may be cut short
        const auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 431);
        if (c.serviceMessage) {
            EXPECT_TRUE(answer->Error().contains("header lines")) << answer->Body.toStdString();
        }
    }
    EXPECT_LT(service.PeakResidentKiB() - peakBefore, 16 * 1024) << "KiB more at the peak";

    // Up to the limits, a head is taken.
    const auto fine = Ask(service.Port(), "GET /healthz HTTP/1.1\r\nHost: test\r\n" + lines(90, 100) + "\r\n");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->Status, 200);
}

TEST(ServiceHttp, SlowClientsNeitherStopHealthChecksNorOtherClientsAndAreCutAtTheirDeadline)
{
    TRunningService service({"--workers", "1", "--queue", "2", "--request-timeout", "3"});
    ASSERT_GT(service.Port(), 0);

    // 300 connections from 50 addresses, each sending a header line twice a
    // second and never ending its head: never silent, so only the deadline
    // for the whole head can close them.
    std::vector<std::unique_ptr<TRawConnection>> slow;
    for (int i = 0; i < 300; ++i) {
        const QByteArray from = "127.0.0." + QByteArray::number(2 + i / 6);
        slow.push_back(std::make_unique<TRawConnection>(service.Port(), from.constData()));
        ASSERT_TRUE(slow.back()->Connected());
        ASSERT_TRUE(slow.back()->Send("POST /render HTTP/1.1\r\nHost: test\r\n"));
    }
    std::atomic<bool> allClosed{false};
    std::thread trickle([&] {
        for (int round = 0; round < 120 && !allClosed; ++round) { // a minute at most
            bool open = false;
            for (auto& connection : slow)
                if (!connection->Closed()) {
                    connection->Send("X-Slow: " + QByteArray::number(round) + "\r\n", 100);
                    open = true;
                }
            allClosed = !open;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });

    const auto health = Ask(service.Port(), kHealthCheck);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->Status, 200);
    EXPECT_EQ(health->Body, "ok\n");
    const auto render = Ask(service.Port(), Post("?size=60x20&format=bmp"));
    ASSERT_TRUE(render);
    EXPECT_EQ(render->Status, 200);
    EXPECT_EQ(ImageSize(*render), QSize(60, 20));

    trickle.join();
    EXPECT_TRUE(allClosed) << "slow connections still open after a minute";
}

TEST(ServiceHttp, ConnectionsPastTheLimitsAreClosedUnanswered)
{
    struct Case {
        const char* name;
        QStringList arguments;
        bool oneAddress; // else one address for each connection
        int answered;    // of 12 connections kept open
    };
    const Case cases[] = {
        {"from one address", {"--max-connections-per-address", "8"}, true, 8},
        {"in all", {"--max-connections", "5"}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRunningService service(QStringList{"--workers", "1"} + c.arguments);
        ASSERT_GT(service.Port(), 0);
        std::vector<std::unique_ptr<TRawConnection>> open;
        int answered = 0;
        for (int i = 0; i < 12; ++i) {
            const QByteArray from = "127.0.1." + QByteArray::number(c.oneAddress ? 1 : 1 + i);
            open.push_back(std::make_unique<TRawConnection>(service.Port(), from.constData()));
            if (open.back()->Send(kHealthCheck) && open.back()->ReadAnswer(10000))
                ++answered;
        }
        EXPECT_EQ(answered, c.answered);
    }
}

TEST(ServiceHttp, AnswersNotYetSentAreHeldToTheirBudget)
{
    // A 3000x2000 BMP is 18 MB: one fits in the budget, two do not.
    TRunningService service({"--workers", "2", "--max-unsent", "24000000"});
    ASSERT_GT(service.Port(), 0);
    const QByteArray large = Post("?size=3000x2000&format=bmp");

    // A client that reads nothing holds its answer in the service.
    auto stalled = std::make_unique<TRawConnection>(service.Port(), "127.0.0.1", 4096);
    ASSERT_TRUE(stalled->Send(large));
    const auto head = stalled->PeekHead();
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->startsWith("HTTP/1.1 200")) << head->toStdString();

    const auto refused = Ask(service.Port(), large);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Status, 503);
    EXPECT_TRUE(refused->Error().contains("--max-unsent")) << refused->Body.toStdString();
    ExpectSafetyHeaders(*refused);
    // Small answers still fit.
    const auto small = Ask(service.Port(), Post("?size=40x20&format=bmp"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Status, 200);

    // Once that client goes away, its answer's bytes are given back.
    stalled.reset();
    std::optional<TRawAnswer> again;
    for (int attempt = 0; attempt < 100 && !(again && again->Status == 200); ++attempt) {
        again = Ask(service.Port(), large);
        if (!again || again->Status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Status, 200);
    EXPECT_EQ(ImageSize(*again), QSize(3000, 2000));
}

TEST(ServiceHttp, TheBodyIsTheProjectWhateverItsContentType)
{
    TRunningService service({"--workers", "1"});
    ASSERT_GT(service.Port(), 0);
    // 20 KB, with what a form parser would split: '&', '=' and '+'.
    QByteArray project = "[text]\nText=a=b&c+d\n";
    while (project.size() < 20000)
        project += "; a line without a key, ignored when read\n";
    const auto plain = Ask(service.Port(), Post("?format=bmp", project, "Content-Type: text/plain\r\n"));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->Status, 200) << plain->Body.toStdString();
    for (const QByteArray type : {"application/x-www-form-urlencoded", "multipart/form-data; boundary=x", ""}) {
        SCOPED_TRACE(type.toStdString());
        const QByteArray header = type.isEmpty() ? QByteArray() : "Content-Type: " + type + "\r\n";
        const auto answer = Ask(service.Port(), Post("?format=bmp", project, header));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 200) << answer->Body.toStdString();
        EXPECT_TRUE(answer->Body == plain->Body);
    }
}

TEST(ServiceHttp, KeepAliveAndPipelinedRequestsAreAnsweredInOrder)
{
    TRunningService service({"--workers", "2"});
    ASSERT_GT(service.Port(), 0);
    TRawConnection connection(service.Port());
    ASSERT_TRUE(connection.Send(Post("?size=10x10&format=bmp") + kHealthCheck + Post("?size=20x10&format=bmp") +
                                "GET /nowhere HTTP/1.1\r\nHost: test\r\n\r\n" + Post("?size=30x10&format=bmp")));
    const auto first = connection.ReadAnswer();
    const auto second = connection.ReadAnswer();
    const auto third = connection.ReadAnswer();
    const auto fourth = connection.ReadAnswer();
    const auto fifth = connection.ReadAnswer();
    ASSERT_TRUE(first && second && third && fourth && fifth);
    EXPECT_EQ(ImageSize(*first), QSize(10, 10));
    EXPECT_EQ(second->Body, "ok\n");
    EXPECT_EQ(ImageSize(*third), QSize(20, 10));
    EXPECT_EQ(fourth->Status, 404);
    EXPECT_EQ(ImageSize(*fifth), QSize(30, 10));
    // And the connection stays open for the next.
    ASSERT_TRUE(connection.Send(kHealthCheck));
    const auto sixth = connection.ReadAnswer();
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->Status, 200);
}

TEST(ServiceHttp, FramingInDoubtIsRefusedAndABodilessPostIsAnsweredAtOnce)
{
    TRunningService service({"--workers", "1"});
    ASSERT_GT(service.Port(), 0);

    const auto twoLengths = Ask(service.Port(), "POST /render HTTP/1.1\r\nHost: test\r\nContent-Length: 3\r\n"
                                                "Content-Length: 5\r\n\r\nabcde");
    ASSERT_TRUE(twoLengths);
    EXPECT_EQ(twoLengths->Status, 400);
    EXPECT_TRUE(twoLengths->Error().contains("Content-Length")) << twoLengths->Body.toStdString();

    // No length and no chunks: no body, so the start-up design, answered
    // without waiting for more.
    const auto bodiless = Ask(service.Port(), "POST /render?format=bmp HTTP/1.1\r\nHost: test\r\n\r\n");
    ASSERT_TRUE(bodiless);
    EXPECT_EQ(bodiless->Status, 200) << bodiless->Body.toStdString();
    const auto empty = Ask(service.Port(), Post("?format=bmp"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(bodiless->Body == empty->Body);
}

TEST(ServiceHttp, IfNoneMatchNamesTheTagWeaklyInListsOrWithAStar)
{
    const QByteArray tag = "\"0123abcd\"";
    struct Case {
        QList<QByteArray> fields;
        bool names;
    };
    const Case cases[] = {
        {{"\"0123abcd\""}, true},
        {{"W/\"0123abcd\""}, true},
        {{"*"}, true},
        {{" *  "}, true},
        {{"\"other\", \"0123abcd\""}, true},
        {{"\"other\",W/\"0123abcd\""}, true},
        {{"\"a,b\" , \"0123abcd\""}, true}, // a comma inside a tag
        {{"\"other\"", "\"0123abcd\""}, true}, // two header lines
        {{}, false},
        {{"\"other\""}, false},
        {{"\"0123abcd"}, false},
        {{"0123abcd"}, false},
        {{"\"0123abcde\""}, false},
        {{"W/\"other\", x\"0123abcd\""}, false}, // an entry that is no tag ends the list
        {{"\"\""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoneMatchNames(c.fields, tag), c.names) << c.fields.join(" | ").toStdString();

    TRunningService service({"--workers", "1"});
    ASSERT_GT(service.Port(), 0);
    const auto first = Ask(service.Port(), Post("?size=40x20"));
    ASSERT_TRUE(first);
    const QByteArray etag = first->Header("ETag");
    ASSERT_FALSE(etag.isEmpty());
    struct Asked {
        QByteArray ifNoneMatch;
        int status;
    };
    const Asked asked[] = {
        {"\"other\", W/" + etag, 304},
        {"*", 304},
        {"\"other\"", 200},
    };
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.ifNoneMatch.toStdString());
        const auto answer = Ask(service.Port(), Post("?size=40x20", {}, "If-None-Match: " + a.ifNoneMatch + "\r\n"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, a.status);
        EXPECT_EQ(answer->Header("ETag"), etag);
    }
}

TEST(ServiceHttp, AFullQueueAnswers503AtOnceAndAStopLetsTheRenderUnderWayFinish)
{
    TRunningService service({"--workers", "1", "--queue", "0", "--render-timeout", "120", "--max-megapixels", "80"});
    ASSERT_GT(service.Port(), 0);
    const QByteArray slow = Post("?size=8000x4000&format=bmp", kSlowProject);
    TRawConnection a(service.Port());
    TRawConnection b(service.Port());
    ASSERT_TRUE(a.Send(slow));
    ASSERT_TRUE(b.Send(slow));
    // Whichever came second finds the only worker rendering and no room to
    // wait: its refusal comes while the other is still being drawn.
    std::optional<TRawAnswer> refused;
    TRawConnection* rendering = nullptr;
    for (int poll = 0; poll < 1200 && !refused; ++poll) { // a minute at most
        if ((refused = a.ReadAnswer(25)))
            rendering = &b;
        else if ((refused = b.ReadAnswer(25)))
            rendering = &a;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Status, 503);
    EXPECT_TRUE(refused->Error().contains("busy")) << refused->Body.toStdString();

    // SIGTERM now: the render under way is still answered, then the service ends.
    service.Process().terminate();
    const auto rendered = rendering->ReadAnswer(120000);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->Status, 200) << rendered->Body.toStdString();
    EXPECT_EQ(ImageSize(*rendered), QSize(8000, 4000));
    ASSERT_TRUE(service.Process().waitForFinished(30000));
    EXPECT_EQ(service.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.Process().exitCode(), 0);
}

TEST(ServiceHttp, TheServicesSocketsAreClosedOnExec)
{
    TRunningService service({"--workers", "1"});
    ASSERT_GT(service.Port(), 0);
    // A connection accepted and still open, its request half sent.
    TRawConnection connection(service.Port());
    ASSERT_TRUE(connection.Send("POST /render HTTP/1.1\r\nHost: test\r\n"));
    const auto health = Ask(service.Port(), kHealthCheck); // the service has taken both by now
    ASSERT_TRUE(health);

    const QString process = QStringLiteral("/proc/%1").arg(service.Process().processId());
    int sockets = 0;
    for (const QFileInfo& fd : QDir(process + "/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        if (::readlink(QFile::encodeName(fd.filePath()).constData(), target, sizeof target - 1) <= 0 ||
            !QByteArray(target).startsWith("socket:"))
            continue;
        QFile info(process + "/fdinfo/" + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue; // closed meanwhile: the health check's connection
        ++sockets;
        const QByteArray text = info.readAll();
        const qsizetype at = text.indexOf("flags:");
        ASSERT_GE(at, 0);
        const int flags = text.mid(at + 6).trimmed().split('\n').first().toInt(nullptr, 8);
        EXPECT_NE(flags & 02000000, 0) << "socket " << fd.fileName().toStdString() << " is inherited by programs started";
    }
    EXPECT_GE(sockets, 2); // listening and the open connection
}

} // namespace
