// Checking a POST /render request.
#include "tools/ServiceRequest.h"

#include "tools/RenderOptions.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Parameters passed on to the command line's option of the same name.
constexpr std::array kOptionParameters{"text", "size", "fit", "margin", "scale", "background"};

// Tells two refusals apart: a well-formed size over the limits gets 413, and one that
// ParseRenderSize rejects gets 400.
void CheckSize(const QString& value, const TServiceLimits& limits)
{
    // Nine digits a side keep toLongLong from failing and the product below 10^18, well inside
    // qint64. A longer number does not match, so it skips the limit check and is left to
    // ParseRenderSize.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*[xX]\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (match.hasMatch()) {
        const qint64 width = match.captured(1).toLongLong();
        const qint64 height = match.captured(2).toLongLong();
        // Both sides can pass while the area does not: with limits of 4000 a side and 10,000,000
        // pixels, 4000x3000 is refused for its 12,000,000.
        if (width > limits.MaxSide || height > limits.MaxSide || width * height > limits.MaxPixels)
            throw TServiceRefusal{413, QStringLiteral("size %1x%2 is over the limit: at most %3 a side and %4 "
                                                      "megapixels")
                                           .arg(width)
                                           .arg(height)
                                           .arg(limits.MaxSide)
                                           .arg(limits.MaxPixels / 1e6)};
    }
    // The parsed size is dropped; only the exception matters here, as the worker gets the text
    // itself.
    try {
        ParseRenderSize(value);
    } catch (const TUsageError& error) {
        throw TServiceRefusal{400, QString::fromUtf8(error.what())};
    }
}

} // namespace

// Names match by exact case, so "PNG" is refused with 400.
TImageFormatChoice ServiceImageFormat(const QString& name)
{
    if (name == QLatin1String("png"))
        return {QStringLiteral(".png"), false, "image/png"};
    if (name == QLatin1String("png-alpha"))
        return {QStringLiteral(".png"), true, "image/png"};
    if (name == QLatin1String("jpg") || name == QLatin1String("jpeg"))
        return {QStringLiteral(".jpg"), false, "image/jpeg"};
    if (name == QLatin1String("gif"))
        return {QStringLiteral(".gif"), false, "image/gif"};
    if (name == QLatin1String("bmp"))
        return {QStringLiteral(".bmp"), false, "image/bmp"};
    throw TServiceRefusal{400, QStringLiteral("unknown format \"%1\": give png, png-alpha, jpg, gif or bmp").arg(name)};
}

// Throws TServiceRefusal at the first problem, so a job is returned only when the whole query has
// passed. An empty body is accepted.
TServiceJob BuildServiceJob(const std::vector<std::pair<QString, QString>>& query, const QByteArray& body,
                            const TServiceLimits& limits)
{
    if (body.size() > limits.MaxBodyBytes)
        throw TServiceRefusal{413, QStringLiteral("the project text is over the limit of %1 bytes")
                                       .arg(limits.MaxBodyBytes)};

    TServiceJob job;
    TWorkerRequest& request = job.Request;
    request.Project = body;
    // Stands when the query names no format; when it names several, the last one wins, though each
    // must be valid.
    TImageFormatChoice format = ServiceImageFormat(QStringLiteral("png"));
    for (const auto& [name, value] : query) {
        if (name == QLatin1String("format")) {
            format = ServiceImageFormat(value);
            continue;
        }
        // Only listed names become worker options, so a client cannot set others, such as
        // --max-side.
        if (std::find(kOptionParameters.begin(), kOptionParameters.end(), name.toStdString()) ==
            kOptionParameters.end())
            throw TServiceRefusal{400, QStringLiteral("unknown parameter \"%1\": give text, format, size, fit, "
                                                      "margin, scale or background")
                                           .arg(name)};
        if (name == QLatin1String("size"))
            CheckSize(value, limits);
        // Name and value form one argument, size=800x600 giving --size=800x600, so spaces or
        // dashes in a value cannot start another option.
        request.Arguments << QStringLiteral("--%1=%2").arg(name, value);
    }
    request.Extension = format.Extension;
    // Added after the loop because a later format may replace an earlier one: png-alpha followed
    // by jpg must leave no alpha flag.
    if (format.AlphaChannel)
        request.Arguments << QStringLiteral("--alpha-channel");
    job.ContentType = format.ContentType;
    return job;
}
