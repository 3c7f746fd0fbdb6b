// The messages between the render service and its worker processes, over a
// pair of pipes: each message is a 4-byte big-endian length and that many
// bytes of QDataStream. A worker answers every request with exactly one reply.
//
// The blocking calls return false when the other end has gone (or the reader's
// deadline passed); they never raise, so a broken worker is only a return value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// What one POST /render asks a worker to draw.
struct TWorkerRequest {
    QStringList Arguments; // lettrivex-render options, each "--name=value"
    QString Extension;     // of the output file: ".png", ".jpg", ...
    QByteArray Project;    // project text; empty: the start-up design
};

// A worker's answer: an HTTP status, and the image (200) or a message.
struct TWorkerReply {
    int Status = 500;
    QByteArray Body;
};

// The largest message either side accepts: an image of the largest allowed
// size in the largest format, with room to spare.
inline constexpr qint64 kMaxWorkerMessage = qint64(1) << 31;

QByteArray EncodeWorkerRequest(const TWorkerRequest& request);
bool DecodeWorkerRequest(const QByteArray& message, TWorkerRequest& request);
QByteArray EncodeWorkerReply(const TWorkerReply& reply);
bool DecodeWorkerReply(const QByteArray& message, TWorkerReply& reply);

bool WriteMessage(int fd, const QByteArray& message);
// deadline: steady_clock time after which it gives up; max() waits for ever.
bool ReadMessage(int fd, QByteArray& message,
                 std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
