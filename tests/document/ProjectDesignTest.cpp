// Project files to and from a design, against the settings writer and reader
// the window's save and load go through (ProjectFile.h and
// ImageProjectSections.h): the same bytes for a table of designs, the same
// values for a table of hand-written and older files, the values the
// window's controls would take, and the pictures a load reads or leaves out.
#include "app/ImageProjectSections.h"
#include "app/ProjectFile.h"
#include "document/ProjectDesign.h"
#include "document/ProjectPictures.h"
#include "platform/Graphics.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "support/DesignFixture.h"
#include "support/StartUpProject.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The settings the window's save would hold for this design.
TProjectSettings OldSettings(const TDesign& d)
{
    // EmojiTakeFill and FontFile are not carried over, so the byte comparison with the old writer
    // holds only for designs whose save writes neither of their sections.
    TProjectSettings s;
    s.text = d.Text;
    s.font = d.Font;
    s.size = d.Size;
    s.bold = d.Bold;
    s.italic = d.Italic;
    s.outline = d.Outline;
    s.strikeOut = d.StrikeOut;
    s.underline = d.Underline;
    s.horzMirror = d.HorzMirror;
    s.vertMirror = d.VertMirror;
    s.texture = d.Texture;
    // `image` and `style` belong to the texture here; the background picture and the image's size
    // travel separately, through OldSections.
    s.image = d.TexturePath;
    s.style = d.TextureStyle;
    s.textColor = d.TextColor;
    s.backgroundColor = d.BackgroundColor;
    s.transparent = d.Transparent;
    s.gradual = d.Gradual;
    s.startColor = d.StartColor;
    s.endColor = d.EndColor;
    s.layout = d.GradualLayout;
    s.shadow = d.Shadow;
    s.shadowColor = d.ShadowColor;
    s.shadowBlur = d.ShadowBlur;
    s.shadowAlpha = d.ShadowAlpha;
    s.offsetX = d.OffsetX;
    s.offsetY = d.OffsetY;
    // Blur, alpha, angle, noise and spray are optional in the settings. A design holds a value for
    // each, so all five are set here and the file gets them all.
    s.blur = d.Blur;
    s.alpha = d.Alpha;
    s.angle = d.Angle;
    s.noise = d.Noise;
    s.spray = d.Spray;
    s.letterSpacing = d.LetterSpacing;
    s.stroke = d.Stroke;
    s.strokeColor = d.StrokeColor;
    s.strokeWidth = d.StrokeWidth;
    s.glow = d.Glow;
    s.glowColor = d.GlowColor;
    s.glowSize = d.GlowSize;
    s.glowStrength = d.GlowStrength;
    return s;
}

// The other half of OldSettings: image size and background have a writer of their own, so a save
// needs both halves.
TImageProjectSections OldSections(const TDesign& d)
{
    TImageProjectSections s;
    // The two size mode enums are converted by number, here and back in FromOld, so their
    // enumerators must keep matching values.
    s.Image.Mode = static_cast<TImageSizeMode>(d.SizeMode);
    s.Image.Width = d.ImageWidth;
    s.Image.Height = d.ImageHeight;
    s.Image.Margin = d.ImageMargin;
    s.Image.Scale = d.ImageScale;
    s.BackgroundPicture = d.BackgroundPath;
    s.BackgroundMode = d.BackgroundMode;
    return s;
}

// What the old readers give, as a design: an effect value the file lacks
// keeps the value of `onto`, as the window's boxes keep theirs.
TDesign FromOld(const TProjectSettings& s, const TImageProjectSections& image, const TDesign& onto)
{
    // Starts from the start-up design, so a field not assigned below keeps its start-up value, not
    // the one of `onto`.
    TDesign d;
    d.Text = s.text;
    d.Font = s.font;
    d.Size = s.size;
    d.Bold = s.bold;
    d.Italic = s.italic;
    d.Outline = s.outline;
    d.StrikeOut = s.strikeOut;
    d.Underline = s.underline;
    d.HorzMirror = s.horzMirror;
    d.VertMirror = s.vertMirror;
    d.Texture = s.texture;
    d.TexturePath = s.image;
    d.TextureStyle = s.style;
    d.TextColor = s.textColor;
    d.BackgroundColor = s.backgroundColor;
    d.Transparent = s.transparent;
    d.Gradual = s.gradual;
    d.StartColor = s.startColor;
    d.EndColor = s.endColor;
    d.GradualLayout = s.layout;
    d.Shadow = s.shadow;
    d.ShadowColor = s.shadowColor;
    d.ShadowBlur = s.shadowBlur;
    d.ShadowAlpha = s.shadowAlpha;
    d.OffsetX = s.offsetX;
    d.OffsetY = s.offsetY;
    // An effect value present in the file wins, else that of `onto` stays: a file with only
    // Spray=5, read onto Blur 7 and Spray 34, gives Blur 7 and Spray 5.
    d.Blur = s.blur.value_or(onto.Blur);
    d.Alpha = s.alpha.value_or(onto.Alpha);
    d.Angle = s.angle.value_or(onto.Angle);
    d.Noise = s.noise.value_or(onto.Noise);
    d.Spray = s.spray.value_or(onto.Spray);
    // Not optional, although the file keeps it in the effect section with the five above: when it
    // is missing, the settings reader's own value counts and that of `onto` is ignored.
    d.LetterSpacing = s.letterSpacing;
    d.Stroke = s.stroke;
    d.StrokeColor = s.strokeColor;
    d.StrokeWidth = s.strokeWidth;
    d.Glow = s.glow;
    d.GlowColor = s.glowColor;
    d.GlowSize = s.glowSize;
    d.GlowStrength = s.glowStrength;
    d.SizeMode = static_cast<TDesignSizeMode>(image.Image.Mode);
    d.ImageWidth = image.Image.Width;
    d.ImageHeight = image.Image.Height;
    d.ImageMargin = image.Image.Margin;
    d.ImageScale = image.Image.Scale;
    d.BackgroundPath = image.BackgroundPicture;
    d.BackgroundMode = image.BackgroundMode;
    return d;
}

// A design with every field away from its start-up value.
TDesign EveryFieldChanged()
{
    TDesign d;
    // Outer spaces, both kinds of quotes, an equals sign, square brackets and letters beyond
    // Latin: each could be trimmed, unquoted or taken for ini syntax if the writer did not protect
    // it.
    d.Text = QString::fromUtf8("  \"Grüße\" = 'Привет' 漢字 [x]  ");
    d.Font = QStringLiteral("DejaVu Serif");
    d.Size = 57;
    d.Bold = d.Italic = d.Outline = d.StrikeOut = d.Underline = d.HorzMirror = d.VertMirror = true;
    d.Texture = true;
    d.TexturePath = QStringLiteral("/pictures/wood grain.png");
    d.TextureStyle = 3;
    d.TextColor = 0x0000FF;
    d.BackgroundColor = 0x00FF00;
    d.Transparent = true;
    d.Gradual = true;
    d.StartColor = 0x102030;
    d.EndColor = 0x405060;
    d.GradualLayout = 5;
    d.Shadow = true;
    d.ShadowColor = 0x123456;
    d.ShadowBlur = 13;
    d.ShadowAlpha = 44;
    d.OffsetX = -20;
    d.OffsetY = 17;
    d.Blur = 9;
    d.Alpha = 61;
    // This angle, the noise of 255 and the stroke width of 64 lie exactly on the limits the reader
    // clamps to, so they must come back unchanged.
    d.Angle = -360;
    d.Noise = 255;
    d.Spray = 3;
    d.LetterSpacing = -7;
    d.Stroke = true;
    d.StrokeColor = 0x00AA00;
    d.StrokeWidth = 64;
    d.Glow = true;
    d.GlowColor = 0x00AAFF;
    d.GlowSize = 33;
    // A zero that is written must be read as zero and not as a missing value; the same goes for
    // the image margin and the background mode below.
    d.GlowStrength = 0;
    d.SizeMode = TDesignSizeMode::Fixed;
    d.ImageWidth = 320;
    d.ImageHeight = 90;
    d.ImageMargin = 0;
    d.ImageScale = 3;
    d.BackgroundPath = QStringLiteral("/pictures/paper.png");
    d.BackgroundMode = 0;
    return d;
}

// `change` is applied to a fresh start-up design, so a case names only what differs and does not
// depend on the cases before it.
struct DesignCase {
    const char* name;
    std::function<void(TDesign&)> change;
    bool readsBack = true; // a reader gives back the design as it is
};

// Each design is saved both ways and compared byte for byte; `readsBack` switches off only the
// second check, for designs whose save loses a value or whose values the reader brings into range.
const DesignCase Designs[] = {
    {"start-up", [](TDesign&) {}},
    {"every field changed", [](TDesign& d) { d = EveryFieldChanged(); }},
    {"no font, lists without a selection, system colours",
     [](TDesign& d) {
         d.Font.clear();
         // -1 stands for a list without a selection and has to survive the save, unlike other
         // indexes outside the list.
         d.TextureStyle = -1;
         d.GradualLayout = -1;
         d.TextColor = clBtnFace;
         // The literal is unsigned because it lies above 0x7FFFFFFF, the largest signed 32-bit
         // value; its top byte must not be lost in the file.
         d.BackgroundColor = static_cast<TColor>(0xFF000008u);
     }},
    {"only the scale differs from start-up", [](TDesign& d) { d.ImageScale = 2; }},
    {"fit to text", [](TDesign& d) {
         d.SizeMode = TDesignSizeMode::Fit;
         d.ImageMargin = 1000;
     }},
    {"a background picture at a relative path, the image at start-up",
     [](TDesign& d) {
         // ReadProjectDesign is expected to give a relative path back as written; resolving it
         // against the project's folder is seen only with ReadProjectDesignFile, in the pictures
         // test below.
         d.BackgroundPath = QStringLiteral("pictures/paper.png");
         d.BackgroundMode = 3;
     }},
    // Saved without its mode, as it always was.
    {"a background mode without a picture", [](TDesign& d) { d.BackgroundMode = 0; }, false},
    {"a relative texture path, texture off", [](TDesign& d) { d.TexturePath = QStringLiteral("wood.png"); }},
    {"an empty text", [](TDesign& d) { d.Text.clear(); }},
    {"values beyond the controls' ranges",
     [](TDesign& d) {
         // The reader makes 200 of this size, -360 of the angle and no selection of texture style
         // 9, so the design cannot come back as it was, though both writers must still agree on
         // the bytes.
         d.Size = 500;
         d.Angle = -999;
         d.StrokeWidth = 0;
         d.TextureStyle = 9;
         d.ImageWidth = 0;
         d.ImageScale = 16;
         // Needed for the mode below to reach the file at all, since a mode without a picture is
         // not saved.
         d.BackgroundPath = QStringLiteral("/p.png");
         d.BackgroundMode = 7;
     },
     false},
};

class ProjectDesignTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return folder.filePath(name); }

    QByteArray SavedTheOldWay(const TDesign& design, const QString& path)
    {
        TIniFile ini = TIniFile::ForReplacing(FromQString(path));
        WriteProjectSettings(ini, OldSettings(design));
        // The image sections come after the settings; the result is compared byte for byte, so the
        // order of the two writers matters.
        WriteImageSections(ini, OldSections(design));
        // Puts the sections on disk; the bytes returned are read back from the file, so this has
        // to come first.
        ini.UpdateFile();
        return ReadExisting(path);
    }

    // Every call overwrites the same `read.art`, so a case never sees the content of the one
    // before.
    TIniFile Ini(const QByteArray& content)
    {
        const QString path = PathOf("read.art");
        WriteFile(path, content);
        return TIniFile(FromQString(path));
    }

    // Callers give each picture a width of its own and later tell by the width which file was
    // read. A failed save is recorded, but the path is returned all the same.
    QString WritePicture(const QString& path, int width)
    {
        QImage image(width, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Made anew for each test and removed with its files afterwards, so fixed names such as
    // `read.art` do not clash between tests.
    QTemporaryDir folder;
};

} // namespace

TEST_F(ProjectDesignTest, StartUpDesignSavesAsTheWindowDoesRightAfterStartUp)
{
    // The whole file is compared, so an added section or key fails here just as a changed value
    // does.
    EXPECT_EQ(SavedDesign(TDesign{}, PathOf("start.art")), StartUpProject());
}

// Byte for byte what the window's save writes, and read back as it was.
TEST_F(ProjectDesignTest, WritesWhatTheSettingsWriterWritesAndReadsItBack)
{
    TDesign other = EveryFieldChanged(); // what the file is read onto: the file holds every value
    other.Transparent = false;           // which would keep its background colour
    // Apart from this line and the one above, `other` equals the case with every field changed,
    // whose blur is 9; a reader that left the blur alone would return 42 and be caught.
    other.Blur = 42;
    for (const DesignCase& c : Designs) {
        SCOPED_TRACE(c.name);
        TDesign design;
        c.change(design);
        // The two writers get different file names, so neither finds the other's output in place.
        const QByteArray saved = SavedDesign(design, PathOf("new.art"));
        EXPECT_EQ(saved.toStdString(), SavedTheOldWay(design, PathOf("old.art")).toStdString());
        if (c.readsBack)
            EXPECT_TRUE(SameDesign(ReadProjectDesign(Ini(saved), other, kRenderScaleMax), design));
    }
}

// Hand-written and older files give the values the settings readers give;
// an effect value a file lacks keeps the value of the design it is read onto,
// every other missing key its start-up value (or the effect's own colour).
TEST_F(ProjectDesignTest, ReadsWhatTheSettingsReadersRead)
{
    // There are no expected values in the table: the settings readers work them out from the same
    // content, so a new case needs only a name and a text. In the case of values that do not
    // parse, 4294967296 is 2 to the power of 32, which would turn into 0 if cut to 32 bits.
    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"empty", ""},
        {"older, without the effect section", "[text]\nText=Old design\n[font]\nSize=20\nBold=1\n"},
        {"every key, as saved", SavedTheOldWay(EveryFieldChanged(), PathOf("every.art"))},
        {"without regard to case and line ends", "\xEF\xBB\xBF[TEXT]\r\nTEXT = Hand written \r\n\r\n[Font]\r\n"
                                                 "FONT=dejavu sans\r\nbold=2\r\nITALIC=-1\r\n[SHADOW]\r\n"
                                                 "shadow=1\r\nSHADOWCOLOR=0x1F\r\nShadowBlur=$1F\r\n"
                                                 "[EFFECT]\r\nblur=0x10\r\n[IMAGE]\r\nsizemode=2\r\nWIDTH=300\r\n"},
        {"quoted values", "[text]\nText=\"  padded  \"\n[font]\nFont='DejaVu Sans'\n"},
        {"values that do not parse", "[font]\nSize=12pt\nBold=yes\n[effect]\nBlur=left\nAlpha=\nAngle=0x10\n"
                                     "[gradual]\nStartColor=red\n[shadow]\nShadowBlur=4294967296\n"},
        {"switches on without their colours", "[gradual]\nGradual=1\n[shadow]\nShadow=1\n[stroke]\nStroke=1\n"
                                              "[glow]\nGlow=1\n"},
        {"only the image's sections", "[image]\nSizeMode=1\nMargin=2000\nScale=9\n[background]\n"
                                      "Picture=paper.png\nMode=7\n"},
        {"image values out of range", "[image]\nSizeMode=-3\nWidth=0\nHeight=99999\nMargin=-1\nScale=0\n"
                                      "[background]\nMode=-2\n"},
        {"effect section only in part", "[effect]\nSpray=5\nLetterSpacing=4\n"},
    };
    TDesign onto = EveryFieldChanged();
    onto.Transparent = false; // which would keep its background colour
    // These five differ from the values in the case with every key (9, 61, -360, 255 and 3), so a
    // value kept from `onto` can be told from one read. Letter spacing stays at -7 here, which a
    // file without that key must not take over.
    onto.Blur = 7;
    onto.Alpha = 50;
    onto.Angle = -90;
    onto.Noise = 12;
    onto.Spray = 34;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const TIniFile ini = Ini(file.content);
        // Both limits are tried because the scale depends on them: Scale=9 comes in as 4 for the
        // window and as 8 for rendering.
        for (const int maxScale : {kWindowScaleMax, kRenderScaleMax}) {
            const TDesign old = FromOld(ReadProjectSettings(ini), ReadImageSections(ini, maxScale), onto);
            EXPECT_TRUE(SameDesign(ReadProjectDesign(ini, onto, maxScale), old)) << "scale up to " << maxScale;
        }
    }
}

// Where the window's controls would not take a value as the file holds it:
// value boxes clamp, lists take an index outside them as none, the image's
// scale stays within the reader's maximum.
TEST_F(ProjectDesignTest, ValuesComeInAsTheWindowsControlsTakeThem)
{
    // The texture style and the gradient layout turn an index past their last one into -1, but the
    // background mode is clamped like a number: Style=4 gives -1, Mode=4 gives 3.
    const struct {
        const char* content;
        // A pointer to a member, so that one loop can check any int field the table names.
        int TDesign::*field;
        int expected;
        // Most rows leave this out and read with the window's limit; the same Scale=8 gives 4
        // there and 8 with the render limit.
        int maxScale = kWindowScaleMax;
    } cases[] = {
        {"[font]\nSize=500", &TDesign::Size, 200},
        {"[font]\nSize=0", &TDesign::Size, 1},
        {"[shadow]\nOffsetX=-30", &TDesign::OffsetX, -20},
        {"[shadow]\nOffsetY=99", &TDesign::OffsetY, 20},
        {"[shadow]\nShadowAlpha=-1", &TDesign::ShadowAlpha, 0},
        {"[shadow]\nShadowBlur=101", &TDesign::ShadowBlur, 100},
        {"[effect]\nBlur=101", &TDesign::Blur, 100},
        {"[effect]\nAlpha=200", &TDesign::Alpha, 100},
        {"[effect]\nAngle=-999", &TDesign::Angle, -360},
        {"[effect]\nNoise=300", &TDesign::Noise, 255},
        {"[effect]\nSpray=-4", &TDesign::Spray, 0},
        {"[effect]\nLetterSpacing=-99", &TDesign::LetterSpacing, -20},
        {"[effect]\nLetterSpacing=1000", &TDesign::LetterSpacing, 100},
        {"[stroke]\nStrokeWidth=500", &TDesign::StrokeWidth, 64},
        {"[stroke]\nStrokeWidth=0", &TDesign::StrokeWidth, 1},
        {"[glow]\nGlowSize=0", &TDesign::GlowSize, 1},
        {"[glow]\nGlowSize=65", &TDesign::GlowSize, 64},
        {"[glow]\nGlowStrength=101", &TDesign::GlowStrength, 100},
        {"[texture]\nStyle=4", &TDesign::TextureStyle, -1},
        {"[texture]\nStyle=-5", &TDesign::TextureStyle, -1},
        {"[texture]\nStyle=3", &TDesign::TextureStyle, 3},
        {"[gradual]\nLayout=5", &TDesign::GradualLayout, 5},
        {"[gradual]\nLayout=6", &TDesign::GradualLayout, -1},
        {"[image]\nScale=8", &TDesign::ImageScale, 4},
        {"[image]\nScale=8", &TDesign::ImageScale, 8, kRenderScaleMax},
        {"[image]\nScale=9", &TDesign::ImageScale, 8, kRenderScaleMax},
        {"[image]\nWidth=99999", &TDesign::ImageWidth, 16384},
        {"[image]\nMargin=1001", &TDesign::ImageMargin, 1000},
        {"[background]\nMode=4", &TDesign::BackgroundMode, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // `c.field` is evaluated before `.*`, which then picks that field out of the design just
        // read.
        EXPECT_EQ(ReadProjectDesign(Ini(c.content), TDesign{}, c.maxScale).*c.field, c.expected);
    }
}

TEST_F(ProjectDesignTest, FileThatIsNotAProjectIsRefusedAndAnEmptyOneIsLikeNoFile)
{
    const QString notes = PathOf("notes.art");
    WriteFile(notes, "[window]\nWidth=800\n");
    // Caught by hand because the message is checked too, not only the type of the exception.
    try {
        ReadProjectDesignFile(notes, TDesign{}, kWindowScaleMax);
        // Reached only if the read returns. The failure is recorded without leaving the test, so
        // the checks below still run.
        ADD_FAILURE() << "another program's settings were read as a project";
    } catch (const EPlatformError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), "Cannot read project " + notes + ": it is not a Lettrivex project");
    }
    const TDesign noFile = ReadProjectDesignFile(PathOf("none.art"), TDesign{}, kWindowScaleMax).Design;
    // Pins the reference design to a known text, since the loop below only shows that the other
    // files read like it.
    EXPECT_EQ(noFile.Text, "Lettrivex");
    // No bytes, blank lines only, and one bare section: the last is accepted although it holds no
    // key and its name is in capitals, whereas `[window]` above is refused.
    for (const QByteArray& content : {QByteArray(), QByteArray(" \r\n\n"), QByteArray("[IMAGE]\n")}) {
        SCOPED_TRACE(content.toStdString());
        const QString path = PathOf("ours.art");
        WriteFile(path, content);
        EXPECT_TRUE(SameDesign(ReadProjectDesignFile(path, TDesign{}, kWindowScaleMax).Design, noFile));
    }
}

// A load reads both pictures before anything changes: a relative path beside
// the project, then in the current folder; a picture that cannot be read is
// left out with its path kept, and the first problem (the texture's) named.
TEST_F(ProjectDesignTest, PicturesAreReadOrLeftOutWithTheReason)
{
    QTemporaryDir elsewhere;
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    WritePicture(PathOf("beside.png"), 8);
    // The same name in both folders, 8 wide beside the project and 9 wide here: a width of 8 shows
    // that the project's folder was searched first.
    WritePicture(elsewhere.filePath("beside.png"), 9); // beside the project wins
    WritePicture(elsewhere.filePath("current.png"), 5);
    // Begins like a PNG and goes on as plain text, so the file is found but cannot be decoded;
    // `gone.png`, in contrast, is never written.
    WriteFile(PathOf("damaged.png"), "\x89PNG\r\n\x1A\n this is not a picture");

    // A missing texture is a problem only while the texture is on, a damaged one even while it is
    // off. A missing background is reported with no switch to consult, unless the texture's
    // problem comes first.
    const struct {
        const char* name;
        QByteArray sections;
        int textureWidth;    // 0: none
        int backgroundWidth; // 0: none
        QString backgroundPath;
        // For a damaged picture the decoder's reason follows the colon, so only the part before it
        // is fixed here.
        QString problem; // the start of it
    } cases[] = {
        {"texture beside the project", "[texture]\nTexture=1\nImage=beside.png", 8, 0, "", ""},
        {"texture in the current folder", "[texture]\nTexture=1\nImage=current.png", 5, 0, "", ""},
        {"texture off, its picture still read", "[texture]\nTexture=0\nImage=beside.png", 8, 0, "", ""},
        {"missing texture, on", "[texture]\nTexture=1\nImage=gone.png", 0, 0, "",
         "Cannot read picture gone.png: no such file"},
        {"missing texture, off", "[texture]\nTexture=0\nImage=gone.png", 0, 0, "", ""},
        {"damaged texture, off", "[texture]\nTexture=0\nImage=damaged.png", 0, 0, "",
         "Cannot read picture " + PathOf("damaged.png") + ": "},
        {"background beside the project, its path resolved", "[background]\nPicture=beside.png", 0, 8,
         PathOf("beside.png"), ""},
        {"background in the current folder, its path as named", "[background]\nPicture=current.png", 0, 5,
         "current.png", ""},
        {"missing background", "[background]\nPicture=gone.png", 0, 0, "gone.png",
         "Cannot read picture gone.png: no such file"},
        {"damaged background", "[background]\nPicture=damaged.png", 0, 0, PathOf("damaged.png"),
         "Cannot read picture " + PathOf("damaged.png") + ": "},
        {"both damaged: the texture is named", "[texture]\nTexture=1\nImage=damaged.png\n[background]\n"
                                               "Picture=gone.png",
         0, 0, "gone.png", "Cannot read picture " + PathOf("damaged.png") + ": "},
        {"texture damaged, background read", "[texture]\nTexture=1\nImage=damaged.png\n[background]\n"
                                             "Picture=beside.png",
         0, 8, PathOf("beside.png"), "Cannot read picture " + PathOf("damaged.png") + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = PathOf("pictures.art");
        // The line break in front ends the last line of `sections`, which has none. The shadow
        // section comes last to show that reading goes on after a picture problem.
        WriteFile(project, c.sections + "\n[shadow]\nShadow=1\n");
        const TProjectDesign read = ReadProjectDesignFile(project, TDesign{}, kWindowScaleMax);
        // An empty expectation needs its own check, because every string starts with the empty one
        // and startsWith would let any problem pass.
        if (c.problem.isEmpty())
            EXPECT_TRUE(read.PictureProblem.isEmpty()) << read.PictureProblem.toStdString();
        else
            EXPECT_TRUE(read.PictureProblem.startsWith(c.problem)) << read.PictureProblem.toStdString();
        // A picture left out is a null pointer and counts as width 0, as in the table.
        EXPECT_EQ(read.Design.TexturePicture ? read.Design.TexturePicture->Width() : 0, c.textureWidth);
        EXPECT_EQ(read.Design.BackgroundPicture ? read.Design.BackgroundPicture->Width() : 0, c.backgroundWidth);
        // The path is resolved when the file lies beside the project, even if it is damaged; one
        // found in the current folder, or nowhere, stays as named.
        EXPECT_EQ(read.Design.BackgroundPath, c.backgroundPath);
        // The texture's path stays as the file names it, and the rest is read.
        EXPECT_EQ(read.Design.TexturePath,
                  ToQString(TIniFile(FromQString(project)).ReadString(u"texture", u"Image", u"")));
        EXPECT_TRUE(read.Design.Shadow);
    }
    // Later tests in this process depend on it, and it must happen before `elsewhere` is removed
    // at the end of the test.
    QDir::setCurrent(previousFolder);
}
