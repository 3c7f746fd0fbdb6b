// TIniFile: the reading rules on hand-made files, exact round trips of
// awkward values, the written layout, files that cannot be read, failed
// saves that keep the previous file, and hostile input.
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <sys/stat.h>

using namespace std::string_literals;

namespace {

// Qt's toStdString gives UTF-8, so values that differ show up as readable text in a failure
// message. A std::string carries its own length, so text after an embedded NUL still takes part in
// the comparison.
std::string Utf8(const TString& s)
{
    return ToQString(s).toStdString();
}

// The ASSERT macros return from the enclosing function, so they need a void one. That return ends
// only this helper: the caller runs on with the failure recorded. The file closes when the helper
// returns, so the bytes are in place before the caller opens a TIniFile on the same path.
void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// Text as a UTF-16 file with its byte-order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Goes by code unit, not by character. A surrogate pair is written as two units, and a lone
    // surrogate passes through unchecked, which the lone-surrogate row relies on.
    for (const char16_t c : text) {
        // For U+20AC the high byte is 20 and the low byte AC: big-endian order writes 20 AC,
        // little-endian AC 20.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A project file in its own temporary folder.
class IniFixture {
public:
    // Members are built before the constructor body runs, so Path() already points into the new
    // folder here.
    explicit IniFixture(const std::string& content)
    {
        WriteAll(Path(), content);
    }
    QString Path() const { return m_dir.filePath("project.art"); }
    TString Name() const { return FromQString(Path()); }

private:
    // Removes the folder and the file in it when the fixture is destroyed, so the fixture must
    // stay in scope as long as a test still reads or saves the file.
    QTemporaryDir m_dir;
};

} // namespace

TEST(IniFile, ReadsStringsByTheReadingRules)
{
    struct Case {
        const char* name;
        // A std::string rather than a C string, because some rows hold NUL bytes, UTF-16 rows
        // among them. A literal with a NUL needs the s suffix, or it would end at that NUL.
        std::string content;
        TString expected; // u"<default>" when the key is not found
    };
    // No row stores this text, so getting it back can only mean that the key was not found. An
    // empty default could not be told from a key with an empty value.
    const TString def = u"<default>";
    // In the surrogate row the emoji needs units 32767 and 32768. The limit would keep only its
    // first half, so the whole pair goes and 32766 characters remain. In the cut-short row, E2 82
    // lacks its third byte, so each byte is read alone as 8-bit text (â and ‚), while the complete
    // F0 9F 98 80 after it still gives the emoji. Some literals are split, as in "\x9F" "e",
    // because a hex escape would otherwise swallow the following letter as another digit.
    const Case cases[] = {
        {"LF", "[text]\nText=Lettrivex\n", u"Lettrivex"},
        {"CRLF", "[font]\r\nSize=3\r\n[text]\r\nText=Lettrivex\r\n", u"Lettrivex"},
        {"byte-order mark, no final line end", "\xEF\xBB\xBF[text]\nText=Lettrivex", u"Lettrivex"},
        {"names in another case", "[TEXT]\nTEXT=Lettrivex\n", u"Lettrivex"},
        {"blanks around names and value", "  [ text ]\t\r\n \t Text \t=  a  b \t\r\n", u"a  b"},
        {"double quotes stripped once", "[text]\nText=\"\"abc\"\"\n", u"\"abc\""},
        {"single quotes stripped", "[text]\nText='a b'\n", u"a b"},
        {"blanks inside quotes kept", "[text]\nText=  \" a \"  \n", u" a "},
        {"unmatched quotes kept", "[text]\nText=\"abc'\n", u"\"abc'"},
        {"a lone quote kept", "[text]\nText=\"\n", u"\""},
        {"equals sign in the value", "[text]\nText=a=b\n", u"a=b"},
        {"empty value is not the default", "[text]\nText=\n", u""},
        {"NUL inside a value", "[text]\nText=a\0b\n"s, u"a\0b"s},
        {"32767 characters read whole", "[text]\nText=" + std::string(32767, 'x') + "\n", TString(32767, u'x')},
        {"32768 characters cut to 32767", "[text]\nText=" + std::string(32768, 'x') + "\n", TString(32767, u'x')},
        {"cut does not split a surrogate pair", "[text]\nText=" + std::string(32766, 'x') + "\xF0\x9F\x98\x80y\n",
         TString(32766, u'x')},
        {"first of duplicated keys wins", "[text]\nText=first\ntext=second\n", u"first"},
        {"repeated section merges", "[text]\nA=1\n[font]\nB=2\n[Text]\nText=later\n", u"later"},
        {"non-Latin text", "[text]\nText=Ελληνικά 日本語\n", u"Ελληνικά 日本語"},
        {"8-bit text of older files", "[text]\nText=Caf\xE9 \x80\n", u"Café €"},
        // One stray byte does not turn the UTF-8 around it into 8-bit text.
        {"UTF-8 beside an invalid byte", "[text]\nText=Gr\xC3\xBC\xC3\x9F" "e \xFF \xE2\x82\xAC \x80\n", u"Grüße ÿ € €"},
        {"UTF-8 cut short before an ASCII byte", "[text]\nText=\xE2\x82" "a \xF0\x9F\x98\x80\n", u"\u00E2\u201Aa 😀"},
        {"encoded surrogate is not UTF-8", "[text]\nText=\xED\xA0\x80 \xC3\xA9\n", u"í\u00A0€ é"},
        {"UTF-16 LE with its mark", Utf16File(u"[text]\nText=€:\n", false), u"€:"},
        {"UTF-16 BE with its mark", Utf16File(u"[text]\r\nText=€😀", true), u"€😀"},
        {"UTF-16 lone surrogates", Utf16File(u"[text]\nText=a\xD800" u"b\xDC00", false), u"a\uFFFDb\uFFFD"},
        {"section header followed by a comment", "[font]\nText=wrong\n[text] ; the words\nText=right\n", u"right"},
        {"header ends at its first bracket", "[text]]\n[text]x]\nText=right\n", u"right"},
        {"key without equals sign", "[text]\nText\n", def},
        {"key before any section", "Text=Lettrivex\n[text]\n", def},
        {"key in another section", "[font]\nText=Lettrivex\n", def},
        {"empty file", "", def},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniFixture file(c.content);
        const TIniFile ini(file.Name());
        EXPECT_EQ(Utf8(ini.ReadString(u"text", u"Text", def)), Utf8(c.expected));
        // The same text already in memory reads the same.
        const TIniFile bytes = TIniFile::FromBytes(u"bytes.art", QByteArrayView(c.content.data(), c.content.size()));
        EXPECT_EQ(Utf8(bytes.ReadString(u"text", u"Text", def)), Utf8(c.expected));
        // The table gives no expected value for Blank(); the rule checked is that reading from
        // disk and reading from memory agree on it.
        EXPECT_EQ(bytes.Blank(), ini.Blank());
    }
}

TEST(IniFile, ReadsIntegersAndBooleans)
{
    struct IntegerCase {
        std::string stored;
        int expected; // 99 is the default
    };
    // Hex values may use all 32 bits and wrap into the sign: $FF00000F is 4278190095, less
    // 4294967296 gives -16777201. What counts is the value, not the number of digits: $00000000FF
    // is 255, while $100000000 needs a 33rd bit and gives the default. Decimal values must fit an
    // int as they stand, so 2147483648 gives the default instead of wrapping.
    const IntegerCase integers[] = {
        {"31", 31},          {"-42", -42},        {"+7", 7},           {"007", 7},
        {"0x1F", 31},        {"0X1f", 31},        {"$1F", 31},         {"$ff", 255},
        {"$FF00000F", -16777201}, {"0xFFFFFFFF", -1}, {"$00000000FF", 255},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"'12'", 12},        {"  12  ", 12},
        // Not a number: the default.
        {"", 99},            {"0x", 99},          {"$", 99},           {"0xG", 99},
        {"$-1", 99},         {"-$1", 99},         {"$100000000", 99},  {"12abc", 99},
        {"1 2", 99},         {"1.5", 99},         {"-", 99},           {"+", 99},
        {"2147483648", 99},  {"-2147483649", 99}, {"99999999999999999999999", 99},
        {"\xD9\xA3", 99}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const IntegerCase& c : integers) {
        SCOPED_TRACE("stored value \"" + c.stored + "\"");
        const IniFixture file("[font]\nSize=" + c.stored + "\n");
        // Section and key are asked for in a different case from the stored ones, so each row also
        // depends on names matching without regard to case.
        EXPECT_EQ(TIniFile(file.Name()).ReadInteger(u"FONT", u"size", 99), c.expected);
    }

    struct BoolCase {
        std::string stored;
        bool def;
        bool expected;
    };
    // A boolean is read as an integer, with any non-zero value true. For numeric rows the default
    // is the opposite of the expected result, so falling back to it would fail the test. Text that
    // is no integer appears with both defaults, to show that the default comes back unchanged.
    const BoolCase booleans[] = {
        {"1", false, true}, {"2", false, true},  {"-1", false, true},  {"0", true, false},
        {"$0", true, false}, {"", true, true},   {"", false, false},   {"yes", true, true},
        {"yes", false, false},
    };
    for (const BoolCase& c : booleans) {
        SCOPED_TRACE("stored value \"" + c.stored + "\", default " + std::to_string(c.def));
        const IniFixture file("[font]\nBold=" + c.stored + "\n");
        EXPECT_EQ(TIniFile(file.Name()).ReadBool(u"font", u"Bold", c.def), c.expected);
    }
}

TEST(IniFile, MissingFileIsEmpty)
{
    QTemporaryDir dir;
    // An ordinary file standing where the third path expects a folder. The system reports that
    // differently from a missing file or folder, yet all three must count as an empty project
    // rather than an error.
    WriteAll(dir.filePath("plain"), "not a folder");
    for (const QString& path : {dir.filePath("none.art"), dir.filePath("missing/none.art"), dir.filePath("plain/none.art")}) {
        SCOPED_TRACE(path.toStdString());
        const TIniFile ini(FromQString(path));
        EXPECT_EQ(ini.FileName(), FromQString(path));
        EXPECT_EQ(Utf8(ini.ReadString(u"text", u"Text", u"Lettrivex")), "Lettrivex");
        EXPECT_EQ(ini.ReadInteger(u"font", u"Size", 33), 33);
        EXPECT_TRUE(ini.ReadBool(u"font", u"Bold", true));
        EXPECT_FALSE(ini.SectionExists(u"text"));
    }
}

TEST(IniFile, SectionAndValueExistence)
{
    // A header with no keys under it still makes a section, and a key with nothing after its
    // equals sign still exists.
    const IniFixture file("[text]\nText=\n[empty]\n");
    TIniFile ini(file.Name());
    EXPECT_TRUE(ini.SectionExists(u"TEXT"));
    EXPECT_TRUE(ini.SectionExists(u"empty"));
    EXPECT_FALSE(ini.SectionExists(u"font"));
    EXPECT_TRUE(ini.ValueExists(u"text", u"text"));
    EXPECT_FALSE(ini.ValueExists(u"text", u"Other"));
    EXPECT_FALSE(ini.ValueExists(u"font", u"Text"));

    // Written values can be seen at once in the object's memory; this test never calls UpdateFile.
    ini.WriteInteger(u"font", u"Size", 12);
    EXPECT_TRUE(ini.SectionExists(u"Font"));
    EXPECT_TRUE(ini.ValueExists(u"font", u"SIZE"));
}

TEST(IniFile, WritesUtf8WithLfInFirstWrittenOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.art");
    TIniFile ini(FromQString(path));
    ini.WriteString(u"text", u"Text", u"Lettrivex");
    ini.WriteInteger(u"font", u"Size", -5);
    ini.WriteBool(u"font", u"Bold", true);
    ini.WriteBool(u"font", u"Italic", false);
    ini.WriteString(u"TEXT", u"text", u"Ελ"); // same key: replaced where it stands
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is written before UpdateFile";

    ini.UpdateFile();
    // The second write to the key changed its value but neither its position nor its first
    // spelling, Text. Sections are separated by one blank line, with none after the last, and
    // booleans are stored as 1 and 0.
    EXPECT_EQ(ReadExisting(path), "[text]\nText=\xCE\x95\xCE\xBB\n\n[font]\nSize=-5\nBold=1\nItalic=0\n");
}

TEST(IniFile, UpdatingAnExistingFileKeepsOtherKeysInPlace)
{
    const IniFixture file("\xEF\xBB\xBF[text]\r\nText=old\r\nExtra = kept \r\n[other]\r\nk=v\r\n");
    TIniFile ini(file.Name());
    ini.WriteString(u"text", u"Text", u"new");
    ini.WriteBool(u"shadow", u"Shadow", true);
    ini.UpdateFile();
    // Saving normalises the whole file, not just the changed keys: the byte-order mark goes, CRLF
    // becomes LF, and the blanks around "Extra = kept" are dropped. A new section is added after
    // the existing ones.
    EXPECT_EQ(ReadExisting(file.Path()), "[text]\nText=new\nExtra=kept\n\n[other]\nk=v\n\n[shadow]\nShadow=1\n");
}

TEST(IniFile, ReplacingIgnoresWhatTheFileHeld)
{
    QTemporaryDir dir;
    const QString oversized = dir.filePath("oversized.art");
    {
        QFile file(oversized);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, so the ordinary constructor would refuse this file.
        // ForReplacing must still accept it, or an oversized file could never be overwritten.
        ASSERT_TRUE(file.resize(static_cast<qint64>(TIniFile::MaxFileSize) + 1));
    }
    const QString handEdited = dir.filePath("edited.art");
    WriteAll(handEdited, "[text]\nText=old\nExtra=gone\n[mine]\nkey=gone\n");

    for (const QString& path : {oversized, handEdited}) {
        SCOPED_TRACE(path.toStdString());
        TIniFile ini = TIniFile::ForReplacing(FromQString(path));
        EXPECT_FALSE(ini.SectionExists(u"text"));
        ini.WriteString(u"text", u"Text", u"new");
        ini.UpdateFile();
        // Extra and the [mine] section are gone because nothing was loaded to merge with, unlike a
        // save through the ordinary constructor, which keeps other keys.
        EXPECT_EQ(ReadExisting(path), "[text]\nText=new\n");
    }
}

TEST(IniFile, AwkwardStringsRoundTripExactly)
{
    // The reader strips outer blanks and one pair of matching quotes, so the writer has to protect
    // values that begin or end with either. The last entry has the greatest length that is read
    // without a cut. Each value's position becomes its key, K0, K1 and so on, so new entries can
    // go anywhere.
    const TString awkward[] = {
        u"",
        u" leading",
        u"trailing ",
        u"  both  ",
        u"\ttab",
        u"\"quoted\"",
        u"'single'",
        u"\"",
        u"'",
        u"\"\"",
        u"' '",
        u"\"mixed'",
        u"say \"hi\" there",
        u"a=b=c",
        u"=",
        u"; not a comment",
        u"# nor this",
        u"[x]",
        u"[section",
        u"Ελληνικά 日本語",
        u"emoji 😀",
        u"x\0y"s,
        u"\0"s,
        TString(32767, u'w'),
    };
    QTemporaryDir dir;
    const TString name = FromQString(dir.filePath("round.art"));
    {
        TIniFile ini(name);
        for (std::size_t i = 0; i < std::size(awkward); ++i)
            ini.WriteString(u"awkward", u"K" + FromQString(QString::number(i)), awkward[i]);
        // CR and LF are each replaced by a space of their own, so the CRLF after "two" becomes two
        // spaces and the final LF leaves one at the end.
        ini.WriteString(u"awkward", u"Lines", u"one\ntwo\r\nthree\n");
        // A header ends at its first closing bracket, so an opening bracket may be part of a
        // section name.
        ini.WriteString(u"[x", u"y", u"]");
        ini.WriteInteger(u"numbers", u"Min", INT_MIN);
        ini.WriteInteger(u"numbers", u"Max", INT_MAX);
        ini.WriteInteger(u"numbers", u"ButtonFace", static_cast<int>(0xFF00000Fu));
        ini.WriteBool(u"numbers", u"On", true);
        ini.UpdateFile();
    }
    const QByteArray saved = ReadExisting(ToQString(name));

    TIniFile reread(name);
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        EXPECT_EQ(Utf8(reread.ReadString(u"awkward", u"K" + FromQString(QString::number(i)), u"<default>")),
                  Utf8(awkward[i]));
    }
    // A line break cannot live in a one-line value: it becomes a space.
    EXPECT_EQ(Utf8(reread.ReadString(u"awkward", u"Lines", u"")), "one two  three ");
    EXPECT_EQ(Utf8(reread.ReadString(u"[x", u"y", u"")), "]");
    EXPECT_EQ(reread.ReadInteger(u"numbers", u"Min", 0), INT_MIN);
    EXPECT_EQ(reread.ReadInteger(u"numbers", u"Max", 0), INT_MAX);
    EXPECT_EQ(reread.ReadInteger(u"numbers", u"ButtonFace", 0), -16777201);
    EXPECT_TRUE(reread.ReadBool(u"numbers", u"On", false));

    // Saving what was read gives the same bytes again.
    reread.UpdateFile();
    // Writer and reader must agree on quoting and layout. If either changed the text a little on
    // each pass, a project would drift every time it was opened and saved.
    EXPECT_EQ(ReadExisting(ToQString(name)), saved);
}

TEST(IniFile, TextInMemoryOverTheLimitIsRefusedByName)
{
    const QByteArray limit(static_cast<qsizetype>(TIniFile::MaxFileSize), ' ');
    EXPECT_NO_THROW(TIniFile::FromBytes(u":/styles/big.art", limit));
    try {
        // One byte past the limit; the call above shows that the limit itself is still accepted.
        TIniFile::FromBytes(u":/styles/big.art", limit + ' ');
        // ADD_FAILURE records the failure without throwing, so the handler below is not involved.
        ADD_FAILURE() << "the text was read";
    } catch (const EPlatformError& e) {
        // The size is spelled out in the message, so a change to MaxFileSize also means changing
        // this text and the one in the next test.
        EXPECT_STREQ(e.what(), "Cannot read project :/styles/big.art: the file is larger than 16 MiB");
    }
}

TEST(IniFile, FileThatCannotBeReadIsReportedByName)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.art");
    // Opening a pipe for reading normally waits until something opens it for writing. The kind of
    // file therefore has to be found out before any plain open, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.art");
    const QString limit = dir.filePath("limit.art");
    // The two files lie on either side of the boundary: one byte too many is refused, while
    // exactly the limit is read.
    for (const auto& [path, size] : {std::pair{huge, TIniFile::MaxFileSize + 1}, std::pair{limit, TIniFile::MaxFileSize}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(static_cast<qint64>(size))); // sparse: costs no disk
    }

    struct Case {
        QString path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.path(), "it is a folder, not a file"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {huge, "the file is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            TIniFile ini(FromQString(c.path));
            ADD_FAILURE() << "the file was read";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Cannot read project " + c.path.toStdString() + ": " + c.reason);
        }
    }
    EXPECT_NO_THROW(TIniFile(FromQString(limit))) << "a file of exactly 16 MiB is read";
}

TEST(IniFile, FailedSaveKeepsThePreviousFile)
{
    // Uses CRLF while saves write LF, so the byte comparison below would notice a rewrite even if
    // the text had stayed the same.
    const std::string previous = "[text]\r\nText=previous\r\n";
    struct Case {
        const char* name;
        QString relativePath;
        // Left empty for the row where no write failure is simulated and the path itself makes the
        // save fail.
        std::optional<std::size_t> failAfter;
        QString reason; // %1 is the folder
    };
    const Case cases[] = {
        {"disk full at once", "project.art", 0, "No space left on device"},
        {"disk full part-way", "project.art", 12, "No space left on device"},
        {"folder that is a file", "project.art/inner.art", std::nullopt, "%1/project.art is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteAll(dir.filePath("project.art"), previous);
        const QString path = dir.filePath(c.relativePath);
        // Succeeds in the folder row too, since a path that leads through a plain file reads as
        // empty. The error comes only at UpdateFile.
        TIniFile ini(FromQString(path));
        ini.WriteString(u"text", u"Text", u"replacement that must not land");

        SetAtomicWriteFailureAfter(c.failAfter);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "the save did not fail";
        } catch (const EPlatformError& e) {
            // Only the folder row contains %1; for the others arg() has nothing to replace and
            // leaves the reason as it is.
            EXPECT_EQ(e.what(), "Unable to write to " + path.toStdString() + ": " + c.reason.arg(dir.path()).toStdString());
        }
        // Cleared before the checks, so that the simulated failure does not carry over into later
        // saves.
        SetAtomicWriteFailureAfter(std::nullopt);

        EXPECT_EQ(ReadExisting(dir.filePath("project.art")).toStdString(), previous);
        // The folder must hold the original file and nothing else: a failed save may not leave a
        // partly written temporary file behind.
        EXPECT_EQ(EntriesWithSpecialFiles(dir.path()), QStringList{"project.art"});
    }
}

// Whatever a file holds, reading it neither crashes nor hangs, and what is
// saved from it reads back to the very same save.
TEST(IniFile, HostileInputIsReadAndSavedStably)
{
    // The long runs stay below the size limit, so they are really parsed. Work that grew with the
    // square of the length would show up here as a hang.
    std::vector<std::string> inputs = {
        std::string(2'000'000, '\n'),
        "[s]\nk=" + std::string(3'000'000, 'x') + "\n" + std::string(1'000'000, '['),
        std::string(300'000, '=') + "\n[" + std::string(300'000, ']'),
        "\0\0[\0]\0=\0\xFF\xFE\n[\n]\n=\n[]\n[=]\n[x=\"]\"\n"s,
        "\xEF\xBB\xBF\xEF\xBB\xBF[a]\nb=\xC3\n", // cut-off UTF-8 sequence
        "[a]\rb=c\rd=e\r",                      // CR alone is not a line end
    };
    // Random bytes, half of them drawn from the characters the grammar cares about.
    std::mt19937 random(20240611);
    // The s suffix keeps the characters after the NUL, which include the three bytes of the UTF-8
    // byte-order mark.
    const std::string structural = "[]=\"' \t\r\n\0\xEF\xBB\xBF"s;
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 4000, '\0');
        for (char& b : bytes)
            b = random() % 2 ? structural[random() % structural.size()] : static_cast<char>(random());
        inputs.push_back(std::move(bytes));
    }

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        const IniFixture file(inputs[i]);
        {
            TIniFile ini(file.Name());
            // The second input stores three million characters under this very key, so there the
            // length limit is put to use.
            EXPECT_LE(ini.ReadString(u"s", u"k", u"").size(), std::size_t(TIniFile::MaxStringLength));
            // The result does not matter; the call only has to return.
            ini.ReadInteger(u"a", u"b", 0);
            ini.UpdateFile();
        }
        const QByteArray firstSave = ReadExisting(file.Path());
        TIniFile(file.Name()).UpdateFile();
        // The first save may differ from the input, since it normalises the layout and replaces
        // invalid bytes. From then on the text must be stable, so loading and saving it again has
        // to give identical bytes.
        ASSERT_EQ(ReadExisting(file.Path()), firstSave);
    }
}
