// "Emoji take the fill" in a project file: a file without the key is read as
// it was drawn before emoji kept their colours (taking the fill when its text
// holds an emoji), the key is written only where a reader would take it
// otherwise, and a style sets it only when it holds it.
#include "document/ProjectDesign.h"
#include "document/StyleDesign.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kParty = QString::fromUtf8("Party \xF0\x9F\x8E\x89");
} // namespace

TEST(EmojiTakeFill, AFileWithoutTheKeyIsReadAsItWasDrawn)
{
    const struct {
        const char* name;
        QString text;
        const char* emoji; // the [emoji] section, if any
        bool takeFill;
    } cases[] = {
        {"an older file with an emoji", kParty, "", true},
        {"an older file without one", "Party", "", false},
        {"kept in colour", kParty, "[emoji]\nTakeFill=0\n", false},
        {"taking the fill", "Party", "[emoji]\nTakeFill=1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TIniFile ini =
            TIniFile::FromBytes(u"p.art", "[text]\nText=" + c.text.toUtf8() + "\n[font]\nFont=Arial\n" + c.emoji);
        EXPECT_EQ(ReadProjectDesign(ini, TDesign{}, kRenderScaleMax).EmojiTakeFill, c.takeFill);
    }
}

TEST(EmojiTakeFill, IsWrittenOnlyWhereAReaderWouldTakeItOtherwise)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("p.art");
    const struct {
        const char* name;
        QString text;
        bool takeFill;
        bool written;
    } cases[] = {
        {"an emoji in colour", kParty, false, true},
        {"an emoji taking the fill, as an older file has it", kParty, true, false},
        {"no emoji, at start-up", "Party", false, false},
        {"no emoji, switched on", "Party", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDesign design;
        design.Text = c.text;
        design.EmojiTakeFill = c.takeFill;
        SaveProjectDesign(project, design);
        EXPECT_EQ(TIniFile(FromQString(project)).SectionExists(u"emoji"), c.written);
        EXPECT_EQ(ReadProjectDesignFile(project, TDesign{}, kRenderScaleMax).Design, design);
    }
}

TEST(EmojiTakeFill, AStyleSetsItOnlyWhenItHoldsIt)
{
    QTemporaryDir folder;
    WriteFile(folder.filePath("plain.art"), "[font]\nFont=Arial\n[color]\nTextColor=255\n");
    WriteFile(folder.filePath("filled.art"), "[font]\nFont=Arial\n[emoji]\nTakeFill=1\n");
    TDesign current;
    current.Text = kParty;
    EXPECT_FALSE(ApplyStyleTo(current, ReadStyleDesign("plain", folder.filePath("plain.art"), kRenderScaleMax))
                     .EmojiTakeFill);
    EXPECT_TRUE(ApplyStyleTo(current, ReadStyleDesign("filled", folder.filePath("filled.art"), kRenderScaleMax))
                    .EmojiTakeFill);
}
