// The web editor's files and the JSON routes of the render service.
#include "service/WebRoutes.h"

#include "document/DesignTable.h"
#include "document/ProjectDesign.h"
#include "document/StyleDesign.h"
#include "document/StyleList.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "service/DesignJson.h"
#include "service/DesignSchema.h"
#include "service/EntityTag.h"
#include "service/ServiceOptions.h"
#include "service/ServiceRequest.h"
#include "service/WorkerPool.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include <exception>

namespace {

// Answers the browser routes by comparing the request's path with the page files, then the JSON
// routes, then the styles; an unknown path gives no answer and is left to the caller. The font
// list and the schema are made once in the constructor, and Answer only reads them, so request
// threads share them without a lock. Thumbnails are the one route here that needs a worker: they
// build a job as a render request does and hand it to the pool. A TServiceRefusal thrown on the
// way becomes an error answer, except from ProjectBodyOf, whose caller must catch it.
struct TStaticFile {
    const char* Path;
    const char* Resource;
    const char* ContentType;
};

// Paths are compared whole, so the page is found at / and not at /index.html. A new page file
// needs a line here as well as its resource.
constexpr TStaticFile kPageFiles[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/app.css", ":/web/app.css", "text/css; charset=utf-8"},
    {"/icon.svg", ":/web/icon.svg", "image/svg+xml"},
};

// The closing slash keeps a bare /styles from matching, so Answer returns nothing for it.
const QByteArray kStylesPrefix = "/styles/";

QByteArray Compact(const QJsonDocument& document)
{
    return document.toJson(QJsonDocument::Compact) + '\n';
}

THttpAnswer JsonAnswer(const QJsonObject& object)
{
    return {200, "application/json", Compact(QJsonDocument(object)), {}};
}

QByteArray ResourceBytes(const char* name)
{
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

THttpAnswer WrongMethod(const char* method, const QByteArray& path)
{
    return ErrorAnswer(405, QStringLiteral("method not allowed: use %1 %2")
                                .arg(QLatin1String(method), QString::fromUtf8(path)));
}

// HEAD is treated like GET, so its answer is built here with the full body.
bool Reading(const THttpRequest& request) { return request.Method == "GET" || request.Method == "HEAD"; }

QByteArray ProjectFileOf(const TDesign& design)
{
    TIniFile ini = TIniFile::FromBytes(FromQString(QStringLiteral("design.art")), QByteArrayView());
    WriteProjectDesign(ini, design);
    return ini.Bytes();
}

QString QueryValue(const QByteArray& query, const QString& name)
{
    QString text = QString::fromUtf8(query);
    // Must come before decoding, while a typed plus is still %2B: a+b%2Bc becomes "a b+c".
    // Afterwards the two could not be told apart.
    text.replace(u'+', QStringLiteral("%20")); // a form's space
    return QUrlQuery(text).queryItemValue(name, QUrl::FullyDecoded);
}

QByteArray FontFamilies()
{
    QJsonArray families;
    // Families the system marks as private are meant for its own use and are left out.
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(family);
    return Compact(QJsonDocument(families));
}

} // namespace

// A font installed after this has run does not appear in /fonts. pool and limits are kept by
// reference and must outlive this object.
TWebRoutes::TWebRoutes(TWorkerPool& pool, const TServiceLimits& limits)
    : FPool(pool),
      FLimits(limits),
      FFonts(FontFamilies()),
      FSchema(Compact(QJsonDocument(DesignSchema())))
{
}

std::optional<THttpAnswer> TWebRoutes::Answer(const THttpRequest& request) const
{
    for (const TStaticFile& file : kPageFiles) {
        if (request.Path != file.Path)
            continue;
        if (!Reading(request))
            return WrongMethod("GET", request.Path);
        // no-cache lets a browser store the file but makes it ask the service before using it
        // again.
        return THttpAnswer{200, file.ContentType, ResourceBytes(file.Resource), {{"Cache-Control", "no-cache"}}};
    }
    try {
        if (request.Path == "/schema" || request.Path == "/fonts") {
            if (!Reading(request))
                return WrongMethod("GET", request.Path);
            return THttpAnswer{200, "application/json", request.Path == "/schema" ? FSchema : FFonts, {}};
        }
        if (request.Path == "/design" || request.Path == "/project") {
            if (request.Method != "POST")
                return WrongMethod("POST", request.Path);
            // The two routes are opposites: /design turns project text into JSON, /project turns
            // JSON into project text.
            if (request.Path == "/design")
                return JsonAnswer(JsonOfDesign(DesignOfProjectText(request.Body)));
            return THttpAnswer{200,
                               "application/x-lettrivex-project",
                               ProjectFileOf(DesignOfJson(request.Body)),
                               {{"Content-Disposition", "attachment; filename=\"design.art\""}}};
        }
        if (request.Path.startsWith(kStylesPrefix)) {
            QString name = QString::fromUtf8(request.Path.mid(kStylesPrefix.size()));
            // /styles/Gold.png asks for the thumbnail of Gold, /styles/Gold for the style to be
            // applied.
            const bool thumbnail = name.endsWith(QLatin1String(".png"));
            if (thumbnail)
                name.chop(4);
            // Looked up before the method is checked, so an unknown style is 404 whatever the
            // method.
            const std::optional<TStyle> style = FindStyle(name);
            if (!style)
                return ErrorAnswer(404, QStringLiteral("no style \"%1\": GET /styles lists them").arg(name));
            if (thumbnail) {
                if (!Reading(request))
                    return WrongMethod("GET", request.Path);
                return StyleThumbnail(style->Name, request);
            }
            if (request.Method != "POST")
                return WrongMethod("POST", request.Path);
            // The client sends its whole design and gets the whole result back; nothing is kept
            // between requests.
            const TStyleDesign read = ReadStyleDesign(style->Name, style->File, kRenderScaleMax);
            return JsonAnswer(JsonOfDesign(ApplyStyleTo(DesignOfJson(request.Body), read)));
        }
    } catch (const TServiceRefusal& refusal) {
        return ErrorAnswer(refusal.Status, refusal.Message);
    }
    return std::nullopt;
}

THttpAnswer TWebRoutes::StyleThumbnail(const QString& name, const THttpRequest& request) const
{
    QString text = QueryValue(request.Query, QStringLiteral("text"));
    if (text.trimmed().isEmpty())
        text = DesignOfEmptyProject().Text;
    // Checked before the pool is asked, so a long text costs no worker. size() counts UTF-16
    // units, so an emoji outside the basic plane counts as two.
    if (text.size() > kThumbnailTextMax)
        return ErrorAnswer(400, QStringLiteral("a thumbnail's text has at most %1 characters").arg(kThumbnailTextMax));
    // A style's own image size would make some thumbnails large: each is the
    // text fitted, as the gallery shows it.
    TServiceJob job = BuildServiceJob({{QStringLiteral("style"), name},
                                       {QStringLiteral("text"), text},
                                       {QStringLiteral("fit"), QStringLiteral("1")},
                                       {QStringLiteral("margin"), QStringLiteral("8")}},
                                      {}, FLimits, TPictureFolder(QString()));
    TWorkerReply reply = FPool.Render(job.Request);
    // For a status other than 200 the reply's body is read as the message, not as an image.
    if (reply.Status != 200)
        return ErrorAnswer(reply.Status, QString::fromUtf8(reply.Body));
    // The tag is made from the rendered bytes, so a match saves sending the image but not drawing
    // it. It must be taken before the body is moved into the answer below.
    const QByteArray tag = EntityTagOf(reply.Body);
    if (NoneMatchNames(request.HeaderValues("If-None-Match"), tag))
        return {304, {}, {}, {{"ETag", tag}}};
    return {200, "image/png", std::move(reply.Body), {{"ETag", tag}, {"Cache-Control", "max-age=300"}}};
}

QByteArray ProjectBodyOf(const THttpRequest& request)
{
    const QList<QByteArray> types = request.HeaderValues("Content-Type");
    // Parameters and case are ignored: "Application/JSON; charset=utf-8" counts as JSON. Without
    // the header the body is taken as project text.
    const bool json = !types.isEmpty() &&
                      types.first().trimmed().split(';').first().trimmed().compare("application/json",
                                                                                  Qt::CaseInsensitive) == 0;
    return json ? ProjectTextOfJsonDesign(request.Body) : request.Body;
}
