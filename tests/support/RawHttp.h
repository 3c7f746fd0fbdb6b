// HTTP/1.1 by hand over a loopback socket, for the clients an HTTP library
// would not make: slow, huge, pipelined or malformed. Every wait is bounded.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct TRawAnswer {
    int Status = 0;
    QByteArray Head; // the status line and the headers
    QByteArray Body;

    // The value of the header `name` (any case), or empty.
    QByteArray Header(const QByteArray& name) const
    {
        for (const QByteArray& line : Head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // The message of a JSON error line.
    QString Error() const { return QJsonDocument::fromJson(Body).object().value("error").toString(); }
};

class TRawConnection {
public:
    // from: the client's own address, any of 127.0.0.0/8. receiveBuffer: the
    // socket's receive buffer in bytes (0: the system's), for a slow reader.
    explicit TRawConnection(int port, const char* from = "127.0.0.1", int receiveBuffer = 0)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &self.sin_addr);
        sockaddr_in service{};
        service.sin_family = AF_INET;
        service.sin_port = htons(uint16_t(port));
        ::inet_pton(AF_INET, "127.0.0.1", &service.sin_addr);
        FConnected = ::bind(FSocket, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0 &&
                     ::connect(FSocket, reinterpret_cast<sockaddr*>(&service), sizeof service) == 0;
        ::fcntl(FSocket, F_SETFL, ::fcntl(FSocket, F_GETFL) | O_NONBLOCK);
    }
    ~TRawConnection() { ::close(FSocket); }
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    bool Connected() const { return FConnected; }

    // Sends all of `bytes`; false when the service closed the connection or
    // took none of them for waitMs.
    bool Send(const QByteArray& bytes, int waitMs = 10000)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(FSocket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            pollfd writable{FSocket, POLLOUT, 0};
            if (::poll(&writable, 1, waitMs) <= 0)
                return false;
        }
        return true;
    }

    // The head of the next answer (up to its blank line), left in place for
    // ReadAnswer; nothing when it did not come within waitMs.
    std::optional<QByteArray> PeekHead(int waitMs = 60000)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
        while (!FPending.contains("\r\n\r\n"))
            if (!ReadMore(until))
                return std::nullopt;
        return FPending.left(FPending.indexOf("\r\n\r\n"));
    }

    // The next answer whole, its body as long as its Content-Length says;
    // nothing when it did not come whole within waitMs.
    std::optional<TRawAnswer> ReadAnswer(int waitMs = 60000)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const qsizetype end = FPending.indexOf("\r\n\r\n");
            if (end >= 0) {
                TRawAnswer answer;
                answer.Head = FPending.left(end);
                answer.Status = answer.Head.mid(9, 3).toInt();
                const qsizetype length = answer.Header("Content-Length").toLongLong();
                if (FPending.size() >= end + 4 + length) {
                    answer.Body = FPending.mid(end + 4, length);
                    FPending.remove(0, end + 4 + length);
                    if (answer.Status >= 200)
                        return answer;
                    continue; // an interim answer (100 Continue)
                }
            }
            if (!ReadMore(until))
                return std::nullopt;
        }
    }

    // True when the service closes the connection within waitMs; whatever
    // arrives meanwhile is dropped.
    bool ClosedWithin(int waitMs)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
        while (ReadMore(until))
            FPending.clear();
        return FClosed;
    }

    // Without waiting: has the service closed the connection?
    bool Closed()
    {
        ReadMore(Clock::now());
        FPending.clear();
        return FClosed;
    }

private:
    using Clock = std::chrono::steady_clock;

    // Reads what arrives before `until`; false at the end of the stream, on
    // an error or when nothing came in time.
    bool ReadMore(Clock::time_point until)
    {
        if (FClosed)
            return false;
        for (;;) {
            char buffer[65536];
            const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, 0);
            if (n > 0) {
                FPending.append(buffer, n);
                return true;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                FClosed = true;
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd readable{FSocket, POLLIN, 0};
            if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0)
                return false;
        }
    }

    int FSocket = -1;
    bool FConnected = false;
    bool FClosed = false;
    QByteArray FPending;
};
