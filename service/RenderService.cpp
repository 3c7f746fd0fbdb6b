// The render service's routes, on the HTTP server of HttpServer.h.
#include "service/RenderService.h"

#include "document/StyleList.h"
#include "service/EntityTag.h"
#include "service/HttpServer.h"
#include "service/ListenSocket.h"
#include "service/PictureFolder.h"
#include "cli/RenderOptions.h"
#include "service/ServiceOptions.h"
#include "service/ServiceRequest.h"
#include "service/WebRoutes.h"
#include "service/WorkerPool.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <pthread.h>

namespace {

// simplified() turns line breaks into spaces, so a message stays one line; the flush makes it
// visible at once even when the stream is a pipe or a file.
void PrintLine(std::FILE* stream, const QString& message)
{
    std::fprintf(stream, "lettrivex-render: %s\n", message.simplified().toLocal8Bit().constData());
    std::fflush(stream);
}

// The parameters of the address only: a body sent as a form is a project
// text like any other, never more parameters.
std::vector<std::pair<QString, QString>> QueryOf(const QByteArray& sent)
{
    QString text = QString::fromUtf8(sent);
    // Done before decoding, so that a plus sent as %2B survives: "a+b%2Bc" becomes "a%20b%2Bc",
    // which decodes to "a b+c".
    text.replace(u'+', QStringLiteral("%20")); // a form's space
    std::vector<std::pair<QString, QString>> query;
    for (const auto& [name, value] : QUrlQuery(text).queryItems(QUrl::FullyDecoded))
        query.emplace_back(name, value);
    return query;
}

// Builds the job, has the pool render it and tags the bytes. A request refused while the job is
// built costs no worker. The tag comes from the finished image, so a matching If-None-Match saves
// sending the body but not rendering it.
THttpAnswer ServeRender(TWorkerPool& pool, const TServiceLimits& limits, const TPictureFolder& pictures,
                        const THttpRequest& request)
{
    TServiceJob job;
    try {
        job = BuildServiceJob(QueryOf(request.Query), ProjectBodyOf(request), limits, pictures);
    } catch (const TServiceRefusal& refusal) {
        return ErrorAnswer(refusal.Status, refusal.Message);
    }
    TWorkerReply reply = pool.Render(job.Request);
    // For any status but 200 the reply's body is the error text in UTF-8, not an image.
    if (reply.Status != 200)
        return ErrorAnswer(reply.Status, QString::fromUtf8(reply.Body));
    // Must be computed before the body is moved into the answer below.
    const QByteArray tag = EntityTagOf(reply.Body);
    if (NoneMatchNames(request.HeaderValues("If-None-Match"), tag))
        return {304, {}, {}, {{"ETag", tag}}};
    return {200, job.ContentType, std::move(reply.Body), {{"ETag", tag}}};
}

// Called from many request threads at once, all sharing the same pool, pictures and web objects.
// The fixed paths are matched first, so a wrong method on one of them gives 405 and does not fall
// through to the web routes or the 404.
THttpAnswer Route(TWorkerPool& pool, const TServiceLimits& limits, const TPictureFolder& pictures,
                  const TWebRoutes& web, const THttpRequest& request)
{
    const bool reading = request.Method == "GET" || request.Method == "HEAD";
    if (request.Path == "/render") {
        if (request.Method != "POST")
            return ErrorAnswer(405, QStringLiteral("method not allowed: use POST /render"));
        return ServeRender(pool, limits, pictures, request);
    }
    if (request.Path == "/healthz" || request.Path == "/styles") {
        if (!reading)
            return ErrorAnswer(405, QStringLiteral("method not allowed: use GET %1").arg(QString::fromUtf8(request.Path)));
        if (request.Path == "/healthz")
            return {200, "text/plain", "ok\n", {}};
        // The names the style parameter takes, one a line (built-in, then the service user's own).
        return {200, "text/plain; charset=utf-8", (StyleNames().join(u'\n') + u'\n').toUtf8(), {}};
    }
    if (std::optional<THttpAnswer> answer = web.Answer(request))
        return std::move(*answer);
    return ErrorAnswer(404, QStringLiteral("no such path: use GET / (the editor), POST /render, GET /schema, "
                                           "GET /healthz or GET /styles"));
}

// SIGTERM and SIGINT are taken by one thread, which stops the server.
sigset_t StopSignals()
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    return stopping;
}

// Uses the --name=value form that the worker's ValueOf searches for: "--max-side=4096" is read
// back as 4096. A folder left out reads back as an empty string, which means no folder.
QStringList WorkerArguments(const TServiceOptions& options)
{
    QStringList arguments{QStringLiteral("--render-worker"),
                          QStringLiteral("--max-side=%1").arg(options.Limits.MaxSide),
                          QStringLiteral("--max-pixels=%1").arg(options.Limits.MaxPixels)};
    if (!options.PictureFolder.isEmpty())
        arguments << QStringLiteral("--pictures=%1").arg(options.PictureFolder);
    if (!options.FontFolder.isEmpty())
        arguments << QStringLiteral("--fonts=%1").arg(options.FontFolder);
    return arguments;
}

} // namespace

// Returns 2 for a command line it cannot use, 1 when the pool, the socket or the server cannot
// start, and 0 after the help text or a stop by signal.
int RunRenderService(const QStringList& arguments)
{
    // Looked for before parsing, so help is printed even beside options that would be refused.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(ServiceUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    TServiceOptions options;
    try {
        options = ParseServiceArguments(arguments);
    } catch (const std::exception& error) {
        PrintLine(stderr, QString::fromUtf8(error.what()));
        return 2;
    }

    // A worker that dies must not take the service with it through a write.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocked before the pool and the server are made: a thread with SIGTERM unblocked could take
    // it with the default action, ending the process before sigwait below sees it.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // every thread started below inherits it

    std::unique_ptr<TWorkerPool> pool;
    try {
        pool = std::make_unique<TWorkerPool>(TWorkerPoolSettings{QCoreApplication::applicationFilePath(),
                                                                 WorkerArguments(options), options.Workers,
                                                                 options.Limits.QueueLength,
                                                                 options.Limits.RenderTimeoutMs});
    } catch (const std::exception& error) {
        PrintLine(stderr, QString::fromUtf8(error.what()));
        return 1;
    }

    // Opened only after the pool was made, so a service whose pool fails never takes the port.
    TListenSocket listening;
    try {
        listening = ListenOn(options.Address, options.Port);
    } catch (const std::exception& error) {
        PrintLine(stderr, QString::fromUtf8(error.what()));
        return 1;
    }
    const TServiceLimits limits = options.Limits;
    const TPictureFolder pictures(options.PictureFolder);
    const TWebRoutes web(*pool, limits);
    // Declared last because the handler refers to the pool, limits, pictures and web by reference:
    // locals are destroyed in reverse order, so the server goes first, while those still exist.
    std::unique_ptr<THttpServer> server;
    try {
        server = std::make_unique<THttpServer>(
            listening, limits, [&](const THttpRequest& request) { return Route(*pool, limits, pictures, web, request); });
    } catch (const std::exception& error) {
        PrintLine(stderr, QString::fromUtf8(error.what()));
        return 1;
    }
    PrintLine(stdout, QStringLiteral("serving on http://%1:%2 with %3 workers")
                          .arg(options.Address.contains(u':') ? u'[' + options.Address + u']' : options.Address)
                          .arg(listening.Port)
                          .arg(options.Workers));

    int signal = 0;
    // The main thread sleeps here until a stop signal arrives. With a render limit of 30000 ms and
    // a request limit of 10000 ms, the requests under way then get at most 70 seconds.
    sigwait(&stopSignals, &signal);
    // The requests under way may still be waiting for a worker and rendering.
    server->Stop(std::chrono::milliseconds(limits.RenderTimeoutMs) * 2 +
                 std::chrono::milliseconds(limits.RequestTimeoutMs));
    return 0;
}
