// A design's font file: named relative to its project when it lies beside or
// below it and absolute otherwise, found again when the project moves with
// it, drawn with the file's family in place of the design's face, and a
// missing one reported while the design keeps its name.
#include "document/ProjectDesign.h"
#include "document/ProjectPictures.h"
#include "engine/Render.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/FontFileFixture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The client size is fixed at 300 by 80, so two results differ only through their designs and can
// be compared whole with == and !=.
QImage Rendered(const TDesign& design)
{
    TImageRenderOptions options;
    options.ClientSize = QSize(300, 80);
    return Render(design, options);
}

// Reads the entry straight from the ini file, before the project reader turns a relative name into
// a full path; a missing entry gives an empty string.
QString StoredFontFile(const QString& project)
{
    return ToQString(TIniFile(FromQString(project)).ReadString(u"fontfile", u"File", u""));
}

TDesign WithFontFile(const QString& path)
{
    TDesign design;
    design.Text = QStringLiteral("Moved");
    design.FontFile = path;
    return design;
}
} // namespace

TEST(FontFile, DrawsWithTheFilesFamilyInPlaceOfTheFace)
{
    QTemporaryDir folder;
    const TDesign fromFile = WithFontFile(CopyTestFont(folder.filePath("face.ttf")));
    TDesign installed = fromFile;
    // With the path cleared the copy draws in its own face; it is then given the file's family by
    // name, which must match the drawing from the file.
    installed.FontFile.clear();
    const QImage arial = Rendered(installed);
    installed.Font = kTestFontFamily;
    EXPECT_EQ(Rendered(fromFile), Rendered(installed));
    // Guards the equality above: had both drawings fallen back to the same face, they would be
    // equal as well.
    EXPECT_NE(Rendered(fromFile), arial);
}

TEST(FontFile, IsNamedRelativeBesideOrBelowTheProjectAndAbsoluteElsewhere)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("work/logo.art");
    // `workshop` begins with the letters of the project's folder `work`, so a plain prefix
    // comparison would take it as lying below; its font has to be stored with the absolute path.
    const struct {
        const char* name;
        QString font;
        QString stored;
    } cases[] = {
        {"beside", folder.filePath("work/face.ttf"), "face.ttf"},
        {"below", folder.filePath("work/fonts/face.ttf"), "fonts/face.ttf"},
        {"above", folder.filePath("face.ttf"), folder.filePath("face.ttf")},
        {"in a sibling folder", folder.filePath("workshop/face.ttf"), folder.filePath("workshop/face.ttf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyTestFont(c.font);
        SaveProjectDesign(project, WithFontFile(c.font));
        EXPECT_EQ(StoredFontFile(project), c.stored);
        const TProjectDesign read = ReadProjectDesignFile(project, TDesign{}, kRenderScaleMax);
        // Both stored forms read back as the full path: `fonts/face.ttf` becomes the folder's
        // `work/fonts/face.ttf` again.
        EXPECT_EQ(read.Design.FontFile, c.font);
        EXPECT_EQ(read.PictureProblem, QString());
    }
}

TEST(FontFile, MovesWithItsProjectAndDrawsTheSame)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("here/logo.art");
    const TDesign design = WithFontFile(CopyTestFont(folder.filePath("here/fonts/face.ttf")));
    SaveProjectDesign(project, design);
    const QImage before = Rendered(ReadProjectDesignFile(project, TDesign{}, kRenderScaleMax).Design);
    EXPECT_EQ(before, Rendered(design));

    // Project and font move together, and the path the design was saved with is gone, so only the
    // relative name can lead to the font.
    ASSERT_TRUE(QDir().rename(folder.filePath("here"), folder.filePath("there")));
    const TProjectDesign moved = ReadProjectDesignFile(folder.filePath("there/logo.art"), TDesign{}, kRenderScaleMax);
    EXPECT_EQ(moved.PictureProblem, QString());
    EXPECT_EQ(moved.Design.FontFile, folder.filePath("there/fonts/face.ttf"));
    EXPECT_EQ(Rendered(moved.Design), before);
}

TEST(FontFile, AMissingOneIsReportedAndKeepsItsName)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("logo.art");
    const QString font = CopyTestFont(folder.filePath("fonts/face.ttf"));
    SaveProjectDesign(project, WithFontFile(font));
    ASSERT_TRUE(QFile::remove(font));

    const TProjectDesign read = ReadProjectDesignFile(project, TDesign{}, kRenderScaleMax);
    EXPECT_EQ(read.PictureProblem, "Cannot read font file " + font + ": no such file");
    EXPECT_EQ(read.Design.FontFile, font);
    // Drawn with the design's face meanwhile, and saved with its name still.
    TDesign face = read.Design;
    face.FontFile.clear();
    EXPECT_EQ(Rendered(read.Design), Rendered(face));
    // Saves the design as read with its font missing; the entry must come out relative again, not
    // empty or absolute.
    SaveProjectDesign(project, read.Design);
    EXPECT_EQ(StoredFontFile(project), "fonts/face.ttf");

    // The path exists again but holds plain text, so the reason has to change from a missing file
    // to a wrong kind of file.
    QFile notAFont(folder.filePath("fonts/face.ttf"));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font");
    notAFont.close();
    EXPECT_EQ(ReadProjectDesignFile(project, TDesign{}, kRenderScaleMax).PictureProblem,
              "Cannot read font file " + font + ": it is not a font file (TrueType, OpenType or a collection of them)");
}

TEST(FontFile, ADesignWithoutOneSavesAsBefore)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("plain.art");
    SaveProjectDesign(project, TDesign{});
    // No section at all, not one with an empty entry.
    EXPECT_FALSE(TIniFile(FromQString(project)).SectionExists(u"fontfile"));
}
