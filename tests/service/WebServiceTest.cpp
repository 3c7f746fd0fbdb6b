// The render service's JSON routes and its editor's files, asked through a
// real HTTP client: a JSON design renders the bytes of its project file, the
// schema and the style routes answer as the document layer says, and every
// answer carries the headers that keep a browser safe.
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"
#include "service/DesignSchema.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// QStringLiteral accepts nothing but a string literal, so the build must define the macro as a
// quoted path. RenderedByCommandLine runs this program to get its reference images.
const QString kProgram = QStringLiteral(LETTRIVEX_RENDER_PATH);

// One service answers the tests of the whole suite, while each test gets a fresh temporary folder.
// Tests must therefore not depend on what an earlier one asked of the service. Images are compared
// byte for byte, between two routes or between a route and the command line.
class WebServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = std::make_unique<TRunningService>(QStringList{"--workers", "2"}); }
    // Ends the service here, at the end of the suite, rather than when statics are destroyed at
    // exit.
    static void TearDownTestSuite() { service.reset(); }

    // Reads the port on each call, so it may be called only between SetUpTestSuite and
    // TearDownTestSuite. The read timeout of 120 seconds equals the wait RenderedByCommandLine
    // allows.
    static httplib::Client Client()
    {
        httplib::Client client("127.0.0.1", service->Port());
        client.set_read_timeout(120, 0);
        return client;
    }

    // The result is empty when no response arrived, so callers assert on it before they read a
    // status or a body.
    static httplib::Result Post(const std::string& path, const QByteArray& body, const char* type)
    {
        return Client().Post(path.c_str(), body.toStdString(), type);
    }

    // Dereferences the result unchecked: assert on it first. The copy goes by length, so zero
    // bytes inside an image survive.
    static QByteArray Body(const httplib::Result& result) { return QByteArray::fromStdString(result->body); }

    // lettrivex-render's own image for the same request.
    QByteArray RenderedByCommandLine(const QStringList& arguments, const QString& output)
    {
        QProcess process;
        process.start(kProgram, arguments + QStringList{folder.filePath(output)});
        // EXPECT and not ASSERT, because a fatal assertion returns void and this method returns
        // the image. The wait is also false when the program could not be started.
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return ReadAll(folder.filePath(output));
    }

    static std::unique_ptr<TRunningService> service;
    // Callers give each rendering its own file name here, so an image left by an earlier call
    // can't pass for a later one.
    QTemporaryDir folder;
};

// A static member that is not inline needs this one definition outside its class.
std::unique_ptr<TRunningService> WebServiceTest::service;

// Text that is not valid JSON gives an empty object, so a broken reply shows up as a failed
// comparison in the caller.
QJsonObject ObjectOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST_F(WebServiceTest, AJsonDesignRendersTheBytesOfItsProjectFile)
{
    ASSERT_GT(service->Port(), 0);
    struct Case {
        const char* name;
        std::string query;
        QByteArray json;
        QByteArray project;
    };
    // Project files hold a colour as one number with red in the lowest byte: #1040C0 becomes
    // 0xC04010, which is 12599312. Green sits in the middle byte either way, so #00FF00 is 65280.
    // Booleans are written as 1.
    const Case cases[] = {
        {"nothing: the start-up design", "", "{}", ""},
        {"text, font and colours", "",
         R"({"text":{"Text":"Json"},"font":{"Font":"Liberation Sans","Size":48},"color":{"TextColor":"#1040C0"}})",
         "[text]\nText=Json\n[font]\nFont=Liberation Sans\nSize=48\n[color]\nTextColor=12599312\n"},
        {"shadow and gradient, fitted", "?fit=1",
         R"({"shadow":{"Shadow":true,"OffsetX":-4},"gradual":{"Gradual":true,"Layout":2}})",
         "[shadow]\nShadow=1\nOffsetX=-4\n[gradual]\nGradual=1\nLayout=2\n"},
        {"stroke and glow as a gif", "?format=gif",
         R"({"stroke":{"Stroke":true,"StrokeWidth":5},"glow":{"Glow":true,"GlowColor":"#00FF00"}})",
         "[stroke]\nStroke=1\nStrokeWidth=5\n[glow]\nGlow=1\nGlowColor=65280\n"},
        {"transparent, its alpha channel", "?format=png-alpha",
         R"({"color":{"Transparent":true},"image":{"SizeMode":1,"Margin":4,"Scale":2}})",
         "[color]\nTransparent=1\n[image]\nSizeMode=1\nMargin=4\nScale=2\n"},
        {"a text of two lines", "", R"({"text":{"Text":"Two\nlines"}})",
         "[text]\nText=Two lines\n[lines]\nCount=2\nLine1=Two\nLine2=lines\n"},
        {"a built-in style's texture", "",
         R"({"texture":{"Texture":true,"Image":":/styles/pictures/wood.png","Style":1}})",
         "[texture]\nTexture=1\nImage=:/styles/pictures/wood.png\nStyle=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto byProject = Post("/render" + c.query, c.project, "text/plain");
        // The charset parameter is deliberate: the JSON route must be chosen with it as well as
        // without it, as in the second JSON render below.
        const auto byJson = Post("/render" + c.query, c.json, "application/json; charset=utf-8");
        ASSERT_TRUE(byProject && byJson);
        ASSERT_EQ(byProject->status, 200) << byProject->body;
        ASSERT_EQ(byJson->status, 200) << byJson->body;
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole images.
        EXPECT_TRUE(Body(byJson) == Body(byProject));
        // The project's JSON, as the editor imports it, renders the same again.
        const auto imported = Post("/design", c.project, "text/plain");
        ASSERT_TRUE(imported);
        ASSERT_EQ(imported->status, 200) << imported->body;
        const auto reimported = Post("/render" + c.query, Body(imported), "application/json");
        ASSERT_TRUE(reimported);
        EXPECT_TRUE(Body(reimported) == Body(byProject));
    }
    // 0 is the nearest whole number below the allowed range of 1 to 200, and the message must name
    // the section and the key.
    const auto refused = Post("/render", R"({"font":{"Size":0}})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("font.Size must be a whole number from 1 to 200"), std::string::npos);
    // A JSON design names pictures under the same rule as a project file.
    const auto outside = Post("/render", R"({"texture":{"Texture":true,"Image":"/etc/passwd"}})", "application/json");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 400);
    EXPECT_NE(outside->body.find("reads no pictures"), std::string::npos) << outside->body;
    const auto font = Post("/render", R"({"fontfile":{"File":"/etc/passwd"}})", "application/json");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->status, 400);
    EXPECT_NE(font->body.find("reads no font files"), std::string::npos) << font->body;
}

TEST_F(WebServiceTest, TheSchemaAndTheFontsAreTheServicesOwn)
{
    const auto schema = Client().Get("/schema");
    ASSERT_TRUE(schema);
    EXPECT_EQ(schema->status, 200);
    EXPECT_EQ(ObjectOf(Body(schema)), DesignSchema());
    const auto fonts = Client().Get("/fonts");
    ASSERT_TRUE(fonts);
    // Checks membership only, as the rest of the list depends on the machine. Liberation Sans must
    // be installed where the test runs.
    EXPECT_TRUE(QJsonDocument::fromJson(Body(fonts)).array().contains(QStringLiteral("Liberation Sans")));
}

TEST_F(WebServiceTest, AStyleAppliedAndItsThumbnailAreTheCommandLines)
{
    // Applied to the editor's design, rendered, and exported as a project.
    const auto styled = Post("/styles/fire", R"({"text":{"Text":"Fire"}})", "application/json");
    ASSERT_TRUE(styled);
    ASSERT_EQ(styled->status, 200) << styled->body;
    const QJsonObject design = ObjectOf(Body(styled));
    // The style must leave the design's own text in place.
    EXPECT_EQ(design.value("text").toObject().value("Text").toString(), "Fire");
    const auto drawn = Post("/render", Body(styled), "application/json");
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->status, 200) << drawn->body;
    EXPECT_TRUE(Body(drawn) == RenderedByCommandLine({"--style", "fire", "--text", "Fire"}, "fire.png"));

    const auto exported = Post("/project", Body(styled), "application/json");
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->status, 200) << exported->body;
    EXPECT_EQ(exported->get_header_value("Content-Type"), "application/x-lettrivex-project");
    WriteFile(folder.filePath("fire.art"), Body(exported));
    EXPECT_TRUE(Body(drawn) == RenderedByCommandLine({folder.filePath("fire.art")}, "fire-project.png"));

    // The style is asked for as "Neon" and compared with "neon", so case must not matter, and %20
    // must arrive as a space. The match also fixes the thumbnail's layout: fitted, with a margin
    // of 8.
    const auto thumbnail = Client().Get("/styles/Neon.png?text=Hi%20there");
    ASSERT_TRUE(thumbnail);
    ASSERT_EQ(thumbnail->status, 200) << thumbnail->body;
    EXPECT_EQ(thumbnail->get_header_value("Content-Type"), "image/png");
    EXPECT_TRUE(Body(thumbnail) == RenderedByCommandLine({"--style", "neon", "--text", "Hi there", "--fit", "--margin",
                                                          "8"},
                                                         "neon.png"));

    struct Case {
        const char* name;
        std::string path;
        int status;
        const char* saying;
    };
    // 101 characters is one more than the limit, the shortest text that must be refused.
    const Case refusals[] = {
        {"no such style", "/styles/no-such.png", 404, "no style"},
        {"thumbnail text too long", "/styles/neon.png?text=" + std::string(101, 'x'), 400, "at most 100"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const auto refused = Client().Get(c.path.c_str());
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, c.status);
        EXPECT_NE(refused->body.find(c.saying), std::string::npos) << refused->body;
    }
    // The service's limit on a body holds for the JSON routes too.
    for (const char* path : {"/styles/fire", "/design", "/project"}) {
        SCOPED_TRACE(path);
        // 1 << 20 is 1048576, so this body is 1048577 bytes, one over 1 MiB. It is all spaces and
        // holds no design, so a 413 shows that its size decided the answer.
        const auto refused = Post(path, QByteArray((1 << 20) + 1, ' '), "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 413);
    }
}

TEST_F(WebServiceTest, EveryAnswerKeepsTheBrowserSafe)
{
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* type;
    };
    // The rows cover pages, data, images and refusals, since error answers need the same headers.
    // Each POST row sends the plain text "words".
    const Case cases[] = {
        {"GET", "/", 200, "text/html; charset=utf-8"},
        {"GET", "/app.js", 200, "text/javascript; charset=utf-8"},
        {"GET", "/app.css", 200, "text/css; charset=utf-8"},
        {"GET", "/schema", 200, "application/json"},
        {"GET", "/healthz", 200, "text/plain"},
        {"GET", "/styles/gold.png", 200, "image/png"},
        {"POST", "/render", 400, "application/json"}, // nor for a render
        {"POST", "/design", 400, "application/json"}, // a body that is no project
        {"POST", "/", 405, "application/json"},
        {"GET", "/render", 405, "application/json"},
        {"GET", "/../etc/passwd", 404, "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        httplib::Client client = Client();
        // The method is wrapped in std::string so that == compares the text and not two pointers.
        const auto answer = std::string(c.method) == "GET" ? client.Get(c.path) : client.Post(c.path, "words", "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
        // The whole policy is compared, so adding, dropping or reordering a directive in the
        // service means changing this string too.
        EXPECT_EQ(answer->get_header_value("Content-Security-Policy"),
                  "default-src 'self'; img-src 'self' blob:; base-uri 'none'; form-action 'self'; "
                  "frame-ancestors 'none'");
        // nosniff makes the browser keep to the declared Content-Type, so the type checked above
        // has to be right.
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
    }
}

} // namespace
