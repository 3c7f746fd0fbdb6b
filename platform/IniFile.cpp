// TIniFile: loading (a bounded read of a regular file), decoding, the line
// grammar, number parsing and the quoting that makes values round-trip.
// Every step is a single pass over the text, so hostile files of any shape
// cost time in proportion to their size, which is capped at MaxFileSize.
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void FailToRead(const QString& path, const std::string& reason)
{
    throw EPlatformError("Cannot read project " + path.toStdString() + ": " + reason);
}

const std::string TooLarge = "the file is larger than 16 MiB";

struct TDescriptor {
    int fd;
    ~TDescriptor() { ::close(fd); }
};

// The whole file, or nothing when there is no file of that name. Opening
// does not block (a FIFO would wait for a writer), and only regular files
// are read, so a device or pipe cannot feed us forever.
std::optional<QByteArray> ReadFileBytes(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        FailToRead(path, std::strerror(errno));
    }
    const TDescriptor guard{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        FailToRead(path, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        FailToRead(path, "it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        FailToRead(path, "it is not a regular file");

    if (static_cast<std::uint64_t>(info.st_size) > TIniFile::MaxFileSize)
        FailToRead(path, TooLarge);

    // Read to the end rather than trusting st_size: some files report 0.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailToRead(path, std::strerror(errno));
        }
        if (n == 0)
            break;
        if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(n) > TIniFile::MaxFileSize)
            FailToRead(path, TooLarge);
        bytes.append(chunk.data(), n);
    }
    return bytes;
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar Windows1252Char(unsigned char b)
{
    return QChar(b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char16_t(b));
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` (its
// first byte at least 0x80), or 0 when there is none: no overlong forms, no
// surrogates, nothing above U+10FFFF.
int Utf8SequenceLength(const unsigned char* bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    int length;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < secondMin || bytes[1] > secondMax)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(bytes[i]))
            return 0;
    return length;
}

// Valid UTF-8 sequences as UTF-8 and every other byte as Windows-1252, so
// that one stray byte leaves the UTF-8 text around it as it is.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized); // never more code units than bytes
    QChar* out = text.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = in[i];
        const int length = b < 0x80 ? 1 : Utf8SequenceLength(in + i, size - i);
        if (length == 0) {
            *out++ = Windows1252Char(b);
            ++i;
            continue;
        }
        char32_t code = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (in[i + k] & 0x3F);
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
        i += length;
    }
    text.truncate(out - text.constData());
    return text;
}

// A surrogate without its partner becomes U+FFFD, as UTF-8 writing would make
// it, so that what is read is exactly what a save writes back.
void ReplaceLoneSurrogates(QString& text)
{
    QChar* c = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < size && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate())
            c[i] = QChar::ReplacementCharacter;
    }
}

// UTF-16 after its byte-order mark; else UTF-8 (after an optional mark), with
// the bytes that are not UTF-8 read as the 8-bit text that older project
// files were written in. Every byte sequence decodes.
QString DecodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf16.decode(bytes.sliced(2));
        ReplaceLoneSurrogates(text);
        return text;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeUtf8OrWindows1252(bytes);
}

bool IsBlank(QChar c)
{
    return c.unicode() <= u' ';
}

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

QStringView Trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

QStringView WithoutQuotes(QStringView s)
{
    if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front())
        return s.sliced(1, s.size() - 2);
    return s;
}

QString FoldCase(QStringView s)
{
    return s.toString().toCaseFolded();
}

std::optional<std::int32_t> ParseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // 32 bits as they are: colours like $FF00000F are negative numbers.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr std::int64_t limit = std::int64_t(1) << 31;
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value >= limit)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseInteger(QStringView text)
{
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        return ParseHex(text.sliced(2));
    if (text.startsWith(u'$'))
        return ParseHex(text.sliced(1));
    return ParseDecimal(text);
}

// At most MaxStringLength code units, without splitting a surrogate pair.
QString Truncated(const QString& value)
{
    qsizetype length = value.size();
    if (length > TIniFile::MaxStringLength) {
        length = TIniFile::MaxStringLength;
        if (value[length - 1].isHighSurrogate() && value[length].isLowSurrogate())
            --length;
    }
    return value.left(length);
}

// The value as it appears after `key=`, such that reading it back gives the
// value exactly (apart from line breaks, which become spaces).
QString EncodeValue(const QString& value)
{
    QString text = value;
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    const bool loses = !text.isEmpty()
                       && (IsBlank(text.front()) || IsBlank(text.back()) || WithoutQuotes(text).size() != text.size());
    if (loses)
        return u'"' + text + u'"';
    return text;
}

} // namespace

TIniFile::TIniFile(const TString& fileName)
    : m_fileName(fileName)
{
    if (const std::optional<QByteArray> bytes = ReadFileBytes(ToQString(fileName)))
        Parse(DecodeText(*bytes));
}

TIniFile::TIniFile(const TString& fileName, TStartEmpty)
    : m_fileName(fileName)
{
}

TIniFile TIniFile::ForReplacing(const TString& fileName)
{
    return TIniFile(fileName, TStartEmpty{});
}

TIniFile TIniFile::FromBytes(const TString& fileName, QByteArrayView bytes)
{
    if (static_cast<std::size_t>(bytes.size()) > MaxFileSize)
        FailToRead(ToQString(fileName), TooLarge);
    TIniFile ini(fileName, TStartEmpty{});
    ini.Parse(DecodeText(bytes));
    return ini;
}

void TIniFile::Parse(const QString& text)
{
    std::optional<std::size_t> current; // keys before the first section have none
    // Every header and key line counts, repeated or not: each costs a lookup.
    std::size_t headers = 0;
    std::size_t keys = 0;
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        const QStringView line = Trimmed(all.sliced(pos, end - pos)); // also drops the CR of CRLF
        pos = end + 1;
        if (line.isEmpty())
            continue;
        m_blank = false;

        if (line.front() == u'[') {
            if (const qsizetype close = line.indexOf(u']'); close > 0) {
                if (++headers > MaxSections)
                    FailToRead(ToQString(m_fileName), "it holds more than " + std::to_string(MaxSections) + " sections");
                current = SectionFor(Trimmed(line.sliced(1, close - 1)));
                continue;
            }
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || !current)
            continue;
        const QStringView key = Trimmed(line.first(equals));
        if (key.isEmpty())
            continue;
        if (++keys > MaxKeys)
            FailToRead(ToQString(m_fileName), "it holds more than " + std::to_string(MaxKeys) + " keys");
        Store(m_sections[*current], key, WithoutQuotes(Trimmed(line.sliced(equals + 1))), false);
    }
}

std::size_t TIniFile::SectionFor(QStringView name)
{
    const QString folded = FoldCase(name);
    if (const auto found = m_sectionIndex.constFind(folded); found != m_sectionIndex.constEnd())
        return *found;
    m_sectionIndex.insert(folded, m_sections.size());
    m_sections.push_back(TSection{name.toString(), {}, {}});
    return m_sections.size() - 1;
}

void TIniFile::Store(TSection& section, QStringView key, QStringView value, bool replace)
{
    const QString folded = FoldCase(key);
    if (const auto found = section.entryIndex.constFind(folded); found != section.entryIndex.constEnd()) {
        if (replace)
            section.entries[*found].value = value.toString();
        return;
    }
    section.entryIndex.insert(folded, section.entries.size());
    section.entries.push_back(TEntry{key.toString(), value.toString()});
}

const TIniFile::TSection* TIniFile::FindSection(const TString& section) const
{
    const auto found = m_sectionIndex.constFind(FoldCase(ToQString(section)));
    return found == m_sectionIndex.constEnd() ? nullptr : &m_sections[*found];
}

const QString* TIniFile::FindValue(const TString& section, const TString& key) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto found = s->entryIndex.constFind(FoldCase(ToQString(key)));
    return found == s->entryIndex.constEnd() ? nullptr : &s->entries[*found].value;
}

TString TIniFile::ReadString(const TString& section, const TString& key, const TString& def) const
{
    const QString* value = FindValue(section, key);
    return value ? FromQString(Truncated(*value)) : def;
}

qsizetype TIniFile::ValueLength(const TString& section, const TString& key) const
{
    const QString* value = FindValue(section, key);
    return value ? value->size() : 0;
}

int TIniFile::ReadInteger(const TString& section, const TString& key, int def) const
{
    const QString* value = FindValue(section, key);
    if (!value)
        return def;
    return ParseInteger(Truncated(*value)).value_or(def);
}

bool TIniFile::ReadBool(const TString& section, const TString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const TString& section, const TString& key, const TString& value)
{
    Store(m_sections[SectionFor(ToQString(section))], ToQString(key), ToQString(value), true);
}

void TIniFile::WriteInteger(const TString& section, const TString& key, int value)
{
    WriteString(section, key, FromQString(QString::number(value)));
}

void TIniFile::WriteBool(const TString& section, const TString& key, bool value)
{
    WriteString(section, key, value ? u"1" : u"0");
}

bool TIniFile::SectionExists(const TString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const TString& section, const TString& key) const
{
    return FindValue(section, key) != nullptr;
}

QByteArray TIniFile::Format() const
{
    QString text;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const TSection& section = m_sections[i];
        if (i > 0)
            text += u'\n';
        text += u'[';
        text += section.name;
        text += u"]\n";
        for (const TEntry& entry : section.entries) {
            text += entry.key;
            text += u'=';
            text += EncodeValue(entry.value);
            text += u'\n';
        }
    }
    return text.toUtf8();
}

void TIniFile::UpdateFile()
{
    SaveFileAtomically(ToQString(m_fileName), Format());
}
