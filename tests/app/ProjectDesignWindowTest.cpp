// The window as the measure of the project design reader: a file loaded into
// a window, onto the design it held, saves exactly as the design the reader
// makes of the same file onto the same design, with the same pictures and
// the same problem reported.
#include "app/MainForms.h"
#include "document/ProjectDesign.h"
#include "platform/compat/Persistent.h"
#include "support/DesignFixture.h"
#include "support/TestFiles.h"
#include "support/WindowDesign.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks two ways of reading a project file against each other: the window's LoadProject and the
// reader function ReadProjectDesignFile. The fixture fills a folder with two good pictures and a
// damaged one, and the project files are written beside them. A test gives both ways the same file
// and the same starting design, then has ExpectWindowHoldsDesign compare the window with the
// design the reader returned. The starting design matters because a key that a file leaves out can
// keep the value that was there before.
class ProjectDesignWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here or below ends SetUp, and GoogleTest then skips the test body, so no
        // comparison runs without its pictures.
        ASSERT_TRUE(folder.isValid());
        for (const auto& [name, colour] : {std::pair{"texture.png", Qt::darkCyan}, std::pair{"back.png", Qt::yellow}}) {
            QImage image(10, 7, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(PathOf(name)));
        }
        // The content begins with the eight-byte PNG signature and goes on as plain text, so the
        // file looks like a picture by name and by its first bytes but cannot be decoded.
        WriteFile(PathOf("damaged.png"), "\x89PNG\r\n\x1A\n this is not a picture");
    }

    QString PathOf(const QString& name) const { return folder.filePath(name); }
    QString Project(const QString& name, const QByteArray& content)
    {
        // WriteFile gets the bytes as given, and a name used twice is written over: file.art holds
        // the current case and nothing of the one before.
        WriteFile(PathOf(name), content);
        return PathOf(name);
    }

    QTemporaryDir folder;
};

// A design every field of which is away from start-up, with both pictures.
QByteArray BaseProject(bool transparent = false)
{
    // The pictures are named by bare file name and are found because the project is written into
    // the same folder. The values differ from the start-up ones so that a load onto this design
    // shows, for a key the file omits, whether the old value stayed or went back to its default.
    return "[text]\nText=Before\n[font]\nFont=DejaVu Serif\nSize=40\nBold=1\nItalic=1\nOutline=1\nStrikeOut=1\n"
           "Underline=1\nHorzMirror=1\nVertMirror=1\n[texture]\nTexture=1\nImage=texture.png\nStyle=2\n"
           "[color]\nTextColor=255\nBackgroundColor=65280\nTransparent=1\n[gradual]\nGradual=1\n"
           "StartColor=1\nEndColor=2\nLayout=3\n[shadow]\nShadow=1\nShadowColor=3\nShadowBlur=5\n"
           "ShadowAlpha=6\nOffsetX=-3\nOffsetY=4\n[effect]\nBlur=7\nAlpha=50\nAngle=-90\nNoise=12\nSpray=34\n"
           "LetterSpacing=5\n[stroke]\nStroke=1\nStrokeColor=4\nStrokeWidth=6\n[glow]\nGlow=1\nGlowColor=5\n"
           "GlowSize=7\nGlowStrength=8\n[image]\nSizeMode=2\nWidth=300\nHeight=90\nMargin=3\nScale=2\n"
           "[background]\nPicture=back.png\nMode=1\n";
}

} // namespace

TEST_F(ProjectDesignWindowTest, FilesLoadAsTheWindowLoadsThem)
{
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"the base itself", BaseProject()},
        {"empty", ""},
        {"older, without the effect section", "[text]\nText=Old design\n[font]\nFont=DejaVu Sans\nSize=20\n"},
        {"effect section in part, unreadable keys",
         "[EFFECT]\nblur=0x10\nAngle=left\nSpray=300\n[font]\nSize=12pt\nBold=yes\n"},
        {"hand-written", "\xEF\xBB\xBF[TEXT]\r\nTEXT = Hand written \r\n[Font]\r\nFONT=DejaVu Sans\r\nbold=2\r\n"
                         "ITALIC=-1\r\n[SHADOW]\r\nshadow=1\r\nSHADOWCOLOR=0x1F\r\nShadowBlur=$1F\r\n"
                         "[Gradual]\r\nLAYOUT=9\r\n[Texture]\r\nStyle=-5\r\n"},
        {"values the boxes clamp",
         "[font]\nSize=500\n[shadow]\nOffsetX=-30\nOffsetY=99\nShadowAlpha=-1\nShadowBlur=4294967296\n"
         "[effect]\nBlur=101\nAlpha=-3\nAngle=-999\nNoise=300\nSpray=256\nLetterSpacing=-99\n"
         "[stroke]\nStroke=1\nStrokeWidth=500\n[glow]\nGlow=1\nGlowSize=0\nGlowStrength=101\n"},
        {"lists out of range", "[texture]\nStyle=4\n[gradual]\nLayout=6\n[image]\nSizeMode=5\nScale=8\n"
                               "[background]\nMode=9\n"},
        {"image values out of range", "[image]\nSizeMode=1\nWidth=0\nHeight=99999\nMargin=2000\nScale=0\n"},
        {"switches on without their colours", "[gradual]\nGradual=1\n[shadow]\nShadow=1\n[stroke]\nStroke=1\n"
                                              "[glow]\nGlow=1\n"},
        {"no font, a face this machine lacks", "[font]\nFont=\n"},
        {"a face this machine lacks", "[font]\nFont=Lettrivex Missing Face\n"},
        {"transparent", "[color]\nBackgroundColor=255\nTransparent=1\n"},
        {"QUIRK", "[color]\nBackgroundColor=255\nTransparent=0\n"},
        {"texture off, its picture named", "[texture]\nTexture=0\nImage=texture.png\n"},
        {"pictures that cannot be read", "[texture]\nTexture=1\nImage=damaged.png\n[background]\n"
                                         "Picture=gone.png\nMode=0\n"},
        {"a missing texture, a damaged background", "[texture]\nTexture=1\nImage=gone.png\n[background]\n"
                                                    "Picture=damaged.png\n"},
        {"a background at an absolute path", "[background]\nPicture=" + PathOf("back.png").toUtf8() + "\n"},
    };
    // Onto a transparent design, a file that is not transparent keeps the
    // background colour parked when Transparent was ticked.
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "onto a transparent design" : "onto an opaque design");
        const QString base = Project("base.art", BaseProject(transparent));
        // The reader's starting point is the base file read onto the start-up design. Below, the
        // window gets there by loading the same file, so the case under test begins from equal
        // designs on both sides.
        const TDesign before = ReadProjectDesignFile(base, TDesign{}, kWindowScaleMax).Design;
        for (const auto& file : files) {
            SCOPED_TRACE(file.name);
            const QString path = Project("file.art", file.content);
            // A new window for each case, so that a case starts from the base and not from what
            // the last case left in the controls.
            TMainForm form;
            // The base names two readable pictures. If either were left out here, the window would
            // start from another design than the reader and the comparison below would mean
            // nothing.
            ASSERT_TRUE(form.LoadProject(base).Complete());
            // Not required to be complete: some cases name a damaged or absent picture, and the
            // problem reported for it is part of what is compared.
            const TProjectLoad load = form.LoadProject(path);

            const TProjectDesign read = ReadProjectDesignFile(path, before, kWindowScaleMax);
            // Compared in cases without a problem as well, where the two texts must agree too.
            EXPECT_EQ(read.PictureProblem.toStdString(), load.pictureProblem.toStdString());
            ExpectWindowHoldsDesign(form, read.Design, folder.path());
        }
    }
}

// The window starts with the start-up design: a file loaded into a new
// window is the file read onto TDesign{}.
TEST_F(ProjectDesignWindowTest, FileLoadedIntoANewWindowIsTheFileReadOntoTheStartUpDesign)
{
    // From nothing at all, through a single key, to a file that sets nearly everything. The first
    // two leave most values to the starting design, so they fail if a new window differs from
    // TDesign{}.
    for (const QByteArray& content : {QByteArray(), QByteArray("[text]\nText=Old design\n"), BaseProject()}) {
        SCOPED_TRACE(content.toStdString());
        const QString path = Project("file.art", content);
        TMainForm form;
        ASSERT_TRUE(form.LoadProject(path).Complete());
        ExpectWindowHoldsDesign(form, ReadProjectDesignFile(path, TDesign{}, kWindowScaleMax).Design,
                                folder.path());
    }
}
