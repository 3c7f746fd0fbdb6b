// The render service's routes for browsers and JSON clients, beside
// POST /render and the health check (RenderService.h):
//
//   GET /                   the web editor (index.html, app.js, app.css,
//                           icon.svg),
//                           compiled into the service; it makes no request
//                           anywhere but to the service
//   GET /schema             the JSON Schema of a design (DesignSchema.h)
//   GET /fonts              the font families this machine has, as JSON
//   GET /styles/NAME.png    the style's thumbnail: ?text=... drawn in it,
//                           fitted to the text, rendered by a worker
//   POST /styles/NAME       body: a JSON design; answers it with the style
//                           applied, as the window applies one
//   POST /design            body: a project file's text; answers its JSON design
//   POST /project           body: a JSON design; answers its project file (.art)
//
// POST /render takes a JSON design when its Content-Type is application/json
// (ProjectBodyOf). Every answer of the service carries the headers of
// AddSafetyHeaders (HttpServer.h): no script but the page's own, no framing,
// no sniffing.
#pragma once

#include "service/HttpServer.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TWorkerPool;
struct TServiceLimits;

// The longest text a style's thumbnail draws.
inline constexpr int kThumbnailTextMax = 100;

class TWebRoutes {
public:
    // Made on the main thread: it asks the toolkit for the font families.
    TWebRoutes(TWorkerPool& pool, const TServiceLimits& limits);

    // The answer for one of the routes above, or nothing for another path.
    // Called from many request threads at once.
    std::optional<THttpAnswer> Answer(const THttpRequest& request) const;

private:
    THttpAnswer StyleThumbnail(const QString& name, const THttpRequest& request) const;

    TWorkerPool& FPool;
    const TServiceLimits& FLimits;
    QByteArray FFonts;  // the JSON list
    QByteArray FSchema; // the JSON Schema
};

// The request's body as the project text POST /render renders: a JSON
// design turned into one, any other body as it came. Raises TServiceRefusal.
QByteArray ProjectBodyOf(const THttpRequest& request);
