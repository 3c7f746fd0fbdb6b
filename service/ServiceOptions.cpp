// Parsing lettrivex-render --serve's command line.
#include "service/ServiceOptions.h"

#include "cli/RenderOptions.h"
#include "platform/QtBridge.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {


// Turns the words after the program name into a TServiceOptions, or throws TUsageError at the
// first one it cannot use. ParseServiceArguments starts from the structure's defaults and walks
// the arguments once from left to right, handing each value to the parser for its kind: whole
// number, seconds or listen address. Options may come in any order, and a limit given twice keeps
// the last value. The two folders are checked on disk only after the walk, when their final values
// are known. AsksForService and ServiceUsage stand apart and parse nothing.
long long ParseWhole(const QString& option, const QString& value, long long low, long long high)
{
    bool ok = false;
    const long long number = value.trimmed().toLongLong(&ok);
    // Both ends of the range are allowed. Text that is empty, fractional or too large for a long
    // long leaves ok false, so it ends in the same message as a number out of range.
    if (!ok || number < low || number > high)
        throw TUsageError(Utf8(option) + " \"" + Utf8(value) + "\" must be a whole number from " +
                          std::to_string(low) + " to " + std::to_string(high));
    return number;
}

// "ADDRESS:PORT", ":PORT" or "PORT"; IPv6 addresses in brackets.
void ParseListenAddress(const QString& text, TServiceOptions& options)
{
    // The address part is optional and may be empty. Outside brackets it can hold no colon, so
    // ::1:80 is refused while [::1]:80 gives the address ::1 and port 80.
    static const QRegularExpression pattern(QStringLiteral("^(?:(\\[[0-9A-Fa-f:.]+\\]|[^:\\[\\]]*):)?(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw TUsageError("--serve \"" + Utf8(text) + "\" is not ADDRESS:PORT (for example 127.0.0.1:8080)");
    QString address = match.captured(1);
    if (address.startsWith(u'['))
        address = address.mid(1, address.size() - 2);
    // Both 8080 and :8080 leave the address empty here, and the default in options then stays.
    if (!address.isEmpty())
        options.Address = address;
    // Five digits can still be too large: 70000 matches the pattern and is refused here.
    options.Port = static_cast<int>(ParseWhole(QStringLiteral("--serve"), match.captured(2), 0, 65535));
}

// Seconds from 0.001 to 3600, in milliseconds.
int ParseSeconds(const QString& option, const QString& value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    // Written as !(seconds > 0) so that a NaN is refused too, since every ordering comparison with
    // it is false.
    if (!ok || !(seconds > 0) || seconds > 3600)
        throw TUsageError(Utf8(option) + " must be seconds from 0.001 to 3600");
    // Fractions of a millisecond are cut off: 2.5 gives 2500. 0.0004 would give 0 but is raised to
    // 1, so the result is never zero.
    return std::max(1, static_cast<int>(seconds * 1000));
}

} // namespace

bool AsksForService(const QStringList& arguments)
{
    // The equals sign is part of the prefix, so a longer name such as --server does not count. The
    // value is not judged here; ParseServiceArguments reports a bad one.
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& a) {
        return a == QLatin1String("--serve") || a.startsWith(QLatin1String("--serve="));
    });
}

QString ServiceUsage()
{
    // The defaults in this text are typed in, not taken from TServiceLimits, so a new default must
    // be changed in both places. The structure writes some as shifts: 1 << 20 is the 1048576 here
    // and 256 << 20 the 268435456.
    return QStringLiteral(
        "Usage: lettrivex-render --serve [ADDRESS:]PORT [options]\n"
        "Serves renders over HTTP: POST /render answers the image, GET /healthz answers ok.\n"
        "\n"
        "  --serve [ADDRESS:]PORT where to listen (default 127.0.0.1:8080; loopback unless an\n"
        "                         address is given; port 0 picks a free one; the address is\n"
        "                         printed on standard output once it serves)\n"
        "  --workers N            renders at once, each in a worker process of its own\n"
        "                         (default: the number of cores)\n"
        "  --pictures DIR         the only folder whose pictures a request may name (default: none)\n"
        "  --fonts DIR            the only folder whose font files a request may name (default: none)\n"
        "  --max-body BYTES       largest project text a request may send (default 1048576)\n"
        "  --max-side PIXELS      largest width or height of an image (default 16384)\n"
        "  --max-megapixels N     largest image area in millions of pixels (default 40)\n"
        "  --render-timeout SECS  longest one render may take, then 503 (default 10)\n"
        "  --queue N              requests that may wait for a worker, then 503 (default 32)\n"
        "  --request-timeout SECS longest a client may take to send one request, head and body,\n"
        "                         or stay silent, then its connection is closed (default 10)\n"
        "  --max-connections N    connections open at once; more are closed at once (default 512)\n"
        "  --max-connections-per-address N\n"
        "                         connections open at once from one client address (default 32)\n"
        "  --max-unsent BYTES     image bytes held for answers not yet sent to slow clients; past\n"
        "                         it a render answers 503 (default 268435456)\n");
}

TServiceOptions ParseServiceArguments(const QStringList& arguments)
{
    TServiceOptions options;
    // Replaces the structure's single worker before the walk, so that --workers can still override
    // it.
    options.Workers = std::max(1, QThread::idealThreadCount());
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The first equals sign splits, so --pictures=/srv/a=b names the folder /srv/a=b.
        const qsizetype equals = argument.indexOf(u'=');
        const QString option = equals < 0 ? argument : argument.left(equals);
        // Gives the option's value from either form, --queue=5 or --queue 5. The second form moves
        // i past the value so that the loop does not read it as an option; a branch must therefore
        // call this no more than once.
        const auto value = [&]() -> QString {
            if (equals >= 0)
                return argument.mid(equals + 1);
            if (i + 1 >= arguments.size())
                throw TUsageError(Utf8(option) + " needs a value (see --help)");
            return arguments[++i];
        };
        if (option == QLatin1String("--serve")) {
            // On its own (last, or before another option): the default address.
            const bool bare = equals < 0 && (i + 1 >= arguments.size() || arguments[i + 1].startsWith(u'-'));
            // value() must not run for a bare --serve: it would swallow the option that follows,
            // or throw at the end of the line.
            if (!bare)
                ParseListenAddress(value(), options);
        }
        else if (option == QLatin1String("--workers"))
            options.Workers = static_cast<int>(ParseWhole(option, value(), 1, 256));
        else if (option == QLatin1String("--pictures"))
            options.PictureFolder = value();
        else if (option == QLatin1String("--fonts"))
            options.FontFolder = value();
        else if (option == QLatin1String("--max-body"))
            options.Limits.MaxBodyBytes = ParseWhole(option, value(), 0, qint64(1) << 30);
        else if (option == QLatin1String("--max-side"))
            options.Limits.MaxSide = static_cast<int>(ParseWhole(option, value(), 1, kMaxRenderSide));
        else if (option == QLatin1String("--max-megapixels"))
            options.Limits.MaxPixels = ParseWhole(option, value(), 1, 268) * 1'000'000;
        else if (option == QLatin1String("--render-timeout"))
            options.Limits.RenderTimeoutMs = ParseSeconds(option, value());
        else if (option == QLatin1String("--queue"))
            options.Limits.QueueLength = static_cast<int>(ParseWhole(option, value(), 0, 4096));
        else if (option == QLatin1String("--request-timeout"))
            options.Limits.RequestTimeoutMs = ParseSeconds(option, value());
        else if (option == QLatin1String("--max-connections"))
            options.Limits.MaxConnections = static_cast<int>(ParseWhole(option, value(), 1, 65536));
        else if (option == QLatin1String("--max-connections-per-address"))
            options.Limits.MaxConnectionsPerAddress = static_cast<int>(ParseWhole(option, value(), 1, 65536));
        else if (option == QLatin1String("--max-unsent"))
            options.Limits.MaxUnsentBytes = ParseWhole(option, value(), 0, qint64(1) << 40);
        else
            throw TUsageError("unknown option " + Utf8(option) + " with --serve (see --help)");
    }
    // An empty folder is the setting for none and skips the check. A wrong path stops the start
    // here instead of showing up at a later request.
    if (!options.PictureFolder.isEmpty() && !QFileInfo(options.PictureFolder).isDir())
        throw TUsageError("--pictures " + Utf8(options.PictureFolder) + " is not a folder");
    if (!options.FontFolder.isEmpty() && !QFileInfo(options.FontFolder).isDir())
        throw TUsageError("--fonts " + Utf8(options.FontFolder) + " is not a folder");
    return options;
}
