// Filling {name} placeholders.
#include "cli/Placeholders.h"

namespace {

// Calls literal(text) for plain text and placeholder(name) for each
// placeholder, in order.
void Scan(QStringView text, const std::function<void(QStringView)>& literal,
          const std::function<void(const QString&)>& placeholder)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView rest = text.mid(i);
        // Doubled braces come before the placeholder test: "{{n}}" yields "{", "n", "}", where the
        // other order would fill in n between two braces.
        if (rest.startsWith(u"{{") || rest.startsWith(u"}}")) {
            literal(rest.left(1));
            i += 2;
            continue;
        }
        if (rest.front() == u'{') {
            const qsizetype close = rest.indexOf(u'}', 1);
            const qsizetype open = rest.indexOf(u'{', 1);
            // A second "{" before the "}" makes this one plain text: in "{a{b}", close is 4 and
            // open is 2, so "{a" is literal and b the placeholder. "{}" passes with an empty name.
            if (close > 0 && (open < 0 || close < open)) {
                placeholder(rest.mid(1, close - 1).toString());
                i += close + 1;
                continue;
            }
        }
        literal(rest.left(1));
        ++i;
    }
}

} // namespace

QStringList PlaceholderNames(QStringView text)
{
    QStringList names;
    Scan(text, [](QStringView) {}, [&](const QString& name) {
        if (!names.contains(name))
            names << name;
    });
    return names;
}

QString FillPlaceholders(QStringView text, const std::function<QString(const QString& name)>& value)
{
    QString filled;
    // Calls value once per occurrence, repeats included, and appends the result to filled, which
    // Scan never reads.
    Scan(text, [&](QStringView part) { filled += part; }, [&](const QString& name) { filled += value(name); });
    return filled;
}
