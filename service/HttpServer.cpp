#include "service/HttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <microhttpd.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// libmicrohttpd's memory for one connection: the head and the bytes read.
// A head over the service's own limits below still fits, so that it is
// refused with the service's answer; one past this gets the library's 431.
constexpr size_t kConnectionMemory = 64 * 1024;

// An answer's bytes while the library sends them, and the budget they count in.
struct THeldAnswer {
    QByteArray Bytes;
    TAnswerBudget* Budget; // null: not counted
};

bool SameName(const QByteArray& a, const char* b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::vector<std::pair<QByteArray, QByteArray>> HeadersOf(MHD_Connection* http)
{
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    MHD_get_connection_values(
        http, MHD_HEADER_KIND,
        [](void* into, MHD_ValueKind, const char* name, const char* value) {
            static_cast<std::vector<std::pair<QByteArray, QByteArray>>*>(into)->emplace_back(name, value ? value : "");
            return MHD_YES;
        },
        &headers);
    return headers;
}

QString BodyOverLimit(qint64 limit)
{
    return QStringLiteral("the project text is over the limit of %1 bytes").arg(limit);
}

// Whole answer bytes for AnswerEarly, with the connection's end announced.
QByteArray RawAnswer(THttpAnswer answer)
{
    AddSafetyHeaders(answer);
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' +
                     MHD_get_reason_phrase_for(unsigned(answer.Status)) + "\r\nContent-Type: " + answer.ContentType +
                     "\r\nContent-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.Headers)
        raw += name + ": " + value + "\r\n";
    return raw + "\r\n" + answer.Body;
}

// The library takes an answer only before a request's body or after all of
// it. A body that passes the limit midway (chunks, which announce no length)
// is answered at once by hand: the answer is small and goes out whole into
// the empty send buffer of a connection still reading, and the end of output
// follows. What the client still sends is read and dropped, until it stops
// or its deadline passes, so it reads the answer rather than a reset.
void AnswerEarly(int socket, const THttpAnswer& answer)
{
    const QByteArray raw = RawAnswer(answer);
    (void)::send(socket, raw.constData(), size_t(raw.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
}

// A client that writes a request's head and its body apart, with Nagle's
// algorithm on (as many do), holds the body back until the head is
// acknowledged; the system would delay that acknowledgement by up to 40 ms,
// as nothing goes back yet. Asked now, it goes out at once. The library has
// already turned Nagle's algorithm off for the answers.
void AcknowledgeAtOnce(int socket)
{
    const int on = 1;
    (void)::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

} // namespace

QList<QByteArray> THttpRequest::HeaderValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [header, value] : Headers)
        if (SameName(header, name.constData()))
            values << value;
    return values;
}

THttpAnswer ErrorAnswer(int status, const QString& message)
{
    const QJsonObject error{{QStringLiteral("error"), message.simplified()}};
    return {status, "application/json", QJsonDocument(error).toJson(QJsonDocument::Compact) + '\n', {}};
}

void AddSafetyHeaders(THttpAnswer& answer)
{
    // Previews and downloads are blobs the page makes of the service's answers.
    answer.Headers.emplace_back("Content-Security-Policy",
                                "default-src 'self'; img-src 'self' blob:; base-uri 'none'; form-action 'self'; "
                                "frame-ancestors 'none'");
    answer.Headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.Headers.emplace_back("X-Frame-Options", "DENY");
    answer.Headers.emplace_back("Referrer-Policy", "no-referrer");
}

struct THttpServer::TConnection {
    int Socket = -1;
    TConnectionDeadlines::THandle Watch;
    // The request under way: a connection reads its requests one at a time.
    QByteArray Target; // as sent: the path and the query
    bool HeadTaken = false;
    bool UnderWay = false;
    bool AnsweredEarly = false;
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
};

struct THttpCallbacks {
    static void Connection(void* cls, MHD_Connection* http, void** context, MHD_ConnectionNotificationCode change)
    {
        auto& server = *static_cast<THttpServer*>(cls);
        if (change == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* connection = new THttpServer::TConnection;
            connection->Socket = MHD_get_connection_info(http, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            connection->Watch = server.FDeadlines.Watch(connection->Socket);
            *context = connection;
            return;
        }
        // Closed: called before the library closes the socket.
        auto* connection = static_cast<THttpServer::TConnection*>(*context);
        if (!connection)
            return;
        server.Finish(*connection);
        server.FDeadlines.Forget(connection->Watch);
        delete connection;
        *context = nullptr;
    }

    // The request line has arrived: a new request on the connection. What the
    // library gives back as the request's context is the connection itself.
    static void* RequestLine(void*, const char* target, MHD_Connection* http)
    {
        auto* connection = static_cast<THttpServer::TConnection*>(
            MHD_get_connection_info(http, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
        connection->Target = target;
        connection->HeadTaken = false;
        connection->AnsweredEarly = false;
        connection->Headers.clear();
        connection->Body.clear();
        return connection;
    }

    static MHD_Result Request(void* cls, MHD_Connection* http, const char* path, const char* method, const char*,
                              const char* data, size_t* size, void** context)
    {
        auto* connection = static_cast<THttpServer::TConnection*>(*context);
        if (!connection)
            return MHD_NO;
        return static_cast<THttpServer*>(cls)->Receive(*connection, http, path, method, data, size) ? MHD_YES
                                                                                                      : MHD_NO;
    }

    static void RequestDone(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode)
    {
        if (auto* connection = static_cast<THttpServer::TConnection*>(*context)) {
            auto& server = *static_cast<THttpServer*>(cls);
            server.Finish(*connection);
            server.FDeadlines.Rearm(connection->Watch);
        }
    }

    static void FreeAnswer(void* cls)
    {
        auto* held = static_cast<THeldAnswer*>(cls);
        if (held->Budget)
            held->Budget->Give(held->Bytes.size());
        delete held;
    }
};

THttpServer::THttpServer(TListenSocket listening, const TServiceLimits& limits, THandler handler)
    : FLimits(limits),
      FHandler(std::move(handler)),
      FBudget(limits.MaxUnsentBytes),
      FDeadlines(std::chrono::milliseconds(limits.RequestTimeoutMs)),
      FListening(listening)
{
    const unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL |
                           MHD_USE_ITC | (listening.IPv6 ? MHD_USE_IPv6 : 0);
    // The library's own time-out closes a connection silent for this long.
    const unsigned silence = unsigned((limits.RequestTimeoutMs + 999) / 1000);
    FDaemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &THttpCallbacks::Request, this, MHD_OPTION_LISTEN_SOCKET, listening.Socket,
        MHD_OPTION_CONNECTION_LIMIT, unsigned(limits.MaxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        unsigned(limits.MaxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT, silence,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_NOTIFY_CONNECTION,
        &THttpCallbacks::Connection, this, MHD_OPTION_URI_LOG_CALLBACK, &THttpCallbacks::RequestLine, this,
        MHD_OPTION_NOTIFY_COMPLETED, &THttpCallbacks::RequestDone, this, MHD_OPTION_END);
    if (!FDaemon) {
        ::close(listening.Socket);
        throw std::runtime_error("cannot start the HTTP server on port " + std::to_string(listening.Port));
    }
}

THttpServer::~THttpServer() { Stop(std::chrono::milliseconds(0)); }

void THttpServer::Stop(std::chrono::milliseconds grace)
{
    if (!FDaemon)
        return;
    const MHD_socket listening = MHD_quiesce_daemon(FDaemon);
    {
        std::unique_lock guard(FLock);
        FFinished.wait_for(guard, grace, [this] { return FUnderWay == 0; });
    }
    MHD_stop_daemon(FDaemon);
    FDaemon = nullptr;
    if (listening != MHD_INVALID_SOCKET)
        ::close(listening);
}

bool THttpServer::Receive(TConnection& connection, MHD_Connection* http, const char* path, const char* method,
                          const char* data, size_t* size)
{
    // The first call: the head is in, the body not yet read.
    if (!connection.HeadTaken) {
        connection.HeadTaken = true;
        AcknowledgeAtOnce(connection.Socket);
        connection.Headers = HeadersOf(http);
        qsizetype headerBytes = 0;
        QList<QByteArray> lengths;
        for (const auto& [name, value] : connection.Headers) {
            headerBytes += name.size() + value.size();
            if (SameName(name, "Content-Length") && !lengths.contains(value.trimmed()))
                lengths << value.trimmed();
        }
        if (connection.Target.size() > kMaxTargetBytes)
            return Answer(http, ErrorAnswer(414, QStringLiteral("the address is too long: send the project in the body")),
                          false);
        if (qsizetype(connection.Headers.size()) > kMaxHeaderLines || headerBytes > kMaxHeaderBytes)
            return Answer(http,
                          ErrorAnswer(431, QStringLiteral("the request's head is too large: at most %1 header lines "
                                                          "and %2 bytes of them")
                                               .arg(kMaxHeaderLines)
                                               .arg(kMaxHeaderBytes)),
                          false);
        // Two lengths leave the body's end in doubt: whatever is read as the
        // next request could be a body's rest.
        if (lengths.size() > 1)
            return Answer(http, ErrorAnswer(400, QStringLiteral("the request has Content-Length headers that differ")),
                          false);
        connection.UnderWay = true;
        {
            std::lock_guard guard(FLock);
            ++FUnderWay;
        }
        // Refused before its body is read, which is then read and dropped up
        // to the request's deadline: closing on a client still sending would
        // reset the connection, and the client might never see the answer.
        if (!lengths.isEmpty() && lengths.first().toLongLong() > FLimits.MaxBodyBytes) {
            AnswerEarly(connection.Socket, ErrorAnswer(413, BodyOverLimit(FLimits.MaxBodyBytes)));
            connection.AnsweredEarly = true;
        }
        return true;
    }

    // A part of the body.
    if (*size != 0) {
        const size_t arrived = *size;
        *size = 0;
        if (connection.AnsweredEarly)
            return true;
        if (connection.Body.size() + qint64(arrived) > FLimits.MaxBodyBytes) {
            AnswerEarly(connection.Socket, ErrorAnswer(413, BodyOverLimit(FLimits.MaxBodyBytes)));
            connection.AnsweredEarly = true;
            connection.Body = QByteArray();
            return true;
        }
        connection.Body.append(data, qsizetype(arrived));
        return true;
    }

    // The whole request is in.
    if (connection.AnsweredEarly)
        return false; // closes the connection
    FDeadlines.Disarm(connection.Watch);
    const qsizetype mark = connection.Target.indexOf('?');
    THttpRequest request{method, path, mark < 0 ? QByteArray() : connection.Target.mid(mark + 1),
                         std::move(connection.Headers), std::move(connection.Body)};
    THttpAnswer answer;
    try {
        answer = FHandler(request);
    } catch (const std::exception& error) {
        answer = ErrorAnswer(500, QString::fromUtf8(error.what()));
    } catch (...) { // nothing may reach the library's C code
        answer = ErrorAnswer(500, QStringLiteral("the request failed inside the service"));
    }
    return Answer(http, std::move(answer), true);
}

bool THttpServer::Answer(MHD_Connection* http, THttpAnswer answer, bool counted)
{
    if (counted && !FBudget.Take(answer.Body.size())) {
        answer = ErrorAnswer(503, QStringLiteral("the service holds as many answers not yet sent as --max-unsent "
                                                 "allows: try again shortly"));
        counted = false;
    }
    AddSafetyHeaders(answer);
    auto* held = new THeldAnswer{std::move(answer.Body), counted ? &FBudget : nullptr};
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(held->Bytes.size()), const_cast<char*>(held->Bytes.constData()), &THttpCallbacks::FreeAnswer, held);
    if (!response) {
        THttpCallbacks::FreeAnswer(held);
        return false;
    }
    if (!answer.ContentType.isEmpty())
        MHD_add_response_header(response, "Content-Type", answer.ContentType.constData());
    for (const auto& [name, value] : answer.Headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    const MHD_Result queued = MHD_queue_response(http, unsigned(answer.Status), response);
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

void THttpServer::Finish(TConnection& connection)
{
    if (!connection.UnderWay)
        return;
    connection.UnderWay = false;
    {
        std::lock_guard guard(FLock);
        --FUnderWay;
    }
    FFinished.notify_all();
}
