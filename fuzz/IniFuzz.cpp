// Fuzz target for the project reader and writer (TIniFile).
//
// The input is the whole content of a project file. The target reads every
// section and key the text seems to name (plus the project's own keys),
// writes a few values, saves, reads the saved file again and checks that
//  - reading any regular file of this size raises nothing, unless it holds
//    more sections or keys than the reader takes (a save that adds the
//    written keys' sections can pass that limit too),
//  - no string comes back longer than TIniFile::MaxStringLength code units,
//  - every value survives the save exactly (line breaks become spaces),
//  - written integers and Booleans read back as written,
//  - saving what was read back gives the very same bytes.
#include "FuzzSupport.h"

#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <QFile>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The keys of a project file, each in its section.
const char16_t* const ProjectKeys[][2] = {
    {u"text", u"Text"},          {u"font", u"Font"},          {u"font", u"Size"},
    {u"font", u"Bold"},          {u"font", u"Italic"},        {u"font", u"Outline"},
    {u"font", u"StrikeOut"},     {u"font", u"Underline"},     {u"font", u"HorzMirror"},
    {u"font", u"VertMirror"},    {u"texture", u"Texture"},    {u"texture", u"Image"},
    {u"texture", u"Style"},      {u"color", u"TextColor"},    {u"color", u"BackgroundColor"},
    {u"color", u"Transparent"},  {u"gradual", u"Gradual"},    {u"gradual", u"StartColor"},
    {u"gradual", u"EndColor"},   {u"gradual", u"Layout"},     {u"shadow", u"Shadow"},
    {u"shadow", u"ShadowColor"}, {u"shadow", u"ShadowBlur"},  {u"shadow", u"ShadowAlpha"},
    {u"shadow", u"OffsetX"},     {u"shadow", u"OffsetY"},
};
constexpr int MaxPairsFromText = 64;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

QByteArray TrimmedBytes(QByteArray line)
{
    qsizetype begin = 0, end = line.size();
    while (begin < end && IsBlank(line[begin]))
        ++begin;
    while (end > begin && IsBlank(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

using Pair = std::pair<TString, TString>;

// The project's own keys, then each key of the text under the section it
// seems to stand in, named as either decoding of the file would name them.
QList<Pair> PairsIn(const QByteArray& text)
{
    QList<Pair> pairs;
    for (const auto& [section, key] : ProjectKeys)
        pairs.push_back({section, key});
    QByteArray section;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = TrimmedBytes(raw);
        if (line.startsWith('[') && line.indexOf(']') > 0) {
            section = TrimmedBytes(line.mid(1, line.indexOf(']') - 1));
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = TrimmedBytes(line.left(eq));
        for (const Pair& pair : {Pair{FromQString(QString::fromUtf8(section)), FromQString(QString::fromUtf8(key))},
                                 Pair{FromQString(QString::fromLatin1(section)), FromQString(QString::fromLatin1(key))}})
            if (pairs.size() < MaxPairsFromText + qsizetype(std::size(ProjectKeys)) && !pairs.contains(pair))
                pairs.push_back(pair);
    }
    return pairs;
}

using Snapshot = std::map<std::pair<TString, TString>, std::optional<TString>>;

Snapshot Read(const TIniFile& ini, const QList<Pair>& pairs)
{
    Snapshot values;
    for (const auto& [s, k] : pairs) {
        const TString value = ini.ReadString(s, k, u"\uFFFF<absent>");
        FUZZ_CHECK(value.size() <= std::size_t(TIniFile::MaxStringLength));
        FUZZ_CHECK(ini.ValueExists(s, k) == (value != u"\uFFFF<absent>"));
        if (ini.ValueExists(s, k))
            FUZZ_CHECK(ini.SectionExists(s));
        ini.ReadInteger(s, k, 0);
        ini.ReadBool(s, k, false);
        values[{s, k}] = ini.ValueExists(s, k) ? std::optional<TString>(value) : std::nullopt;
    }
    return values;
}

TString WithLineBreaksAsSpaces(TString s)
{
    for (char16_t& c : s)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return s;
}

// Reads the file, or nothing when it holds more sections or keys than the
// reader takes; any other refusal is a fault.
std::optional<TIniFile> ReadUnlessOverLimits(const TString& name)
{
    try {
        return TIniFile(name);
    } catch (const EPlatformError& e) {
        FUZZ_CHECK(std::string_view(e.what()).find(": it holds more than ") != std::string_view::npos);
        return std::nullopt;
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::ScratchFile("project.art");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(text) == text.size());
    }
    const TString name = FromQString(path);
    const QList<Pair> pairs = PairsIn(text);

    std::optional<TIniFile> read = ReadUnlessOverLimits(name);
    if (!read)
        return 0;
    TIniFile& ini = *read;
    Read(ini, pairs);

    // Values a save would write: text from the input, and numbers from its first bytes.
    std::int32_t number = 0;
    std::memcpy(&number, data, std::min<std::size_t>(size, sizeof number));
    const bool flag = size > 0 && (data[0] & 1) != 0;
    TString written = FromQString(QString::fromUtf8(text.right(600)));
    ini.WriteString(u"text", u"Text", written);
    ini.WriteInteger(u"font", u"Size", number);
    ini.WriteBool(u"font", u"Bold", flag);
    const Snapshot expected = Read(ini, pairs);
    FUZZ_CHECK(ini.ReadString(u"text", u"Text", u"") == written); // 600 bytes decode to fewer than the longest string
    FUZZ_CHECK(ini.ReadInteger(u"font", u"Size", 0) == number);
    FUZZ_CHECK(ini.ReadBool(u"font", u"Bold", !flag) == flag);

    ini.UpdateFile();
    const QByteArray firstSave = FileBytes(path);

    std::optional<TIniFile> saved = ReadUnlessOverLimits(name);
    if (!saved)
        return 0;
    TIniFile& reread = *saved;
    const Snapshot actual = Read(reread, pairs);
    for (const auto& [where, value] : expected) {
        const auto found = actual.find(where);
        FUZZ_CHECK(found != actual.end());
        FUZZ_CHECK(found->second.has_value() == value.has_value());
        if (value)
            FUZZ_CHECK(*found->second == WithLineBreaksAsSpaces(*value));
    }
    FUZZ_CHECK(reread.ReadInteger(u"font", u"Size", 0) == number);
    FUZZ_CHECK(reread.ReadBool(u"font", u"Bold", !flag) == flag);

    reread.UpdateFile();
    FUZZ_CHECK(FileBytes(path) == firstSave);
    return 0;
}
