// Batch output names: placeholders, safe texts, no silent overwrites.
#include "cli/BatchNames.h"

#include "export/ImageFormats.h"
#include "cli/HiddenCharacters.h"
#include "cli/Placeholders.h"

#include <QStringView>

namespace {

// Gives each image of a batch its own output path from a template such as out/{n}-{text}.png. The
// template is split at its last slash into a fixed folder and a file name; placeholders are
// refused in the first and required in the second. Each NameFor fills the file name, passes
// inserted texts through SafeFileNameText, and ends in Unique, which records the path in FTaken,
// so the paths depend on the order of the calls.
const QString kNumber = QStringLiteral("{n}");
const QString kText = QStringLiteral("{text}");

int Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool HasPlaceholder(QStringView s)
{
    return s.contains(kNumber) || s.contains(kText);
}

} // namespace

// Copies code points until the next would pass kMaxSafeTextBytes of UTF-8, so no character is cut
// in half. A slash, a hidden character and each dot at the start become underscores: ../a gives
// ___a, while a.b stays as it is.
QString SafeFileNameText(const QString& text)
{
    QString safe;
    int bytes = 0;
    bool leading = true;
    for (const char32_t c : text.toUcs4()) {
        if (bytes + Utf8Length(c) > kMaxSafeTextBytes)
            break;
        const bool unsafe = c == U'/' || IsHiddenCharacter(c) || (leading && c == U'.');
        leading = leading && c == U'.';
        if (unsafe)
            safe += u'_';
        else
            safe += QString::fromUcs4(&c, 1);
        bytes += unsafe ? 1 : Utf8Length(c);
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

void CheckBatchOutput(const QString& outputTemplate)
{
    // For out/{n}.png slash is 3, so the folder is out/ and the name {n}.png. Without a slash it
    // is -1: the folder is empty and the whole template is the name.
    const qsizetype slash = outputTemplate.lastIndexOf(u'/');
    if (HasPlaceholder(QStringView(outputTemplate).left(slash + 1)))
        throw EPlatformError("Cannot write the batch to " + outputTemplate.toStdString() +
                             ": {n} and {text} may stand only in the file name, not in its folder");
    if (!HasPlaceholder(QStringView(outputTemplate).mid(slash + 1)))
        throw EPlatformError("Cannot write the batch to " + outputTemplate.toStdString() +
                             ": the file name must contain {n} (the line number) or {text} (the line's text), "
                             "one image per line");
}

TBatchNames::TBatchNames(const QString& outputTemplate)
{
    CheckBatchOutput(outputTemplate);
    const qsizetype slash = outputTemplate.lastIndexOf(u'/');
    FFolder = outputTemplate.left(slash + 1);
    FFileName = outputTemplate.mid(slash + 1);
    // An extension after every placeholder ends the filled-in name too; the
    // copy number goes before it.
    FExtension = FileNameExtension(FFileName);
    if (HasPlaceholder(FExtension))
        FExtension.clear();
}

TBatchNames TBatchNames::ForTable(const QString& outputTemplate)
{
    const qsizetype slash = outputTemplate.lastIndexOf(u'/');
    if (!PlaceholderNames(QStringView(outputTemplate).left(slash + 1)).isEmpty())
        throw EPlatformError("Cannot write the batch to " + outputTemplate.toStdString() +
                             ": placeholders may stand only in the file name, not in its folder");
    if (PlaceholderNames(QStringView(outputTemplate).mid(slash + 1)).isEmpty())
        throw EPlatformError("Cannot write the batch to " + outputTemplate.toStdString() +
                             ": the file name must contain {n} (the row number) or a {column} of the table, "
                             "one image per row");
    // Starts from an empty object because the public constructor runs CheckBatchOutput, which
    // would refuse a template whose only placeholder is a column.
    TBatchNames names;
    names.FFolder = outputTemplate.left(slash + 1);
    names.FFileName = outputTemplate.mid(slash + 1);
    names.FExtension = FileNameExtension(names.FFileName);
    // Unique cuts the extension off by its length in the template, so it must come through filling
    // unchanged. A closing brace rules that out too: it may end a placeholder with a dot inside,
    // such as {a.b}, or be a doubled brace.
    if (!PlaceholderNames(names.FExtension).isEmpty() || names.FExtension.contains(u'}'))
        names.FExtension.clear();
    return names;
}

QString TBatchNames::NameFor(int lineNumber, const QString& text)
{
    QString name;
    // One pass over the template, never over the inserted text: a line reading {n} put into
    // {text}.png gives {n}.png, not a number.
    for (qsizetype i = 0; i < FFileName.size();) {
        const QStringView rest = QStringView(FFileName).mid(i);
        if (rest.startsWith(kNumber)) {
            name += QString::number(lineNumber);
            i += kNumber.size();
        } else if (rest.startsWith(kText)) {
            name += SafeFileNameText(text);
            i += kText.size();
        } else {
            name += FFileName[i++];
        }
    }
    return Unique(name);
}

QString TBatchNames::NameFor(const std::function<QString(const QString& name)>& value)
{
    return Unique(FillPlaceholders(FFileName, [&](const QString& placeholder) { return SafeFileNameText(value(placeholder)); }));
}

QString TBatchNames::Unique(const QString& name)
{
    const QString stem = name.left(name.size() - FExtension.size());
    QString path = FFolder + name;
    // With an extension of .png, a second a.png becomes a-2.png and a third a-3.png. Candidates
    // are compared with every path given so far, so a line that itself reads a-2 is not
    // overwritten; files already on the disk are not looked at.
    for (int copy = 2; FTaken.contains(path); ++copy)
        path = FFolder + stem + u'-' + QString::number(copy) + name.right(FExtension.size());
    FTaken.insert(path);
    return path;
}
