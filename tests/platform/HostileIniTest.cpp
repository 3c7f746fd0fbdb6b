// Hostile project text for TIniFile: a 100 MB file, binary garbage inside a
// project, very long lines, missing sections, duplicated keys, keys without
// `=`, a 10,000-character value, and an `Image` value naming a folder, a
// device or a pipe. The reader must refuse what it cannot read with a
// message naming the file, read everything else by its rules without
// hanging, and never change the file it reads. Inputs the fuzzer found are
// replayed from tests/data/regressions/ini_*.
#include "platform/IniFile.h"

#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace std::string_literals;

namespace {

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A project file with the given bytes in its own temporary folder.
class ProjectFile {
public:
    explicit ProjectFile(const QByteArray& content)
        : m_content(content)
    {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(content), content.size());
    }
    QString Path() const { return m_dir.filePath("project.art"); }
    TString Name() const { return FromQString(Path()); }
    // Reading is not writing: the file still holds exactly what it held.
    void ExpectUntouched() const { EXPECT_TRUE(ReadExisting(Path()) == m_content) << "the project file was changed"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_content;
};

std::string Utf8(const TString& s) { return ToQString(s).toStdString(); }

// Bytes of every value, line breaks and `=` included, the same on every run.
QByteArray Garbage(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(qsizetype(size), '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// The kept fuzz inputs: $LETTRIVEX_TEST_DATA/regressions, or the data folder
// beside this source file when the variable is not set.
QString RegressionsFolder()
{
    const QByteArray data = qgetenv("LETTRIVEX_TEST_DATA");
    const QString base = data.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/data")
                                        : QString::fromLocal8Bit(data);
    return base + QStringLiteral("/regressions");
}

} // namespace

TEST(HostileIni, HundredMegabyteFileIsRefusedWithoutBeingRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.art");
    constexpr qint64 hundredMegabytes = 100LL * 1000 * 1000;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("[text]\nText=Lettrivex\n") > 0);
        ASSERT_TRUE(file.resize(hundredMegabytes)); // the rest is a hole: costs no disk
    }

    const long before = PeakResidentKiB();
    try {
        TIniFile ini(FromQString(path));
        ADD_FAILURE() << "a 100 MB project was read";
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read project " + path.toStdString() + ": the file is larger than 16 MiB");
    }
    const long growthKiB = PeakResidentKiB() - before;
    RecordProperty("peak_growth_kib", std::to_string(growthKiB));
    std::cout << "100 MB project: peak resident memory grew by " << growthKiB << " KiB\n";
    EXPECT_LT(growthKiB * 1024, long(TIniFile::MaxFileSize)) << "the file was read before it was refused";
    EXPECT_EQ(QFileInfo(path).size(), hundredMegabytes);
}

// One table of hostile project text: each row reads one key (with the
// default "<default>" or 99) from a file of that content.
TEST(HostileIni, HostileProjectTextReadsByTheRules)
{
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
    const std::string folder = dir.path().toStdString();
    const std::string pipe = dir.filePath("pipe.png").toStdString();
    const std::string longValue = std::string(2000, 'a') + std::string(8000, 'b');

    struct Case {
        const char* name;
        std::string content;
        const char16_t* section;
        const char16_t* key;
        std::string expected; // the string read, or for Size the integer
    };
    const Case cases[] = {
        {"missing section", "[text]\nText=Lettrivex\n", u"font", u"Size", "99"},
        {"only a section header", "[font]", u"font", u"Size", "99"},
        {"key before any section", "Size=40\n[font]\n", u"font", u"Size", "99"},
        {"key without =", "[font]\nSize 40\nSize\n", u"font", u"Size", "99"},
        {"= without key", "[font]\n=40\n  =41\n", u"font", u"Size", "99"},
        {"duplicated keys: the first wins", "[font]\nSize=40\nSIZE=50\n size = 60\n", u"font", u"Size", "40"},
        {"duplicated sections merge, first key wins", "[font]\nBold=1\n[FONT]\nSize=12\n[ font ]\nSize=13\n",
         u"font", u"Size", "12"},
        {"header that does not close", "[font\nSize=40\n", u"font", u"Size", "99"},
        {"key in a section named like a key", "[Size=40]\nSize=41\n", u"Size=40", u"Size", "41"},
        {"10,000 characters read whole", "[text]\nText=" + longValue + "\n", u"text", u"Text", longValue},
        {"40,000 characters cut to 32767", "[text]\nText=" + longValue + std::string(30000, 'c') + "\n", u"text",
         u"Text", longValue + std::string(32767 - 10000, 'c')},
        {"10,000 digits are not a number", "[font]\nSize=" + std::string(10000, '7') + "\n", u"font", u"Size", "99"},
        {"Image naming a folder", "[texture]\nImage=" + folder + "\n", u"texture", u"Image", folder},
        {"Image naming a device", "[texture]\nImage=/dev/zero\n", u"texture", u"Image", "/dev/zero"},
        {"Image naming a pipe without a writer", "[texture]\nImage=" + pipe + "\n", u"texture", u"Image", pipe},
        {"Image with blanks and quotes kept inside", "[texture]\nImage=\" /tmp/a b.png \"\n", u"texture", u"Image",
         " /tmp/a b.png "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFile file(QByteArray::fromStdString(c.content));
        const TIniFile ini(file.Name());
        if (std::u16string_view(c.key) == u"Size")
            EXPECT_EQ(std::to_string(ini.ReadInteger(c.section, c.key, 99)), c.expected);
        else
            EXPECT_EQ(Utf8(ini.ReadString(c.section, c.key, u"<default>")), c.expected);
        file.ExpectUntouched();
    }
}

// A block of binary garbage (a damaged disk block, a picture saved under the
// project's name) between two sections: the sections around it still read.
// The garbage's invalid bytes read as 8-bit text; the ASCII around them is
// untouched.
TEST(HostileIni, BinaryGarbageInsideAProjectLeavesTheSectionsAroundIt)
{
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const ProjectFile file("[text]\nText=Lettrivex\n" + Garbage(64 * 1024, seed) +
                               "\n[font]\nSize=40\nFont=Liberation Sans\n");
        const TIniFile ini(file.Name());
        EXPECT_EQ(Utf8(ini.ReadString(u"text", u"Text", u"")), "Lettrivex");
        EXPECT_EQ(ini.ReadInteger(u"font", u"Size", 99), 40);
        EXPECT_EQ(Utf8(ini.ReadString(u"font", u"Font", u"")), "Liberation Sans");
        file.ExpectUntouched();
    }
    // Garbage alone: read as text, nothing of the project in it.
    const ProjectFile alone(Garbage(256 * 1024, 4));
    const TIniFile ini(alone.Name());
    EXPECT_EQ(ini.ReadInteger(u"font", u"Size", 99), 99);
    EXPECT_EQ(Utf8(ini.ReadString(u"text", u"Text", u"<default>")), "<default>");
}

// Lines of megabytes: a line with no `=`, a key of a megabyte, a section
// name of a megabyte and a value of a megabyte, in one file under the size
// limit; the short keys after them read as usual.
TEST(HostileIni, VeryLongLinesDoNotDisturbTheKeysAfterThem)
{
    const std::string megabyte(1 << 20, 'x');
    const std::string content = "[text]\n" + megabyte + "\n" + megabyte + "=key\nText=" + megabyte + "\n[" +
                                megabyte + "]\nk=v\n[font]\n" + std::string(1 << 20, '[') + "\nSize=40\n";
    const ProjectFile file(QByteArray::fromStdString(content));
    const TIniFile ini(file.Name());
    EXPECT_EQ(Utf8(ini.ReadString(u"text", u"Text", u"")), std::string(32767, 'x'));
    EXPECT_EQ(Utf8(ini.ReadString(FromQString(QString::fromStdString(megabyte)), u"k", u"")), "v");
    EXPECT_EQ(ini.ReadInteger(u"font", u"Size", 99), 40);
    file.ExpectUntouched();
}

// No project comes near a thousand section headers or ten thousand key lines,
// so a file beyond either is refused with a message (one index per section
// made a 16 MiB file of tiny sections cost gigabytes, and every line costs a
// lookup). Repeated headers and keys count each time.
TEST(HostileIni, ThousandsOfSectionsOrKeysAreRefusedByName)
{
    const auto repeated = [](int count, const std::string& before, const std::string& after) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += before + std::to_string(i) + after;
        return text;
    };
    struct Case {
        const char* name;
        std::string content;
        std::string refusal; // empty: read
    };
    const Case cases[] = {
        {"1000 sections", repeated(1000, "[s", "]\nk=v\n"), ""},
        {"1001 sections", repeated(1001, "[s", "]\n"), "it holds more than 1000 sections"},
        {"10000 keys in one section", "[text]\n" + repeated(10000, "k", "=v\n"), ""},
        {"10001 keys in one section", "[text]\n" + repeated(10001, "k", "=v\n"), "it holds more than 10000 keys"},
        {"10001 keys over ten sections", repeated(10, "[s", "]\n" + repeated(1000, "k", "=\n")) + "[x]\nk=\n",
         "it holds more than 10000 keys"},
        {"1001 repeats of one header", repeated(1001, "[text]\nText=", "\n"), "it holds more than 1000 sections"},
        {"10001 repeats of one key", "[text]\n" + repeated(10001, "Text=", "\n"), "it holds more than 10000 keys"},
        {"a million lines that are neither", "[text]\n" + repeated(1000000, "; note ", "\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFile file(QByteArray::fromStdString(c.content));
        try {
            const TIniFile ini(file.Name());
            EXPECT_EQ(c.refusal, "") << "the file was read";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.what(), "Cannot read project " + file.Path().toStdString() + ": " + c.refusal);
        }
        file.ExpectUntouched();
    }
}

// A value may start with U+FEFF or U+FFFE: a project file can hold one
// ("Text=" then EF BF BE), reading gives it back exactly, and saving must
// write it back unchanged rather than drop it or byte-swap what follows.
TEST(HostileIni, ValueStartingWithAByteOrderMarkCharacterSurvivesASave)
{
    struct Case {
        const char* name;
        QByteArray stored; // UTF-8 in the file
        TString value;
    };
    const Case cases[] = {
        {"U+FEFF", "\xEF\xBB\xBFLettrivex", u"\uFEFFLettrivex"},
        {"U+FFFE", "\xEF\xBF\xBELettrivex", u"\uFFFELettrivex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TString& value = c.value;
        const ProjectFile file("[text]\nText=" + c.stored + "\n");
        TIniFile ini(file.Name());
        const TString read = ini.ReadString(u"text", u"Text", u"");
        EXPECT_TRUE(read == value) << "read back as " << Utf8(read);
        ini.WriteString(u"text", u"Text", read); // what saving the loaded project does
        ini.UpdateFile();
        const TString saved = TIniFile(file.Name()).ReadString(u"text", u"Text", u"");
        EXPECT_TRUE(saved == value) << "saved as " << Utf8(saved);
    }
}

// Inputs that once broke the reader or the writer: each reads, saves, and
// reads back to the same values and the same bytes.
TEST(HostileIni, KeptFuzzInputsReadAndSaveStably)
{
    const QDir folder(RegressionsFolder());
    ASSERT_TRUE(folder.exists()) << folder.path().toStdString();
    const QFileInfoList inputs = folder.entryInfoList({"ini_*"}, QDir::Files, QDir::Name);
    const char16_t* const keys[][2] = {{u"text", u"Text"},       {u"font", u"Font"},    {u"font", u"Size"},
                                       {u"texture", u"Image"},   {u"color", u"TextColor"}, {u"shadow", u"OffsetX"}};
    for (const QFileInfo& input : inputs) {
        SCOPED_TRACE(input.fileName().toStdString());
        const ProjectFile file(ReadExisting(input.filePath()));
        TIniFile ini(file.Name());
        ini.UpdateFile();
        const QByteArray saved = ReadExisting(file.Path());
        TIniFile reread(file.Name());
        for (const auto& [section, key] : keys) {
            TString value = ini.ReadString(section, key, u"<default>");
            for (char16_t& c : value)
                if (c == u'\r')
                    c = u' '; // a line break cannot live in a one-line value
            EXPECT_EQ(Utf8(reread.ReadString(section, key, u"<default>")), Utf8(value));
        }
        reread.UpdateFile();
        EXPECT_TRUE(ReadExisting(file.Path()) == saved) << "a second save differs from the first";
    }
}
