// Checking a POST /render request.
#include "service/ServiceRequest.h"

#include "document/StyleList.h"
#include "cli/DepthOptions.h"
#include "cli/RenderOptions.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Parameters passed on to the command line's option of the same name.
constexpr std::array kOptionParameters{"text", "size", "margin", "scale", "style",
                                       // what the file holds: resolution, WebP quality, an animation
                                       "dpi", "quality", "frames", "fps", "animate",
                                       // lines, paths, warps
                                       "align", "line-spacing", "path", "path-radius", "path-side", "start-angle",
                                       "wave-amplitude", "wave-length", "warp", "warp-amount"};
// Switches passed on as the command line's option of the same name.
constexpr std::array kSwitchParameters{"fit", "loop", "outlines-only", "shrink-to-fit", "wrap"};

// Width and height of "WxH" when it is one; size limits are checked before the
// words, so an over-large but well-formed size is 413, not 400.
std::optional<std::pair<qint64, qint64>> Sides(const QString& value)
{
    // At most nine digits a side keeps toLongLong from overflowing and leaves room for the
    // multiplication by scale. Spaces around the numbers and either case of x are accepted, so
    // "1920 X 1080" gives 1920 and 1080.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*[xX]\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair(match.captured(1).toLongLong(), match.captured(2).toLongLong());
}

// scale: the --scale value when it is a whole number, else 1 (the command
// line then says what is wrong with it).
void CheckSize(const QString& value, qint64 scale, const TServiceLimits& limits)
{
    // Text that is not a plain WxH goes straight to ParseRenderSize below.
    if (const auto sides = Sides(value)) {
        // The limits hold for the scaled image: 4000x3000 at scale 2 is 8000x6000, within 16384 a
        // side but 48,000,000 pixels, over the default 40,000,000.
        const qint64 width = sides->first * scale;
        const qint64 height = sides->second * scale;
        // The sides are compared first, so the product is formed only when both are at most
        // MaxSide and cannot overflow.
        if (width > limits.MaxSide || height > limits.MaxSide || width * height > limits.MaxPixels)
            throw TServiceRefusal{413, QStringLiteral("size %1x%2 is over the limit: at most %3 a side and %4 "
                                                      "megapixels")
                                           .arg(width)
                                           .arg(height)
                                           .arg(limits.MaxSide)
                                           .arg(limits.MaxPixels / 1e6)};
    }
    try {
        // Called only for its exception: the parsed size is dropped, since the worker gets the
        // same text in its --size argument. The usage message becomes the client's 400.
        ParseRenderSize(value);
    } catch (const TUsageError& error) {
        throw TServiceRefusal{400, QString::fromUtf8(error.what())};
    }
}

} // namespace

// Names are matched exactly, in lower case. png and png-alpha share extension and content type and
// differ only in AlphaChannel, which BuildServiceJob turns into an argument. A new format also
// needs its name in the message at the end.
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
    if (name == QLatin1String("webp"))
        return {QStringLiteral(".webp"), false, "image/webp"};
    if (name == QLatin1String("svg"))
        return {QStringLiteral(".svg"), false, "image/svg+xml"};
    if (name == QLatin1String("pdf"))
        return {QStringLiteral(".pdf"), false, "application/pdf"};
    throw TServiceRefusal{
        400, QStringLiteral("unknown format \"%1\": give png, png-alpha, jpg, gif, bmp, webp, svg or pdf").arg(name)};
}

// Walks the query in order, adds at most one worker argument for each parameter and throws at the
// first it cannot accept. Many values are not checked here but by the worker's command line. An
// option given more than once, such as animate, becomes one argument each time, while a repeated
// format keeps the last.
TServiceJob BuildServiceJob(const std::vector<std::pair<QString, QString>>& query, const QByteArray& body,
                            const TServiceLimits& limits, const TPictureFolder& pictures)
{
    // Comes first, so an over-long body is refused whatever the query holds. A body of exactly the
    // limit is still taken.
    if (body.size() > limits.MaxBodyBytes)
        throw TServiceRefusal{413, QStringLiteral("the project text is over the limit of %1 bytes")
                                       .arg(limits.MaxBodyBytes)};

    TServiceJob job;
    // A reference into job, so filling request fills the result.
    TWorkerRequest& request = job.Request;
    request.Project = body;
    // Uses the same lookup as an explicit format=png, so the default cannot differ from it.
    TImageFormatChoice format = ServiceImageFormat(QStringLiteral("png"));
    // Size and scale are noted in the loop and judged together after it, as they may come in
    // either order. This stays unset without a size parameter, and then there is nothing to check.
    std::optional<QString> size;
    qint64 scale = 1;
    for (const auto& [name, value] : query) {
        if (name == QLatin1String("format")) {
            format = ServiceImageFormat(value);
        } else if (std::find(kSwitchParameters.begin(), kSwitchParameters.end(), name.toStdString()) !=
                   kSwitchParameters.end()) {
            // fit, fit=1 and fit=true add --fit; fit=0 and fit=false add nothing; another
            // spelling, TRUE included, is refused.
            if (value.isEmpty() || value == QLatin1String("1") || value == QLatin1String("true"))
                request.Arguments << QStringLiteral("--") + name;
            else if (value != QLatin1String("0") && value != QLatin1String("false"))
                throw TServiceRefusal{400, QStringLiteral("%1 is a switch: give %1, %1=1 or %1=0").arg(name)};
        } else if (name == QLatin1String("background")) {
            // No result ends the request here, so --background is never made from a name that
            // Resolve did not accept.
            const std::optional<QString> picture = pictures.Resolve(value);
            if (!picture)
                throw TServiceRefusal{400, OutsideMessage(pictures, value)};
            request.Arguments << QStringLiteral("--background=%1").arg(*picture);
        } else if (name == QLatin1String("gradient-radial")) {
            // This branch stands before the depth options' one, so the name is treated as a switch
            // even if their list holds it.
            if (value.isEmpty() || value == QLatin1String("1") || value == QLatin1String("true"))
                request.Arguments << QStringLiteral("--gradient-radial");
            else if (value != QLatin1String("0") && value != QLatin1String("false"))
                throw TServiceRefusal{400, QStringLiteral("gradient-radial is a switch: give gradient-radial=1 or =0")};
        } else if (DepthOptionNames().contains(name)) {
            // The depth effects' options, checked by the worker's command line.
            request.Arguments << QStringLiteral("--%1=%2").arg(name, value);
        } else if (std::find(kOptionParameters.begin(), kOptionParameters.end(), name.toStdString()) !=
                   kOptionParameters.end()) {
            // Only noted here; like scale, it is still passed on as an argument below.
            if (name == QLatin1String("size"))
                size = value;
            // Text that is no whole number converts to 0 and is raised to 1.
            if (name == QLatin1String("scale"))
                scale = std::max<qint64>(1, value.trimmed().toLongLong());
            // Case does not matter for this check, but the style goes on as the client spelled it.
            if (name == QLatin1String("style") && !StyleNames().contains(value, Qt::CaseInsensitive))
                throw TServiceRefusal{400, QStringLiteral("unknown style \"%1\": GET /styles lists them").arg(value)};
            // Both places are filled in one pass, so a %1 inside a text stays as typed.
            request.Arguments << QStringLiteral("--%1=%2").arg(name, value);
        } else {
            // The names are typed out, so a parameter added to the arrays above must be added to
            // this message too.
            throw TServiceRefusal{400, QStringLiteral("unknown parameter \"%1\": give text, format, size, fit, "
                                                      "margin, scale, style, background, dpi, quality, "
                                                      "outlines-only, frames, fps, loop, animate, a depth "
                                                      "effect's (bevel, bevel-style, ...), align, line-spacing, "
                                                      "path, path-radius, path-side, start-angle, "
                                                      "wave-amplitude, wave-length, warp, warp-amount, "
                                                      "shrink-to-fit or wrap")
                                           .arg(name)};
        }
    }
    // The cap keeps the products in CheckSize within 64 bits however large the scale: 999,999,999
    // times 16384 is about 1.6e13.
    if (size)
        CheckSize(*size, std::min<qint64>(scale, limits.MaxSide), limits);
    request.Extension = format.Extension;
    // Added after the loop so that the last format decides: format=png-alpha&format=jpg gives no
    // --alpha-channel.
    if (format.AlphaChannel)
        request.Arguments << QStringLiteral("--alpha-channel");
    // Points at a string literal, so it stays valid after format is gone.
    job.ContentType = format.ContentType;
    return job;
}
