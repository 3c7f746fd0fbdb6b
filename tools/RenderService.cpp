// The HTTP side of the render service, on cpp-httplib.
#include "tools/RenderService.h"

#include "app/Styles.h"
#include "tools/PictureFolder.h"
#include "tools/RenderOptions.h"
#include "tools/ServiceOptions.h"
#include "tools/ServiceRequest.h"
#include "tools/WorkerPool.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <thread>

namespace {

void PrintLine(std::FILE* stream, const QString& message)
{
    std::fprintf(stream, "lettrivex-render: %s\n", message.simplified().toLocal8Bit().constData());
    std::fflush(stream);
}

void AnswerError(httplib::Response& response, int status, const QString& message)
{
    response.status = status;
    const QJsonObject error{{QStringLiteral("error"), message.simplified()}};
    response.set_content(QJsonDocument(error).toJson(QJsonDocument::Compact).toStdString() + "\n",
                         "application/json");
}

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The parameters of the address only: a body sent as a form is a project
// text like any other, never more parameters.
std::vector<std::pair<QString, QString>> QueryOf(const httplib::Request& request)
{
    const QString target = FromUtf8(request.target);
    const qsizetype mark = target.indexOf(u'?');
    std::vector<std::pair<QString, QString>> query;
    if (mark < 0)
        return query;
    QString text = target.mid(mark + 1);
    text.replace(u'+', QStringLiteral("%20")); // a form's space
    for (const auto& [name, value] : QUrlQuery(text).queryItems(QUrl::FullyDecoded))
        query.emplace_back(name, value);
    return query;
}

// The bytes decide the tag: equal images, equal tags, whatever produced them.
std::string EntityTag(const QByteArray& image)
{
    return '"' + QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex().left(32).toStdString() + '"';
}

void ServeRender(TWorkerPool& pool, const TServiceLimits& limits, const TPictureFolder& pictures,
                 const httplib::Request& request, httplib::Response& response)
{
    TServiceJob job;
    try {
        job = BuildServiceJob(QueryOf(request), QByteArray::fromStdString(request.body), limits, pictures);
    } catch (const TServiceRefusal& refusal) {
        AnswerError(response, refusal.Status, refusal.Message);
        return;
    }
    const TWorkerReply reply = pool.Render(job.Request);
    if (reply.Status != 200) {
        AnswerError(response, reply.Status, QString::fromUtf8(reply.Body));
        return;
    }
    const std::string tag = EntityTag(reply.Body);
    response.set_header("ETag", tag);
    if (request.get_header_value("If-None-Match") == tag) {
        response.status = 304;
        return;
    }
    response.set_content(reply.Body.toStdString(), job.ContentType);
}

QString LibraryRefusal(int status)
{
    switch (status) {
    case 404: return QStringLiteral("no such path: use POST /render, GET /healthz or GET /styles");
    case 405: return QStringLiteral("method not allowed: use POST /render or GET /healthz");
    case 413: return QStringLiteral("the request is over the service's size limit");
    case 414: return QStringLiteral("the address is too long: send the project in the body");
    case 400: return QStringLiteral("the request cannot be read: send HTTP/1.1 with a Content-Length (0 for no project)");
    default: return QStringLiteral("the request cannot be used (HTTP %1)").arg(status);
    }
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

QStringList WorkerArguments(const TServiceOptions& options)
{
    QStringList arguments{QStringLiteral("--render-worker"),
                          QStringLiteral("--max-side=%1").arg(options.Limits.MaxSide),
                          QStringLiteral("--max-pixels=%1").arg(options.Limits.MaxPixels)};
    if (!options.PictureFolder.isEmpty())
        arguments << QStringLiteral("--pictures=%1").arg(options.PictureFolder);
    return arguments;
}

} // namespace

int RunRenderService(const QStringList& arguments)
{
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

    httplib::Server server;
    // A thread for every request that may be rendering or waiting, and a few
    // more so that health checks and refusals are answered meanwhile.
    const size_t threads = size_t(options.Workers) + size_t(options.Limits.QueueLength) + 4;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(size_t(options.Limits.MaxBodyBytes));
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    const TServiceLimits limits = options.Limits;
    const TPictureFolder pictures(options.PictureFolder);
    server.Post("/render", [&](const httplib::Request& request, httplib::Response& response) {
        ServeRender(*pool, limits, pictures, request, response);
    });
    server.Get("/healthz", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok\n", "text/plain");
    });
    // The names the style parameter takes, one a line (built-in, then the service user's own).
    server.Get("/styles", [](const httplib::Request&, httplib::Response& response) {
        response.set_content((StyleNames().join(u'\n') + u'\n').toStdString(), "text/plain; charset=utf-8");
    });
    // Refusals made by the library itself (413 for a long body, 404, ...) get
    // the same JSON line as ours.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            AnswerError(response, response.status, LibraryRefusal(response.status));
    });

    const std::string host = options.Address.toStdString();
    const int port = options.Port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, options.Port) ? options.Port : -1);
    if (port < 0) {
        PrintLine(stderr, QStringLiteral("cannot listen on %1:%2").arg(options.Address).arg(options.Port));
        return 1;
    }
    PrintLine(stdout, QStringLiteral("serving on http://%1:%2 with %3 workers")
                          .arg(options.Address.contains(u':') ? u'[' + options.Address + u']' : options.Address)
                          .arg(port)
                          .arg(options.Workers));

    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool served = server.listen_after_bind();
    if (!served) // stopped by something other than a signal: wake the stopper
        pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
