// A POST /render request turned into what a worker draws, checked against the
// service's limits before any worker is bothered.
//
// Query parameters: text, format (png, png-alpha, jpg, gif, bmp, webp, svg,
// pdf; default png), size=WxH, and fit, margin, scale, background, dpi,
// quality, outlines-only and the animation's frames, fps, loop and animate
// (which may be given more than once), which go to the command line's
// options of the same names. Each becomes one "--name=value" argument, so a
// value can never be taken for another option; fit, loop and outlines-only
// are switches (fit, fit=1 or fit=true); background names a picture, which
// must lie inside the pictures folder and is passed on by its resolved path.
// The depth effects' options (bevel, bevel-style, light-angle, ...;
// cli/DepthOptions.h) pass on the same way.
#pragma once

#include "service/PictureFolder.h"
#include "service/ServiceOptions.h"
#include "service/WorkerChannel.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

// A request the service does not take: its HTTP status and why.
struct TServiceRefusal {
    int Status;
    QString Message;
};

struct TImageFormatChoice {
    QString Extension;
    bool AlphaChannel = false;
    const char* ContentType = "image/png";
};

// Raises TServiceRefusal (400) for a name that is not one of the formats.
TImageFormatChoice ServiceImageFormat(const QString& name);

struct TServiceJob {
    TWorkerRequest Request;
    const char* ContentType = "image/png";
};

// query: the parameters in the order given. Raises TServiceRefusal: 400 for
// what cannot be used, 413 for what is over a limit.
TServiceJob BuildServiceJob(const std::vector<std::pair<QString, QString>>& query, const QByteArray& body,
                            const TServiceLimits& limits, const TPictureFolder& pictures);
