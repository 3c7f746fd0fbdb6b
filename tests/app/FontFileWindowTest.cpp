// The window and font files: "From file ..." draws the text with the file's
// family, listed with the installed ones, and the project names the file
// beside itself; another face lets go of it; a project whose font file is
// missing loads with a notice and keeps the file's name. The Features page
// stands in the effect panel and drives the label's font.
#include "app/EffectPanel.h"
#include "app/FontFeaturesPage.h"
#include "app/DesignBindings.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/FakeFormDialogs.h"
#include "support/TestFiles.h"
#include "support/FontFileFixture.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {
class FontFileWindowTest : public ShownWindowTest {
protected:
    QString StoredFontFile(const QString& project)
    {
        return ToQString(TIniFile(FromQString(project)).ReadString(u"fontfile", u"File", u""));
    }
};
} // namespace

TEST_F(FontFileWindowTest, FromFileDrawsWithItsFamilyUntilAnotherFaceIsChosen)
{
    const QString font = CopyTestFont(folder.filePath("fonts/face.ttf"));
    dialogs->fonts.push_back(FontChoice{kTestFontFamily, 33, 0, clBlack, font});
    form->FontButtonClick();
    EXPECT_EQ(form->FontFile(), font);
    EXPECT_EQ(form->FontCombox->currentText(), kTestFontFamily);
    EXPECT_EQ(ToQString(Label().Font().Name()), kTestFontFamily);
    EXPECT_NE(form->FontCombox->findText(kTestFontFamily), -1);
    form->SaveProject(folder.filePath("logo.art"));
    EXPECT_EQ(StoredFontFile(folder.filePath("logo.art")), "fonts/face.ttf");

    dialogs->fonts.push_back(FontChoice{"Liberation Sans", 33, 0, clBlack, {}});
    form->FontButtonClick();
    EXPECT_EQ(form->FontFile(), QString());
    EXPECT_EQ(DesignShown(*form).FontFile, QString());
}

TEST_F(FontFileWindowTest, AMissingFontFileLoadsWithANoticeAndKeepsItsName)
{
    const QString project = folder.filePath("logo.art");
    WriteFile(project, "[text]\nText=Gone\n[font]\nFont=" + kTestFontFamily.toUtf8() + "\n[fontfile]\nFile=gone.ttf\n");
    const TProjectLoad load = form->LoadProject(project);
    EXPECT_EQ(load.pictureProblem, "Cannot read font file " + folder.filePath("gone.ttf") + ": no such file");
    form->ReportLoadProblem(load);
    const auto* notice = form->findChild<QMessageBox*>("ProjectLoadNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("gone.ttf"));
    EXPECT_EQ(form->FontFile(), folder.filePath("gone.ttf"));
    form->SaveProject(project);
    EXPECT_EQ(StoredFontFile(project), "gone.ttf");
}

TEST_F(FontFileWindowTest, TheFeaturesPageDrivesTheLabelsFont)
{
    auto* page = qobject_cast<TFontFeaturesPage*>(form->EffectPanel().Page("Features"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->LigaturesCheckBox->isChecked());
    EXPECT_FALSE(Label().Font().Features().Any());
    page->LigaturesCheckBox->setChecked(false);
    EXPECT_FALSE(DesignShown(*form).Ligatures);
    EXPECT_FALSE(Label().Font().Features().Ligatures);
    page->EmojiTakeFillCheckBox->setChecked(true);
    EXPECT_TRUE(DesignShown(*form).EmojiTakeFill);
    EXPECT_FALSE(Label().Effect().FontEffect().ColorGlyphs());
}
