// lettrivex-render --serve: renders over HTTP/1.1.
//
//   POST /render   body: a project file's text (UTF-8) or nothing for the
//                  start-up design, or a JSON design with Content-Type
//                  application/json (DesignJson.h); query: see
//                  ServiceRequest.h. Answers the image with its content type
//                  and an ETag of its bytes; the same request always gives
//                  the same bytes.
//   GET /healthz   "ok" once every worker can render.
//   GET /styles    the style names, one a line.
//   the web editor at GET / and the JSON routes: WebRoutes.h.
//
// Errors answer one line of JSON, {"error": "..."}: 400 for a request it
// cannot use, 413 over a limit, 431 for a head too large, 503 when busy or
// past the time limit, 500 when a worker failed. The service keeps serving
// after every one of them. What one client may hold of the service is
// limited too (HttpServer.h).
// SIGTERM and SIGINT stop it after the requests under way.
#pragma once

#include <QStringList>

// arguments: without the program name. Prints the address it listens on
// ("lettrivex-render: serving on http://HOST:PORT") on standard output.
// Returns the exit status.
int RunRenderService(const QStringList& arguments);
