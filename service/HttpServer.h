// The render service's HTTP/1.1 server, on libmicrohttpd, made to stand
// clients that are slow, huge or hostile without stopping the others:
//
// - a thread per connection, so a request waiting for a render never holds
//   up another (a health check above all), with at most --max-connections of
//   them and --max-connections-per-address from one client address; more are
//   closed as they come;
// - a deadline for every request's head and body (--request-timeout), however
//   slowly its bytes trickle in (ConnectionDeadlines.h);
// - a head of at most kMaxHeaderLines header lines and kMaxHeaderBytes of
//   them (431), an address of at most kMaxTargetBytes (414);
// - the body counted while it arrives, in every framing (a length, chunks):
//   413 once it passes --max-body, without reading more of it into memory;
// - the bytes of answers not yet sent held to --max-unsent (503 past it);
// - keep-alive and pipelined requests answered in order, each answer's head
//   and body in one write.
//
// The body is taken as it is whatever its content type: no form is parsed.
#pragma once

#include "service/AnswerBudget.h"
#include "service/ConnectionDeadlines.h"
#include "service/ListenSocket.h"
#include "service/ServiceOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

struct MHD_Connection;
struct MHD_Daemon;

inline constexpr int kMaxHeaderLines = 100;
inline constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
inline constexpr qsizetype kMaxTargetBytes = 8192;

struct THttpRequest {
    QByteArray Method;
    QByteArray Path;  // decoded, without the query
    QByteArray Query; // as sent, after the '?'
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;

    // The values of every header line called `name` (any case), in order.
    QList<QByteArray> HeaderValues(const QByteArray& name) const;
};

struct THttpAnswer {
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
};

// The service's refusal: one line of JSON, {"error": "..."}.
THttpAnswer ErrorAnswer(int status, const QString& message);

// The headers that keep a browser from running, framing or guessing the type
// of anything the service answers. The server adds them to every answer it
// sends, its own refusals before any route included.
void AddSafetyHeaders(THttpAnswer& answer);

class THttpServer {
public:
    // Answers a whole request; called on the request's own thread, from many
    // threads at once.
    using THandler = std::function<THttpAnswer(const THttpRequest&)>;

    // Serves on `listening` (its socket becomes the server's) until Stop.
    // Raises std::runtime_error when the server cannot start.
    THttpServer(TListenSocket listening, const TServiceLimits& limits, THandler handler);
    ~THttpServer();
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // Takes no more connections, lets the requests under way finish for at
    // most `grace`, then closes every connection.
    void Stop(std::chrono::milliseconds grace);

private:
    struct TConnection;
    friend struct THttpCallbacks; // libmicrohttpd's callbacks, in HttpServer.cpp

    // One call of the library's access handler for `connection`'s request.
    bool Receive(TConnection& connection, MHD_Connection* http, const char* path, const char* method,
                 const char* data, size_t* size);
    bool Answer(MHD_Connection* http, THttpAnswer answer, bool counted);
    // The request's answer went out or its connection closed.
    void Finish(TConnection& connection);

    const TServiceLimits FLimits;
    const THandler FHandler;
    TAnswerBudget FBudget;
    TConnectionDeadlines FDeadlines;
    TListenSocket FListening;
    MHD_Daemon* FDaemon = nullptr;
    std::mutex FLock;
    std::condition_variable FFinished;
    int FUnderWay = 0; // requests whose head was taken and whose answer is not yet sent
};
