// lettrivex-render --serve: the service's command line and its limits.
//
// Every limit a request can run into is a setting here, with a default that
// is safe on a shared machine; the defaults are the numbers in the usage text.
#pragma once

#include <QString>
#include <QStringList>

struct TServiceLimits {
    qint64 MaxBodyBytes = 1 << 20;         // --max-body: the project text of a request
    int MaxSide = 16384;                   // --max-side: width or height of an image
    qint64 MaxPixels = 40'000'000;         // --max-megapixels 40
    int RenderTimeoutMs = 10'000;          // --render-timeout 10 (seconds)
    int QueueLength = 32;                  // --queue: requests waiting for a worker
    // What one client may hold of the HTTP side:
    int RequestTimeoutMs = 10'000;         // --request-timeout 10 (seconds): to send a request's head and body
    int MaxConnections = 512;              // --max-connections: open at once, from every client
    int MaxConnectionsPerAddress = 32;     // --max-connections-per-address: from one client address
    qint64 MaxUnsentBytes = 256 << 20;     // --max-unsent: answers rendered but not yet sent
};

struct TServiceOptions {
    QString Address = QStringLiteral("127.0.0.1"); // loopback unless told otherwise
    int Port = 8080;
    int Workers = 1;       // --workers; default: the number of cores
    QString PictureFolder; // --pictures; empty: a request may name no picture
    QString FontFolder;    // --fonts; empty: a request may name no font file
    TServiceLimits Limits;
};

// True when the command line asks for the service (it holds --serve).
bool AsksForService(const QStringList& arguments);

QString ServiceUsage();

// arguments: without the program name. Raises TUsageError.
TServiceOptions ParseServiceArguments(const QStringList& arguments);
