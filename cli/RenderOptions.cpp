// Parsing lettrivex-render's command line.
#include "cli/RenderOptions.h"

#include "export/ImageFormats.h"
#include "engine/Design.h" // the image's limits
#include "platform/IntegerText.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "cli/BatchNames.h"

#include <QRegularExpression>

namespace {


// The value of an option: after "=" in the same argument, or the next one.
QString TakeValue(const QString& option, const std::optional<QString>& inlineValue, const QStringList& arguments,
                  qsizetype& i)
{
    // An inline value wins even when it is empty, so "--text=" gives an empty text instead of
    // swallowing the next argument. The index stays on the option itself.
    if (inlineValue)
        return *inlineValue;
    // An option standing last on the command line has nothing after it to take, and is refused
    // here before the index could run past the list.
    if (i + 1 >= arguments.size())
        throw TUsageError(Utf8(option) + " needs a value (see --help)");
    // The index is the parsing loop's own, taken by reference: moving it forward keeps the loop
    // from reading the value again as an argument. The value is taken whatever it looks like, so
    // "--text --fit" sets the text to "--fit" and does not turn on fitting.
    return arguments[++i];
}

// The output's format and a batch's name template are known from the words
// alone, so a mistake in either is a usage error found before any work.
void CheckOutputNames(const TRenderOptions& options)
{
    // The names are checked for the errors they raise; what the calls return is dropped.
    // EPlatformError is turned into TUsageError with its message kept, so a bad name is reported
    // like any other mistake in the command line.
    try {
        // OUTPUT is empty when only --write-project was given. With --alpha-channel the format
        // check is skipped, because ParseRenderArguments has by then accepted nothing but .png and
        // .webp.
        if (!options.Output.isEmpty() && !options.AlphaChannel)
            FormatFromExtension(options.Output);
        if (!options.BatchFile.isEmpty())
            CheckBatchOutput(options.Output);
        // Only the name's template is at hand here. The table has not been read, so whether a
        // {column} exists in it has to be settled later, by the job.
        if (!options.CsvFile.isEmpty())
            TBatchNames::ForTable(options.Output);
    } catch (const EPlatformError& error) {
        throw TUsageError(error.what());
    }
}

} // namespace

// The text is put together from a fixed literal, the rows that the option groups supply for
// themselves, and a closing part on batches and exit statuses. A row added to the literal must
// leave the "  --help" row in place, since the groups' rows are inserted in front of it.
QString RenderUsage()
{
    // The limits are written out as digits in this text, while the parser takes them from
    // constants such as kMaxRenderSide, kImageMarginMax, kRenderScaleMax and kMaxBatchJobs.
    // Whoever changes a constant must change the text too.
    QString usage = QStringLiteral(
        "Usage: lettrivex-render [PROJECT.art] [OUTPUT] [options]\n"
        "Renders Lettrivex art text to an image file, without a display.\n"
        "\n"
        "  PROJECT.art       settings loaded as the Load button loads them; without it, the settings\n"
        "                    of a newly started window\n"
        "  OUTPUT            the image; its extension picks the format: .png .jpg .gif .bmp .webp\n"
        "                    .svg .pdf\n"
        "  --size WxH        the label's size (default: the preview label's size in a newly started\n"
        "                    window on a 96 ppi screen)\n"
        "  --text TEXT       replaces the text; a line break in it starts a new line\n"
        "  --batch FILE      one text per line (UTF-8); OUTPUT must then contain {n} (line number from 1)\n"
        "                    or {text} (the text made safe as a file name); one image per line\n"
        "  --transparent     the window's Transparent box: colour-keyed PNG/GIF as the window exports\n"
        "  --alpha-channel   PNG and WebP: a true alpha channel (no background; edges, shadow and\n"
        "                    translucent text keep their real coverage)\n"
        "  --auto-size       the label takes the size of the text plus its border, like AutoSize\n"
        "  --fit             the image is the whole drawing plus a margin on every side (fit to text)\n"
        "  --margin N        the margin of --fit in pixels, 0 to 1000 (default: the project's, else 16)\n"
        "  --scale K         draws everything K times larger, 1 to 8 (default: the project's scale)\n"
        "  --background PICTURE  a picture behind the text, placed by the project's background mode\n"
        "                    (centred unless the project says otherwise)\n"
        "  --font-file FILE  draws the text with the font in FILE (.ttf, .otf, .ttc) in place of the\n"
        "                    project's font; --write-project names it relative to the project when\n"
        "                    it lies beside or below it\n"
        "  Without --size, --auto-size or --fit the project's own image size holds (preview size,\n"
        "  fit to text or fixed). A side over 16384 pixels after scaling is refused.\n"
        "  --style NAME      applies a style (a built-in one or one saved in the window) over the\n"
        "                    project's settings; the project's text or --text stays\n"
        "  --list-styles     prints the names of the styles, one a line (control and format\n"
        "                    characters written as \\uXXXX), and exits\n"
        "  --write-project FILE  save the resulting settings as the Save button saves them (this\n"
        "                    also upgrades an older project file to the current format)\n"
        "  --version         prints the version and exits\n"
        "  --shard K/N       with --batch or --csv: only lines (rows) n with (n - 1) mod N = K - 1,\n"
        "                    named exactly as in a whole run, so shards 1/N ... N/N together write\n"
        "                    the whole batch\n"
        "  --csv FILE        a table (CSV with a header row, UTF-8): one image per row; the text and\n"
        "                    OUTPUT's file name take {column} (the row's field) and {n} (the row\n"
        "                    number from 1); {{ and }} are braces\n"
        "  --jobs N          with --batch or --csv: draws N images at once, 1 to 256 (default: one\n"
        "                    a core; LETTRIVEX_THREADS sets that count too); the files, messages\n"
        "                    and exit status are those of --jobs 1\n"
        "  --serve ADDRESS:PORT  serves renders over HTTP instead (see --serve --help)\n"
        "  --help            shows this text\n");
    // Stroke, glow and letter spacing, before --help.
    usage.insert(usage.indexOf(QLatin1String("  --help")), StrokeGlowUsage());
    // Each insertion lands directly before the --help row, thus after the rows inserted earlier,
    // and the groups appear in the order of these calls. The two blanks in the searched text
    // matter: "--serve --help" in the row above has only one and is not matched.
    usage.insert(usage.indexOf(QLatin1String("  --help")), DepthUsage());
    usage.insert(usage.indexOf(QLatin1String("  --help")), OutputUsage());
    usage.insert(usage.indexOf(QLatin1String("  --help")), TextLayoutUsage());
    return usage + QStringLiteral(
        "\n"
        "At least one of OUTPUT and --write-project is given. With a single argument, a name ending\n"
        "in .art is the project, any other the output.\n"
        "\n"
        "Batch: lines that are empty or hold only blanks are skipped (their numbers still count).\n"
        "{text} turns \"/\", control and format characters (bidirectional controls, zero-width spaces,\n"
        "line and paragraph separators, ...) into \"_\", as well as leading dots, and keeps at most\n"
        "120 bytes. When two lines give the same name, the later one gets -2, -3, ... before the\n"
        "extension; existing files are replaced, but never through a symbolic link. A failing line\n"
        "stops the batch; the images written before it stay, none after it. A table's empty lines\n"
        "are skipped and its rows named as lines are; a {column} in the file name is made safe as\n"
        "{text} is. A placeholder that names no column, or a row whose number of fields is not the\n"
        "header's, is refused before the first image, naming the row (status 2).\n"
        "Each image is complete in its file or absent, even after a crash: a killed batch leaves no\n"
        "partial image, and the next run into its folder removes what it left.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a command line\n"
        "it does not understand (or a text longer than the text box holds, an --auto-size image\n"
        "over 16384 pixels a side, or an output that would replace a file the run reads: its\n"
        "project, batch file, texture or background picture). Errors go to standard error as one line naming the file and the\n"
        "reason; a failed or interrupted image never leaves a partial file. Projects and batch files\n"
        "must be regular files; a batch file holds at most 64 MiB. Only a regular file that you may\n"
        "write is replaced.\n");
}

// Both ends of the range are allowed. Blanks around the number are ignored, but the message quotes
// the text as it was given.
int ParseWholeNumberOption(const QString& option, const QString& text, int min, int max)
{
    // Text that is no integer gives an empty optional, which ends in the same error as a number
    // out of range.
    const std::optional<int> value = ParseInteger(text.trimmed());
    if (!value || *value < min || *value > max)
        throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
    return *value;
}

// Reads an unsigned number with both ends of the range allowed. It needs a min of 0 or more,
// because -1 stands for text that did not match: "--margin -5" has a sign, fails the pattern,
// becomes -1 and is refused as below 0. With a negative min, unreadable text could pass as -1.
int ParseRenderInteger(const QString& option, const QString& text, int min, int max)
{
    // Nine digits are at most 999999999, which fits an int, so the conversion below cannot
    // overflow. A longer number fails the pattern and gets the ordinary error, even if its extra
    // digits are leading zeros.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const int value = match.hasMatch() ? match.captured(1).toInt() : -1;
    if (value < min || value > max)
        throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not a number from " + std::to_string(min) +
                          " to " + std::to_string(max));
    return value;
}

// Accepts "600x200" as well as " 600 X 200 ", and returns a size whose sides are both from 1 to
// kMaxRenderSide. The scale plays no part here, as --scale may come later on the command line.
QSize ParseRenderSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*[xX]\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A side of 0 is never valid, so it also marks text that did not match: "600x" gives 0 and 0
    // and fails the same test as "0x200".
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide)
        throw TUsageError("--size \"" + Utf8(text) + "\" is not a size: give WIDTHxHEIGHT in pixels, each 1 to " +
                          std::to_string(kMaxRenderSide) + " (for example --size 600x200)");
    return {width, height};
}

// Works in two passes. The loop reads the arguments one by one and checks single values; the rules
// on which options go together run only afterwards, so they hold in whatever order the options
// were given. The list must not contain the program's name, which would count as a file. For the
// values assigned directly in the loop, a repeated option replaces the earlier one: "--scale 2
// --scale 3" leaves 3.
TRenderOptions ParseRenderArguments(const QStringList& arguments)
{
    TRenderOptions options;
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" and an empty argument count as positional. The empty one is kept so that it
        // can be refused by name further down instead of vanishing.
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            positional << argument;
            continue;
        }
        // Only the first "--" is dropped; everything after it is positional, a second "--"
        // included. This is how a file whose name starts with a dash is given: "-- -art.png". A
        // "--" that follows an option needing a value is taken as that value and does not end the
        // options.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // The split is at the first equals sign, so "--text=a=b" gives the option "--text" and the
        // value "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString option = equals < 0 ? argument : argument.left(equals);
        // No equals sign and nothing after it are kept apart: "--style" has no inline value,
        // "--style=" has an empty one that is not null. The checks after the loop rely on that
        // difference.
        const std::optional<QString> inlineValue =
            equals < 0 ? std::nullopt : std::optional<QString>(argument.mid(equals + 1));
        // Shared by the options that are simply on or off. A value is refused rather than ignored,
        // since "--fit=no" would otherwise turn fitting on.
        const auto flag = [&](bool& target) {
            if (inlineValue)
                throw TUsageError(Utf8(option) + " takes no value (see --help)");
            target = true;
        };
        // Names are compared exactly, so abbreviations end as unknown options. The groups parsed
        // elsewhere receive TakeValue wrapped in a lambda, which moves the index only when called.
        // Such a parser must not ask for the value of an option it then declines, or the following
        // argument would be lost to the rest of the chain.
        if (option == QLatin1String("--help") || option == QLatin1String("-h"))
            flag(options.Help);
        else if (option == QLatin1String("--version"))
            flag(options.Version);
        else if (option == QLatin1String("--transparent"))
            flag(options.Transparent);
        else if (option == QLatin1String("--alpha-channel"))
            flag(options.AlphaChannel);
        else if (option == QLatin1String("--auto-size"))
            flag(options.AutoSize);
        else if (option == QLatin1String("--size"))
            options.Size = ParseRenderSize(TakeValue(option, inlineValue, arguments, i));
        else if (option == QLatin1String("--text"))
            options.Text = TakeValue(option, inlineValue, arguments, i);
        else if (option == QLatin1String("--batch"))
            options.BatchFile = TakeValue(option, inlineValue, arguments, i);
        else if (option == QLatin1String("--write-project"))
            options.WriteProject = TakeValue(option, inlineValue, arguments, i);
        // The image's own size, scale and background.
        else if (option == QLatin1String("--fit"))
            flag(options.Fit);
        else if (option == QLatin1String("--margin"))
            options.Margin = ParseRenderInteger(option, TakeValue(option, inlineValue, arguments, i), 0, kImageMarginMax);
        else if (option == QLatin1String("--scale"))
            options.Scale = ParseRenderInteger(option, TakeValue(option, inlineValue, arguments, i), 1, kRenderScaleMax);
        else if (option == QLatin1String("--background"))
            options.Background = TakeValue(option, inlineValue, arguments, i);
        else if (option == QLatin1String("--font-file"))
            options.FontFile = TakeValue(option, inlineValue, arguments, i);
        // Styles.
        else if (option == QLatin1String("--list-styles"))
            flag(options.ListStyles);
        else if (option == QLatin1String("--style"))
            options.Style = TakeValue(option, inlineValue, arguments, i);
        else if (ParseStrokeGlowOption(
                     option, [&] { return TakeValue(option, inlineValue, arguments, i); }, options.StrokeGlow))
            continue;
        else if (ParseDepthOption(
                     option, [&] { return TakeValue(option, inlineValue, arguments, i); }, options.Depth))
            continue;
        // Print resolution, WebP quality, outlines, animation.
        else if (ParseOutputOption(
                     option, bool(inlineValue), [&] { return TakeValue(option, inlineValue, arguments, i); },
                     options.Outputs))
            continue;
        else if (ParseTextLayoutOption(
                     option, [&] { return TakeValue(option, inlineValue, arguments, i); }, flag, options.TextLayout))
            continue;
        // Batch sharding.
        else if (option == QLatin1String("--shard"))
            options.Shard = ParseBatchShard(TakeValue(option, inlineValue, arguments, i));
        // Batches on every core.
        else if (option == QLatin1String("--csv"))
            options.CsvFile = TakeValue(option, inlineValue, arguments, i);
        else if (option == QLatin1String("--jobs"))
            options.Jobs = ParseRenderInteger(option, TakeValue(option, inlineValue, arguments, i), 1, kMaxBatchJobs);
        else
            throw TUsageError("unknown option " + Utf8(option) + " (see --help)");
    }
    // These requests draw nothing, so they return before the rules below, which would refuse
    // "--help" on its own for having no output. A bad value has already been raised by the loop,
    // even when --help stands beside it.
    if (options.Help || options.Version || options.ListStyles)
        return options;

    // The third positional argument is the first one too many, so it is the one named.
    if (positional.size() > 2)
        throw TUsageError("too many arguments: \"" + Utf8(positional[2]) +
                          "\" (give at most PROJECT.art and OUTPUT; see --help)");
    // With two names the position alone decides and no extension is looked at. With one,
    // "label.ART" is the project, since case is ignored, and "label.png" the output.
    if (positional.size() == 2) {
        options.Project = positional[0];
        options.Output = positional[1];
    } else if (positional.size() == 1) {
        (positional[0].endsWith(QLatin1String(".art"), Qt::CaseInsensitive) ? options.Project : options.Output) =
            positional[0];
    }
    // A null string means the option was not given, an empty one that it was given without a name,
    // as in "--style=".
    if (!options.Style.isNull() && options.Style.isEmpty())
        throw TUsageError("--style needs a style's name (--list-styles prints them)");
    // Runs before the test for missing outputs, so an OUTPUT given as "" is reported as an empty
    // name and not as no output at all.
    for (const QString* name : {&options.Project, &options.Output, &options.BatchFile, &options.WriteProject})
        if (!name->isNull() && name->isEmpty())
            throw TUsageError("an empty file name was given (see --help)");

    if (options.Output.isEmpty() && options.WriteProject.isEmpty())
        throw TUsageError("nothing to write: give OUTPUT, --write-project FILE or both (see --help)");
    if (!options.BatchFile.isEmpty() && options.Output.isEmpty())
        throw TUsageError("--batch needs OUTPUT with {n} or {text} in its file name (see --help)");
    // Text is an optional, so even an empty --text counts as given and is refused. There is no
    // such rule for --csv, where the text is a template that takes the row's fields.
    if (!options.BatchFile.isEmpty() && options.Text)
        throw TUsageError("--text and --batch cannot be used together: the batch file gives the texts");
    if (!options.BatchFile.isEmpty() && !options.WriteProject.isEmpty())
        throw TUsageError("--write-project cannot be used with --batch: save the project in a run of its own");
    // Also refuses --alpha-channel with --write-project alone, as there is then no extension to
    // match. CheckOutputNames skips its own format check on the strength of this one.
    if (options.AlphaChannel && FileNameExtension(options.Output) != QLatin1String(".png") &&
        FileNameExtension(options.Output) != QLatin1String(".webp"))
        throw TUsageError("--alpha-channel writes PNG or WebP only: give an OUTPUT ending in .png or .webp");
    // A table's rows are a batch too.
    if (!options.CsvFile.isNull() && options.CsvFile.isEmpty())
        throw TUsageError("an empty file name was given (see --help)");
    // Repeats for a table the rules a batch file has to meet, and keeps the two apart, so at most
    // one source of texts is left after this block.
    if (!options.CsvFile.isEmpty()) {
        if (!options.BatchFile.isEmpty())
            throw TUsageError("--batch and --csv cannot be used together: give the texts as lines or as a table");
        if (options.Output.isEmpty())
            throw TUsageError("--csv needs OUTPUT with {n} or a {column} in its file name (see --help)");
        if (!options.WriteProject.isEmpty())
            throw TUsageError("--write-project cannot be used with --csv: save the project in a run of its own");
    }
    const bool batch = !options.BatchFile.isEmpty() || !options.CsvFile.isEmpty();
    if (options.Shard && !batch)
        throw TUsageError("--shard splits a batch: give it with --batch FILE or --csv FILE");
    // Jobs stays unset unless the option is given, so "--jobs 1" without a batch is refused too,
    // although one image at a time would be no change.
    if (options.Jobs && !batch)
        throw TUsageError("--jobs says how many images of a batch are drawn at once: give it with --batch FILE or --csv FILE");
    // Together with the two checks that follow, this leaves at most one of --size, --auto-size and
    // --fit. With none of them the project's own image size holds.
    if (options.AutoSize && options.Size)
        throw TUsageError("--size and --auto-size cannot be used together: --auto-size sets the size from the text");

    // The image's own size, scale and background.
    if (options.Fit && options.Size)
        throw TUsageError("--size and --fit cannot be used together: --fit sets the size from the drawing");
    if (options.Fit && options.AutoSize)
        throw TUsageError("--auto-size and --fit cannot be used together: give one of them");
    // Only the option counts, as the project has not been read yet: a project that itself fits to
    // the text still needs --fit beside --margin. A margin of 0 counts as given.
    if (options.Margin && !options.Fit)
        throw TUsageError("--margin is the margin of --fit: give --fit as well");
    // Without this, an empty name would pass for an option not given, because the next check looks
    // only at whether the name is empty.
    if ((!options.Background.isNull() && options.Background.isEmpty()) ||
        (!options.FontFile.isNull() && options.FontFile.isEmpty()))
        throw TUsageError("an empty file name was given (see --help)");
    if (!options.Background.isEmpty() && (options.Transparent || options.AlphaChannel))
        throw TUsageError(std::string("--background cannot be used with ") +
                          (options.Transparent ? "--transparent" : "--alpha-channel") +
                          ": a transparent image has no background");
    // Only a size and a scale both given here can be multiplied now; a project's own values are
    // not known yet. With the 16384 pixels of the help text, 600x200 at scale 8 is 4800 x 1600 and
    // passes, while 3000x200 gives 24000 and is refused. The test multiplies in 64 bits. The
    // message multiplies plain ints, which is enough while the sides and the scale are bounded by
    // their own parsers: 16384 times 8 is 131072.
    if (options.Size && options.Scale &&
        (qint64(options.Size->width()) * *options.Scale > kImageSideMax ||
         qint64(options.Size->height()) * *options.Scale > kImageSideMax))
        throw TUsageError("--size " + std::to_string(options.Size->width()) + "x" +
                          std::to_string(options.Size->height()) + " at --scale " + std::to_string(*options.Scale) +
                          " would be " + std::to_string(options.Size->width() * *options.Scale) + " x " +
                          std::to_string(options.Size->height() * *options.Scale) + " pixels, more than " +
                          std::to_string(kImageSideMax) + " on a side");
    // Has to come after the --alpha-channel rule above, which it counts on for that option's
    // output format.
    CheckOutputNames(options);
    // The options of this group may stand before or after OUTPUT, so they can be held against its
    // extension only once all arguments are read.
    CheckOutputOptions(options.Outputs, FileNameExtension(options.Output));
    return options;
}
