// A text's lines in the project file: the one-line form every version reads
// under [text], the lines under [lines], read back only while they still
// join to it; the lines, path and warp sections written only when they say
// something.
#include "document/ProjectDesign.h"
#include "document/TextLines.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/DesignFixture.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TextLinesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString Path(const QString& name) const { return folder.filePath(name); }

    TDesign Load(const QByteArray& bytes)
    {
        WriteFile(Path("read.art"), bytes);
        return ReadProjectDesign(TIniFile(FromQString(Path("read.art"))), TDesign{}, kRenderScaleMax);
    }
};

TEST(TextLineBreaks, EveryKindOfBreakIsOneLfOrOneSpace)
{
    const struct {
        const char* name;
        QString text;
        QString lines;
    } cases[] = {
        {"LF", "Grand\nOpening", "Grand\nOpening"},
        {"CR LF is one break", "Grand\r\nOpening", "Grand\nOpening"},
        {"CR", "Grand\rOpening", "Grand\nOpening"},
        {"LF CR is two", "Grand\n\rOpening", "Grand\n\nOpening"},
        {"separators, next line, tab and feed",
         QString::fromUtf16(u"a\u2028b\u2029c\u0085d\x0b" u"e\x0c" u"f"), "a\nb\nc\nd\ne\nf"},
        {"no break", "Grand\tOpening", "Grand\tOpening"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextWithLines(c.text), c.lines);
        QString spaced = c.lines;
        spaced.replace(u'\n', u' ');
        EXPECT_EQ(TextOnOneLine(c.text), spaced);
    }
}

TEST_F(TextLinesTest, LinesAreSavedBesideTheirOneLineFormAndReadBack)
{
    TDesign design;
    design.Text = QStringLiteral("Grand Opening\n  Weekend \\n Sale \n\n\"quoted\"");
    const QByteArray saved = SavedDesign(design, Path("lines.art"));
    // What a version without lines reads: the lines joined by spaces.
    EXPECT_TRUE(saved.startsWith("[text]\nText=Grand Opening   Weekend \\n Sale   \"quoted\"\n")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith("\n[lines]\nCount=4\nLine1=Grand Opening\nLine2=\"  Weekend \\n Sale \"\nLine3=\n"
                               "Line4=\"\"quoted\"\"\n"))
        << saved.toStdString();
    EXPECT_TRUE(SameDesign(Load(saved), design));
}

TEST_F(TextLinesTest, TheOneLineTextWinsWhenTheLinesNoLongerJoinToIt)
{
    const QByteArray lines = "[lines]\nCount=2\nLine1=Grand\nLine2=Opening\n";
    EXPECT_EQ(Load("[text]\nText=Grand Opening\n" + lines).Text, "Grand\nOpening");
    EXPECT_EQ(Load("[text]\nText=Grand Closing\n" + lines).Text, "Grand Closing"); // edited by hand
    EXPECT_EQ(Load("[text]\nText=Grand Opening\n[lines]\nCount=1\nLine1=Grand Opening\n").Text, "Grand Opening");
    EXPECT_EQ(Load("[text]\nText=Grand Opening\n[lines]\nCount=x\nLine1=Grand\nLine2=Opening\n").Text,
              "Grand Opening");
    // A break an older file held in its text stays the space it always drew.
    EXPECT_EQ(Load("[text]\nText=Grand\x0bOpening\n").Text, "Grand Opening");
    // Backslashes are text, never escapes.
    EXPECT_EQ(Load("[text]\nText=C:\\new\\text\n").Text, "C:\\new\\text");
}

TEST_F(TextLinesTest, LayoutPathAndWarpSectionsAreWrittenOnlyWhenTheyDifferFromStartUp)
{
    const QByteArray plain = SavedDesign(TDesign{}, Path("plain.art"));
    for (const char* section : {"[lines]", "[layout]", "[path]", "[warp]"})
        EXPECT_FALSE(plain.contains(section)) << section;

    TDesign shaped;
    shaped.LineSpacing = 150;
    shaped.PathShape = 1;
    shaped.PathSide = 2;
    shaped.Warp = 4;
    shaped.WarpAmount = -30;
    const QByteArray saved = SavedDesign(shaped, Path("shaped.art"));
    EXPECT_TRUE(saved.contains("[layout]\nAlign=1\nLineSpacing=150\nShrinkToFit=0\nWrap=0\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[path]\nShape=1\nRadius=150\nSide=2\nStartAngle=0\nAmplitude=20\nWaveLength=200\n"));
    EXPECT_TRUE(saved.contains("[warp]\nStyle=4\nAmount=-30\n"));
    EXPECT_TRUE(SameDesign(Load(saved), shaped));
    // Out of range, as the window's boxes and lists take it.
    const TDesign read = Load("[layout]\nLineSpacing=9999\nAlign=7\n[warp]\nAmount=-500\n");
    EXPECT_EQ(read.LineSpacing, 300);
    EXPECT_EQ(read.TextAlign, -1);
    EXPECT_EQ(read.WarpAmount, -100);
}

} // namespace
