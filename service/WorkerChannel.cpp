// Message framing between the service and its workers.
#include "service/WorkerChannel.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Carries requests and replies over a file descriptor as a four-byte big-endian length followed by
// that many bytes. The bytes are a QDataStream that begins with this version, and decoding fails
// when it differs. Each Decode function must read the fields in the order its Encode function
// writes them, so a changed layout needs a new version number.
constexpr quint32 kChannelVersion = 1;

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise the loop could spin without progress.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool ReadAll(int fd, char* data, qint64 size, std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    while (size > 0) {
        // -1 makes poll wait without end, which is what a deadline of max() asks for.
        int waitMs = -1;
        if (deadline != steady_clock::time_point::max()) {
            const auto now = steady_clock::now();
            if (now >= deadline)
                return false; // so a caller that finds the deadline passed knows why
            // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0 in a tight loop.
            const auto left = ceil<milliseconds>(deadline - now).count();
            // Longer waits are split into turns of a minute, which also keeps the value within an
            // int.
            waitMs = static_cast<int>(std::min<long long>(left, 60'000));
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            return false;
        if (polled == 0)
            continue; // the deadline is checked again above
        const ssize_t got = ::read(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the other end has closed, so a message cut short is a failure.
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

} // namespace

QByteArray EncodeWorkerRequest(const TWorkerRequest& request)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kChannelVersion << request.Arguments << request.Extension << request.Project;
    return message;
}

// request may be partly overwritten even when this returns false.
bool DecodeWorkerRequest(const QByteArray& message, TWorkerRequest& request)
{
    QDataStream in(message);
    quint32 version = 0;
    in >> version >> request.Arguments >> request.Extension >> request.Project;
    return version == kChannelVersion && in.status() == QDataStream::Ok;
}

QByteArray EncodeWorkerReply(const TWorkerReply& reply)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kChannelVersion << qint32(reply.Status) << reply.Body;
    return message;
}

bool DecodeWorkerReply(const QByteArray& message, TWorkerReply& reply)
{
    QDataStream in(message);
    quint32 version = 0;
    qint32 status = 0;
    in >> version >> status >> reply.Body;
    reply.Status = status;
    return version == kChannelVersion && in.status() == QDataStream::Ok;
}

bool WriteMessage(int fd, const QByteArray& message)
{
    // Refused before a byte is written, so the channel stays in step.
    if (message.size() > kMaxWorkerMessage)
        return false;
    const quint32 length = qToBigEndian(quint32(message.size()));
    return WriteAll(fd, reinterpret_cast<const char*>(&length), 4) && WriteAll(fd, message.constData(), message.size());
}

// One deadline covers length and content together. After a failure part of a message may have been
// consumed, so the next read may not start at a length.
bool ReadMessage(int fd, QByteArray& message, std::chrono::steady_clock::time_point deadline)
{
    quint32 length = 0;
    if (!ReadAll(fd, reinterpret_cast<char*>(&length), 4, deadline))
        return false;
    length = qFromBigEndian(length);
    // Checked before the buffer is sized, so a wrong length cannot cause a huge allocation.
    if (length > kMaxWorkerMessage)
        return false;
    message.resize(length);
    return ReadAll(fd, message.data(), length, deadline);
}
