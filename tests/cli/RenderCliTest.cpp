// lettrivex-render: the built program run as a person runs it (QProcess, with
// no display and a platform variable that would need one), compared with what
// the main window exports from the same settings; batch names that stay in
// their folder, never overwrite each other and never write through a link;
// every failure (special files, oversized inputs and images, read-only
// targets) a single line on standard error that names the file, with nothing
// written.
#include "app/ImageExport.h"
#include "export/ImageFormats.h"
#include "app/MainForms.h"
#include "app/TextLayoutControls.h"
#include "app/ProjectFile.h"
#include "app/Controls.h"
#include "app/MainFormImage.h"
#include "app/ImageProjectSections.h"
#include "app/Styles.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "engine/ArtLabel.h"
#include "platform/AtomicFile.h"
#include "platform/Random.h"
#include "support/MainWindowFixture.h"
#include "support/RenderProcess.h"
#include "support/TestFiles.h"
#include "cli/BatchNames.h"
#include "cli/RenderJob.h"
#include "cli/RenderOptions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <sys/stat.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs the program without any display; were it to leave the platform
// variable as it finds it here, Qt could not start.
RunResult RunWithoutDisplay(const QStringList& arguments, const QString& workingFolder = QString())
{
    // Starts from the caller's environment, so only the display settings differ from a normal run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return RunRender(arguments, environment, workingFolder);
}

QString SizeArgument(const TArtLabel& label)
{
    // Turns the label's present size into the text --size takes, such as 300x100, so the program
    // draws at the size the window shows.
    return QStringLiteral("%1x%2").arg(label.Width()).arg(label.Height());
}

class RenderCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

} // namespace

TEST_F(RenderCliTest, ProjectRendersAsTheWindowExportsIt)
{
    // A project with every kind of effect, noise and spray included: both
    // sides start the random generator from the same place.
    auto form = ShownWindow();
    form->TextEdit->setText(QStringLiteral("Art ÿ text"));
    form->BoldCheckBox->setChecked(true);
    form->ShadowCheckBox->setChecked(true);
    form->GradualCheckBox->setChecked(true);
    form->GradualComboBox->setCurrentIndex(2);
    form->BackgroundColorShape->SetBrushColor(RGB(230, 240, 200));
    form->BlurSpinEdit->SetValue(1);
    form->AlphaSpinEdit->SetValue(90);
    form->AngleSpinEdit->SetValue(-12);
    form->NoiseSpinEdit->SetValue(30);
    form->SpraySpinEdit->SetValue(4);
    // The window is made larger so that the label's size is carried over by --size below and not
    // matched by the default. The events have to run before that size is read.
    form->resize(form->size() + QSize(31, 17));
    QCoreApplication::processEvents();
    const QString project = Path("design.art");
    form->SaveProject(project);

    TArtLabel& label = *form->ArtLabel();
    // The window has drawn since it was shown and has used up random numbers, so the seed is set
    // back. Changed() follows so that the picture is drawn anew from that seed.
    label.ArtFont().Random().SetSeed(0); // where a new process starts
    label.Changed();
    // The filter index counts from 1 and the format table from 0. Index 5 is the export with an
    // alpha channel, and its files get a suffix so that they do not overwrite those of another
    // format with the same extension.
    for (int filterIndex = 1; filterIndex <= 5; ++filterIndex) {
        SCOPED_TRACE(filterIndex);
        const ExportFormatInfo& format = ExportFormats()[filterIndex - 1];
        const QString suffix = filterIndex == 5 ? QStringLiteral("-alpha") : QString();
        const QString fromWindow = Path("window" + suffix + format.Extension);
        const QString fromRender = Path("render" + suffix + format.Extension);
        // The alpha export starts from the seed again, because the program it is compared with is
        // a new process that starts there too.
        if (filterIndex == 5)
            label.ArtFont().Random().SetSeed(0);
        form->ExportImage(fromWindow, filterIndex);

        QStringList arguments{project, fromRender, "--size", SizeArgument(label)};
        if (filterIndex == 5)
            arguments << "--alpha-channel";
        const RunResult run = RunWithoutDisplay(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // The same pixels through the same encoder: the same bytes.
        const QByteArray expected = ReadAll(fromWindow);
        // Two empty results would compare equal, so the window's file must have content before the
        // comparison means anything.
        ASSERT_FALSE(expected.isEmpty());
        // Compared with == inside EXPECT_TRUE, so a mismatch prints a short message and not two
        // whole image files.
        EXPECT_TRUE(ReadAll(fromRender) == expected) << "files differ";
    }
}

TEST_F(RenderCliTest, TextAndTransparentReachTheLabelAsTheWindowsControlsDo)
{
    auto form = ShownWindow();
    form->TextEdit->setText(QStringLiteral("Hello"));
    form->TransparentCheckBox->setChecked(true);
    QCoreApplication::processEvents();
    // Both formats can show transparency, each in its own way, so the two exports are checked
    // separately.
    for (const char* extension : {".png", ".gif"}) {
        SCOPED_TRACE(extension);
        const QString fromWindow = Path(QStringLiteral("window") + extension);
        const QString fromRender = Path(QStringLiteral("render") + extension);
        // The export dialog's filter index is worked out from the extension, as the program works
        // out its format from the output's name.
        form->ExportImage(fromWindow, FilterIndexOf(FormatFromExtension(fromWindow)));
        const RunResult run = RunWithoutDisplay(
            {fromRender, "--text", "Hello", "--transparent", "--size", SizeArgument(*form->ArtLabel())});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(ReadAll(fromRender) == ReadAll(fromWindow)) << "files differ";
    }
}

TEST_F(RenderCliTest, DefaultSizeIsThePreviewLabelsInANewWindow)
{
    const auto form = ShownWindow();
    const QSize shown(form->ArtLabel()->Width(), form->ArtLabel()->Height());
    // The program creates no window when it uses this constant, so the constant has to follow the
    // real layout. A change to the main form that moves the label's size is caught here.
    EXPECT_EQ(kStartUpPreviewSize, shown);

    const RunResult run = RunWithoutDisplay({Path("default.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(QImage(Path("default.png")).size(), shown);
}

TEST_F(RenderCliTest, AutoSizeIsTheSmallestPictureThatHoldsTheText)
{
    const RunResult run = RunWithoutDisplay({Path("auto.bmp"), "--auto-size", "--text", "Wide text, auto-sized"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage automatic(Path("auto.bmp"));
    ASSERT_FALSE(automatic.isNull());
    // The start-up size is the default without --auto-size, so a smaller height shows that the
    // option took effect.
    EXPECT_LT(automatic.height(), kStartUpPreviewSize.height());

    // Centred at exactly that size, the text lands in the same place.
    const QString size = QStringLiteral("%1x%2").arg(automatic.width()).arg(automatic.height());
    // Passing the measured size back as a fixed one must give the same bytes, which would fail if
    // auto-size cut the text or placed it by another rule.
    const RunResult fixed = RunWithoutDisplay({Path("fixed.bmp"), "--size", size, "--text", "Wide text, auto-sized"});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err.toStdString();
    EXPECT_TRUE(ReadAll(Path("fixed.bmp")) == ReadAll(Path("auto.bmp")));
}

TEST_F(RenderCliTest, AutoSizeIsMeasuredAsItRenders)
{
    // The size --auto-size checks before rendering is the size it renders.
    TMainForm form;
    TArtLabel& label = *form.ArtLabel();
    label.SetAlign(alNone);
    label.SetAutoSize(true);
    // An unusual border makes the check strict: measuring and drawing must both add the same
    // margin.
    label.SetBorder(7);
    // At 33 degrees the picture has to hold the box round the turned text, which is neither the
    // text's width nor its height.
    for (const int angle : {0, 33}) {
        // One narrow letter, one long line, and letters that reach below the baseline and above
        // the capitals, the last being a capital A with a ring.
        for (const char* text : {"W", "Wide text, auto-sized", "gy\u00C5"}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(angle));
            form.AngleSpinEdit->SetValue(angle);
            form.TextEdit->setText(QString::fromUtf8(text));
            // Measuring and drawing get the same 300 and 100, so the two results may differ only
            // through the text.
            const TSize measured = label.ImageSize(300, 100);
            TBitmap rendered;
            label.RenderImage(rendered, 300, 100, clBtnFace);
            EXPECT_EQ(measured, (TSize{rendered.Width(), rendered.Height()}));
        }
    }
}

TEST_F(RenderCliTest, WriteProjectSavesTheResultingSettings)
{
    // An older project: no effect section.
    const QString old = Path("old.art");
    // The offset is negative and is not set by any option in this test, so it must come through
    // the upgrade unchanged.
    WriteFile(old, "[text]\nText=Old one\n[shadow]\nShadow=1\nOffsetX=-5\n");
    const QString upgraded = Path("new.art");
    // Only --text and the project to write are given, with no image name, so the run saves
    // settings and draws no file.
    const RunResult run = RunWithoutDisplay({old, "--text", "Newer", "--write-project", upgraded});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Entries(folder.path()) == QStringList({"new.art", "old.art"})); // no image asked for

    const QString saved = QString::fromUtf8(ReadAll(upgraded));
    EXPECT_THAT(saved.toStdString(), HasSubstr("[effect]"));
    auto form = ShownWindow();
    // The saved file is loaded by a real window, so the check covers what the window understands
    // and not only the text of the file.
    form->LoadProject(upgraded);
    EXPECT_EQ(form->TextEdit->text(), "Newer");
    EXPECT_TRUE(form->ShadowCheckBox->isChecked());
    EXPECT_EQ(form->OffsetXSpinEdit->Value(), -5);
}

namespace {
// A swatch shows its colour while its group is on and keeps it parked while off.
void SetSwatch(TShape* swatch, const QCheckBox* groupSwitch, TColor colour)
{
    // The order of calls matters: the group's switch has to be set before this is called, or the
    // colour ends up in the swatch's tag instead of being shown.
    if (groupSwitch->isChecked())
        swatch->SetBrushColor(colour);
    else
        swatch->SetTag(colour);
}
} // namespace

// What --write-project saves is what a window saves after the same steps
// through its controls: the project loaded, the style applied, then the text,
// Transparent, the image's settings where --fit, --margin or --scale set them
// (within the window's scales), and the stroke and glow options, a group's
// switch bringing back the colour its swatch parked.
TEST_F(RenderCliTest, WriteProjectSavesWhatTheWindowSavesAfterTheSameSteps)
{
    // Here both groups are on, and the Scale of 7 is for the steps that compare how a large scale
    // is saved by each side.
    WriteFile(Path("on.art"), "[text]\nText=On\n[stroke]\nStroke=1\nStrokeColor=65280\nStrokeWidth=4\n"
                              "[glow]\nGlow=1\nGlowColor=16711680\nGlowSize=6\n[image]\nSizeMode=1\nScale=7\n");
    // Both groups are off but the file still names colours for them. The steps using this file
    // check which colour appears once a group is switched on.
    WriteFile(Path("off.art"), "[text]\nText=Off\n[stroke]\nStroke=0\nStrokeColor=65280\n"
                               "[glow]\nGlow=0\nGlowColor=16711680\n[color]\nBackgroundColor=255\n");
    // The text holds a vertical tab and the UTF-8 bytes of U+2028, two unusual line breaks. The
    // literal is split after \x0b because the b of "break" is a hex digit and would be read as
    // part of the escape.
    WriteFile(Path("breaks.art"), "[text]\nText=Line\x0b" "break\xe2\x80\xa8here\n");
    // One run of the program, described so that the same steps can be repeated on a form. An empty
    // project or style means that the step leaves it out.
    struct TStep {
        const char* name;
        const char* project; // empty: the start-up design
        QStringList options;
        const char* style = "";
    };
    // The table covers the places where the order of steps shows in the saved file: a colour set
    // while its group is off, a group switched on afterwards, a style that changes the groups
    // before the options apply, and image options over a project's own settings.
    const TStep steps[] = {
        {"the start-up design", "", {}},
        {"stroke and glow switched on bring back the start-up colours", "", {"--stroke", "5", "--glow", "7"}},
        {"a colour for a group that is off is parked", "off.art", {"--stroke-color", "#123456", "--glow-strength", "9"}},
        {"then shown when the group is switched on", "off.art",
         {"--stroke-color", "#123456", "--stroke", "2", "--glow-color", "#654321"}},
        {"a file's colour of a group that is off is not the one parked", "off.art", {"--stroke", "3", "--glow", "2"}},
        {"a style that switches the groups off parks their colours", "on.art", {"--stroke", "5", "--glow", "7"}, "ice"},
        {"a style turning a group on keeps its own colour", "off.art", {"--glow", "4"}, "neon"},
        {"the project's scale within the window's", "on.art", {}},
        {"--scale within the window's, with the preview size of --size", "on.art", {"--size", "90x30", "--scale", "6"}},
        {"--size alone keeps the project's image settings", "on.art", {"--size", "90x30"}},
        {"fit, margin, text and Transparent", "off.art", {"--fit", "--margin", "3", "--text", "New", "--transparent"}},
        {"a transparent style over a coloured background", "off.art", {}, "glass"},
        {"line breaks in a project's text", "breaks.art", {}},
        {"line breaks in --text", "", {"--text", "a\r\nb\x0b" "c\x0c" "d"}},
        {"lines, path and warp", "", {"--text", "a\nb", "--align", "right", "--path", "arc", "--warp", "flag"}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Path("") would name the folder itself, so an empty project stays an empty string and is
        // tested with isEmpty() below.
        const QString project = step.project[0] ? Path(step.project) : QString();
        QStringList arguments;
        if (!project.isEmpty())
            arguments << project;
        arguments << "--write-project" << Path("cli.art") << step.options;
        if (step.style[0])
            arguments << "--style" << step.style;
        // The same arguments are parsed here as well, so the window side is driven by the values
        // the program itself reads and not by a second list of expected ones.
        const TRenderOptions options = ParseRenderArguments(arguments);
        const RunResult run = RunWithoutDisplay(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

        // Each step gets a new form, since a colour parked by an earlier step would otherwise
        // reach this one's file.
        TMainForm form;
        if (!project.isEmpty())
            form.LoadProject(project).RequireComplete();
        if (step.style[0])
            ApplyStyle(form, *FindStyle(step.style)).RequireComplete();
        if (options.Text)
            form.TextEdit->setText(*options.Text);
        if (options.Transparent)
            form.TransparentCheckBox->setChecked(true);
        // The image part is touched only when one of these options is given. --size alone does not
        // count, so such a step keeps the project's settings as they were loaded.
        if (options.Fit || options.Margin || options.Scale) {
            TImageSettings image = form.ImagePart().Settings();
            // The settings are read again from the file, with the renderer's scale limit in place
            // of the values the form took in when it loaded the project. SetSettings() below then
            // hands them to the form.
            if (!project.isEmpty())
                image = ReadImageSections(TIniFile(FromQString(project)), kRenderScaleMax).Image;
            // A size given on the command line comes before --fit: with --size or --auto-size the
            // mode saved is Preview even if --fit is there too.
            if (options.Size || options.AutoSize)
                image.Mode = TImageSizeMode::Preview;
            else if (options.Fit)
                image.Mode = TImageSizeMode::Fit;
            // An option that was not given leaves the project's value in place, for the margin
            // here and for the scale on the next line.
            image.Margin = options.Margin.value_or(image.Margin);
            image.Scale = options.Scale.value_or(image.Scale);
            form.ImagePart().SetSettings(image);
        }
        const TStrokeGlowOptions& edges = options.StrokeGlow;
        // The width comes before the colour on purpose. A width switches the group on, which
        // brings back the parked colour, and an explicit colour then replaces it on the swatch.
        // With only a colour the group stays as it was, and SetSwatch() parks the colour if the
        // group is off.
        if (edges.StrokeWidth) {
            form.StrokeCheckBox->setChecked(true);
            form.StrokeWidthSpinEdit->SetValue(*edges.StrokeWidth);
        }
        if (edges.StrokeColor)
            SetSwatch(form.StrokeColorShape, form.StrokeCheckBox, *edges.StrokeColor);
        // The glow follows the stroke's order: the size switches it on, and then the colour goes
        // where the switch says.
        if (edges.GlowSize) {
            form.GlowCheckBox->setChecked(true);
            form.GlowSizeSpinEdit->SetValue(*edges.GlowSize);
        }
        if (edges.GlowColor)
            SetSwatch(form.GlowColorShape, form.GlowCheckBox, *edges.GlowColor);
        // The strength does not switch the glow on. One step gives --glow-strength 9 to a project
        // whose glow is off, and the number alone is saved.
        if (edges.GlowStrength)
            form.GlowStrengthSpinEdit->SetValue(*edges.GlowStrength);
        const TTextLayoutOptions& layout = options.TextLayout;
        TTextLayoutControls& controls = form.TextLayout();
        // Each option is paired with the list it sets. The options are item indexes counted from
        // 0, so the test is whether a value is present: the first item, 0, is a real choice too.
        for (const auto& [value, list] : {std::pair{layout.Align, controls.AlignComboBox},
                                          std::pair{layout.PathShape, controls.PathShapeComboBox},
                                          std::pair{layout.Warp, controls.WarpComboBox}})
            if (value)
                list->setCurrentIndex(*value);
        form.SaveProject(Path("window.art"));
        // The whole files are compared, so a setting that only one side writes shows up as well.
        // As strings, a difference can be read in the test's output.
        EXPECT_EQ(ReadAll(Path("cli.art")).toStdString(), ReadAll(Path("window.art")).toStdString());
    }
}

// A batch line's image is the one its text gives on its own, whatever lines
// came before: the lines below once drew the last one a few pixels apart when
// one label drew them all in turn.
TEST_F(RenderCliTest, EveryBatchLineIsTheImageItsTextGivesOnItsOwn)
{
    // Besides the text's size, the gradient and the blurred shadow are drawn round the letters, so
    // a small shift in position changes many bytes of the file.
    WriteFile(Path("badge.art"), "[text]\nText=Lettrivex\n[font]\nFont=Liberation Sans\nSize=48\n"
                                 "[gradual]\nGradual=1\nStartColor=255\nEndColor=16711680\nLayout=0\n"
                                 "[shadow]\nShadow=1\nShadowColor=0\nShadowBlur=80\nShadowAlpha=70\n");
    // The lines begin alike and differ in width, so --auto-size gives pictures of different sizes
    // from one line to the next.
    const QStringList lines{"Kasia Horvat", "Kasia Ivanova", "Kasia Jensen", "Kasia Kowalski", "Kasia Lindqvist"};
    WriteFile(Path("names.txt"), lines.join('\n').toUtf8());
    // The folder is made beforehand because the program reports a missing output folder as an
    // error and does not create it.
    ASSERT_TRUE(QDir(folder.path()).mkpath("batch"));
    const RunResult batch =
        RunWithoutDisplay({Path("badge.art"), Path("batch/{n}.png"), "--batch", Path("names.txt"), "--auto-size"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    // {n} counts from 1 while the list counts from 0, hence lines[n - 1] beside batch/n.png.
    for (int n = 1; n <= lines.size(); ++n) {
        SCOPED_TRACE(lines[n - 1].toStdString());
        // A new process for each line has no earlier text to be affected by, which makes it the
        // reference. alone.png is written over in each round.
        const RunResult alone =
            RunWithoutDisplay({Path("badge.art"), Path("alone.png"), "--text", lines[n - 1], "--auto-size"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
        EXPECT_TRUE(ReadAll(Path(QStringLiteral("batch/%1.png").arg(n))) == ReadAll(Path("alone.png")));
    }
}

TEST_F(RenderCliTest, ProjectTextOverTheTextBoxsLimitIsRefusedNeverCut)
{
    // MaxTextLength is 32767 as the message below states it, so longest.art is exactly at the
    // limit and the added b makes long.art 32768, one over.
    const QByteArray longest(MaxTextLength, 'a');
    WriteFile(Path("longest.art"), "[text]\nText=" + longest + "\n");
    WriteFile(Path("long.art"), "[text]\nText=" + longest + "b\n");
    const QStringList before = Entries(folder.path());
    // The three runs write an image, a new project and the project over itself. The last is where
    // a text cut on loading would be lost for good.
    for (const QStringList& arguments : {QStringList{"long.art", "long.png"},
                                         QStringList{"long.art", "--write-project", "saved.art"},
                                         QStringList{"long.art", "--write-project", "long.art"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const RunResult run = RunWithoutDisplay(arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err.toStdString(), HasSubstr("long.art is 32768 characters long; a text has at most 32767"));
        EXPECT_EQ(Entries(folder.path()), before);
        // The source must keep its full text even in the run that names it as its own target.
        EXPECT_EQ(ReadAll(Path("long.art")), "[text]\nText=" + longest + "b\n");
    }

    // A text at the limit is kept whole; --text replaces a longer one.
    RunResult run = RunWithoutDisplay({"longest.art", "--write-project", "saved.art"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadProjectFile(Path("saved.art")).text, QString::fromLatin1(longest));
    // The file's text is too long by itself, but --text takes its place before the limit would
    // matter, so the run succeeds.
    run = RunWithoutDisplay({"long.art", "--text", "Short", "--write-project", "saved.art"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadProjectFile(Path("saved.art")).text, "Short");
}

TEST(SafeFileNameText, StaysOneVisibleNameInItsFolder)
{
    // Three texts longer than the byte limit, with characters of one, two and four bytes in UTF-8.
    // Each must be cut after a whole character.
    const QString longLatin(300, u'x');
    const QString accented = QString(100, QChar(0xE9)); // 2 bytes each in UTF-8
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40); // 4 bytes each
    struct Case {
        QString text;
        QString safe;
    };
    // A slash and a leading dot become underscores, but dots further on stay. So
    // "../../etc/passwd" has its first two dots and the slash replaced, giving "___", then keeps
    // "..", and each later slash becomes "_": "___.._etc_passwd". An empty text becomes "_", so
    // there is always a name.
    const Case cases[] = {
        {"Hello world", "Hello world"},
        {"a/b", "a_b"},
        {"..", "__"},
        {".", "_"},
        {".hidden", "_hidden"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"tab\there\x01", "tab_here_"},
        // Characters that show nothing yet turn or join what follows: a
        // right-to-left override makes "invoice\u202Egnp.exe" read as
        // "invoiceexe.png"; line and paragraph separators break a listing.
        {QString::fromUtf8("invoice\u202Egnp.exe"), "invoice_gnp.exe"},
        {QString::fromUtf8("a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069"), "a_b_c_d_e_f_g_h_"},
        {QString::fromUtf8("one\u2028two\u2029"), "one_two_"},
        {QString::fromUtf8("zero\u200Bwidth\u200D\u200E\u200F\uFEFF\u2060\u2064"), "zero_width______"},
        {QString::fromUtf8("\xC2\x85next\xC2\x9F"), "_next_"}, // C1 controls
        {"", "_"},
        {"{n} and {text}", "{n} and {text}"},
        {QString::fromUtf8("日本語 ü"), QString::fromUtf8("日本語 ü")},
        {longLatin, QString(kMaxSafeTextBytes, u'x')},
        {accented, QString(kMaxSafeTextBytes / 2, QChar(0xE9))},
        {emoji, QString::fromUtf8("\xF0\x9F\x98\x80").repeated(kMaxSafeTextBytes / 4)},
    };
    for (const Case& c : cases) {
        const QString safe = SafeFileNameText(c.text);
        EXPECT_EQ(safe, c.safe) << c.text.left(20).toStdString();
        EXPECT_FALSE(safe.contains(u'/'));
        // The limit is on bytes and not on characters, because file systems count a name in bytes.
        // The emoji also take two QChars each, so a cut by QString length could split one.
        EXPECT_LE(safe.toUtf8().size(), kMaxSafeTextBytes);
    }
}

TEST(BatchNames, PlaceholdersOnlyInTheFileNameAndNoNameTwice)
{
    // A repeated name gets the first free number from 2. The second "a" takes a-2, so the line
    // that really says "a-2" finds its name used and becomes a-2-2, and the next "a" passes over
    // a-2 and becomes a-3.
    TBatchNames names("out/{text}.png");
    EXPECT_EQ(names.NameFor(1, "a"), "out/a.png");
    EXPECT_EQ(names.NameFor(2, "a"), "out/a-2.png");
    EXPECT_EQ(names.NameFor(3, "a-2"), "out/a-2-2.png");
    EXPECT_EQ(names.NameFor(4, "a"), "out/a-3.png");
    EXPECT_EQ(names.NameFor(5, "{n}"), "out/{n}.png"); // one pass: the text is not a template

    // The number already keeps the two names apart, so no suffix is added even though both texts
    // turn into x_y. The dot in the folder x.y must not be taken for the start of the extension.
    TBatchNames numbered("/tmp/x.y/{n}-{text}.jpg");
    EXPECT_EQ(numbered.NameFor(7, "x/y"), "/tmp/x.y/7-x_y.jpg");
    EXPECT_EQ(numbered.NameFor(8, "x/y"), "/tmp/x.y/8-x_y.jpg");

    // The first has no placeholder, so every line would get one name. The other two have it in the
    // folder part, where a line's text would choose the folder.
    for (const char* bad : {"out/picture.png", "{n}/picture.png", "out{text}/x.png"}) {
        try {
            // The pattern is checked by the constructor, before any name is asked for. The message
            // must quote the pattern as it was given.
            TBatchNames rejected(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " accepted";
        } catch (const EPlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr(bad));
        }
    }
}

TEST_F(RenderCliTest, BatchWritesOneImagePerLineInsideItsFolder)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    const QString longText(300, u'x');
    // CRLF line ends and a byte-order mark, as an editor may save them.
    const QByteArray lines = "\xEF\xBB\xBF"
                             "alpha\r\n"
                             "a/b\r\n"
                             "..\r\n"
                             "\r\n"
                             "   \r\n"
                             ".hidden\r\n"
                             "a_b\r\n"
                             "alpha\r\n"
                             "../../escape\r\n" +
                             longText.toUtf8() + "\r\n";
    WriteFile(Path("lines.txt"), lines);

    const RunResult byText = RunWithoutDisplay({"--batch", Path("lines.txt"), Path("out/{text}.png"), "--size", "160x60"});
    ASSERT_EQ(byText.exitCode, 0) << byText.err.toStdString();
    EXPECT_TRUE(byText.err.isEmpty()) << byText.err.toStdString();
    // The 300 letters are cut to the limit, and the extension is added after the cut.
    const QString longName = QString(kMaxSafeTextBytes, u'x') + ".png";
    // Sorted later, so this can follow the lines. "a/b" becomes a_b, and the line that is really
    // a_b therefore gets a_b-2. The second alpha gets alpha-2, and the empty line and the line of
    // spaces give no file.
    QStringList expected{"alpha.png", "a_b.png", "__.png", "_hidden.png", "a_b-2.png",
                         "alpha-2.png", "___.._escape.png", longName};
    expected.sort();
    QStringList written = Entries(Path("out"));
    written.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Entries(folder.path()), QStringList({"lines.txt", "out"})); // nothing escaped
    // The size given once applies to every image of the batch.
    EXPECT_EQ(QImage(Path("out/a_b.png")).size(), QSize(160, 60));

    // A line renders as that text alone would.
    const RunResult single = RunWithoutDisplay({Path("single.png"), "--text", "a/b", "--size", "160x60"});
    ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
    // The slash is replaced only in the file's name; the picture still shows the text a/b, so both
    // files match.
    EXPECT_TRUE(ReadAll(Path("single.png")) == ReadAll(Path("out/a_b.png")));

    // Line numbers count the skipped blank lines.
    const RunResult byNumber = RunWithoutDisplay({"--batch", Path("lines.txt"), Path("out/line-{n}.gif"), "--size", "80x30"});
    ASSERT_EQ(byNumber.exitCode, 0) << byNumber.err.toStdString();
    for (const int n : {1, 2, 3, 6, 7, 8, 9, 10})
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("out/line-%1.gif").arg(n)))) << n;
    EXPECT_FALSE(QFile::exists(Path("out/line-4.gif")));
    EXPECT_FALSE(QFile::exists(Path("out/line-5.gif")));
}

TEST_F(RenderCliTest, EveryFailureIsOneLineNamingTheFileAndWritesNothing)
{
    // Plain words, not a real image, so any run that writes this file changes its content and is
    // found out by the check in the loop.
    WriteFile(Path("keep.png"), "an image from before");
    WriteFile(Path("lines.txt"), "one\ntwo\n");
    // The byte E9 is an accented e in Latin-1, but at the end of a line it starts a UTF-8 sequence
    // that never comes.
    WriteFile(Path("latin1.txt"), "caf\xE9\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.png"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.art"));
    // Special files that would block, never end, or be replaced by a plain file.
    for (const char* fifo : {"fifo.art", "fifo.png"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path(fifo)).constData(), 0644), 0);
    {
        QFile huge(Path("huge.txt")); // sparse: 64 MiB and one byte of nothing
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(64 * 1024 * 1024 + 1));
    }
    const QString tooLong(32768, u'a'); // one more than the text box holds
    const QString tooWide(2000, u'W');  // about 60000 pixels at the start-up font
    // In this file and the next the faulty line is the second. The first could be drawn, so these
    // cases also check that it is not written before the whole batch has been examined.
    WriteFile(Path("long-line.txt"), "fits\n" + tooLong.toUtf8() + "\n");
    WriteFile(Path("wide.txt"), "fits\n" + tooWide.toUtf8() + "\n");
    // Batch names in out/ that are links, one to a file outside, one dangling.
    WriteFile(Path("names.txt"), "Carol\nAlice\n");
    WriteFile(Path("dangling.txt"), "Bob\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    // The links lie in out/, so their targets start with "../" to reach the main folder. Following
    // Alice.png would overwrite keep.png, and following Bob.png would create a new file; the
    // listings and the content check notice either.
    ASSERT_TRUE(QFile::link("../keep.png", Path("out/Alice.png")));
    ASSERT_TRUE(QFile::link("../created.png", Path("out/Bob.png")));
    // Taken after all the set-up, so that after a run any new, renamed or removed entry makes the
    // listings differ.
    const QStringList before = Entries(folder.path());
    const QStringList beforeOut = Entries(Path("out"));

    struct Case {
        const char* what;
        QStringList arguments;
        const char* mentions;
        int exitCode;
    };
    // In this table code 2 goes with arguments that make no sense or ask for too large an image,
    // and code 1 with files that cannot be read or written. The arguments use bare names because
    // each run has the test folder as its working folder, so messages must name a file as the user
    // wrote it.
    const Case cases[] = {
        {"unknown extension", {"out.tiff"}, "out.tiff", 2},
        {"missing project", {"missing.art", "keep.png"}, "missing.art", 1},
        {"project that is a folder", {"folder.art", "keep.png"}, "folder.art", 1},
        {"output in a missing folder", {"no-folder/out.png"}, "no-folder/out.png", 1},
        {"output that is a folder", {"folder.png"}, "folder.png", 1},
        {"size of zero", {"keep.png", "--size", "0x10"}, "--size", 2},
        {"size not a size", {"keep.png", "--size", "wide"}, "--size", 2},
        {"size half given", {"keep.png", "--size=10x"}, "--size", 2},
        {"size too large", {"keep.png", "--size", "99999x10"}, "--size", 2},
        {"size negative", {"keep.png", "--size", "-5x5"}, "--size", 2},
        {"batch without a placeholder", {"--batch", "lines.txt", "keep.png"}, "keep.png", 2},
        {"batch placeholder in the folder", {"--batch", "lines.txt", "{n}/x.png"}, "{n}/x.png", 2},
        {"missing batch file", {"--batch", "nothing.txt", "{n}.png"}, "nothing.txt", 1},
        {"batch file not UTF-8", {"--batch", "latin1.txt", "{n}.png"}, "latin1.txt", 1},
        {"unknown option", {"keep.png", "--sparkle"}, "--sparkle", 2},
        {"nothing to write", {}, "OUTPUT", 2},
        {"alpha channel in a JPEG", {"keep.jpg", "--alpha-channel"}, ".png", 2},
        {"size and auto size", {"keep.png", "--size", "9x9", "--auto-size"}, "--auto-size", 2},
        {"text and batch", {"{n}.png", "--batch", "lines.txt", "--text", "x"}, "--batch", 2},
        {"project that is a FIFO", {"fifo.art", "keep.png"}, "fifo.art: it is not a regular file", 1},
        {"batch file that is a device", {"--batch", "/dev/zero", "{n}.png"}, "/dev/zero: it is not a regular", 1},
        {"batch file over 64 MiB", {"--batch", "huge.txt", "{n}.png"}, "huge.txt: it is larger than 64 MiB", 1},
        {"batch line longer than a text", {"--batch", "long-line.txt", "{n}.png"}, "long-line.txt: line 2", 1},
        {"image to a FIFO", {"fifo.png"}, "fifo.png: it is not a regular file", 1},
        {"project to a FIFO", {"--write-project", "fifo.art"}, "fifo.art: it is not a regular file", 1},
        {"image and project, project to a FIFO", {"keep.png", "--write-project", "fifo.art"}, "fifo.art", 1},
        {"batch name linking outside", {"--batch", "names.txt", "out/{text}.png"}, "out/Alice.png: it is a symbolic link", 1},
        {"batch name linking nowhere", {"--batch", "dangling.txt", "out/{text}.png"}, "out/Bob.png: it is a symbolic link", 1},
        {"text longer than the text box", {"keep.png", "--text", tooLong}, "--text is 32768 characters long", 2},
        {"auto size beyond the limit", {"keep.png", "--auto-size", "--text", tooWide}, "needs an image of", 2},
        {"batch auto size beyond the limit", {"--batch", "wide.txt", "{n}.png", "--auto-size"}, "line 2 of wide.txt", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunWithoutDisplay(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Exactly one newline means one line: an error with a second line of explanation, or a
        // warning printed by Qt beside it, fails here.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("lettrivex-render: ")) << run.err.toStdString();
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.mentions));
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(Entries(folder.path()), before);
        EXPECT_EQ(Entries(Path("out")), beforeOut);
        EXPECT_EQ(ReadAll(Path("keep.png")), QByteArray("an image from before"));
    }
    // isFile() is true only for a regular file, so this notices a FIFO that was swapped for a
    // plain file by a rename. The listings above would not, since the name stays the same.
    for (const char* fifo : {"fifo.art", "fifo.png"})
        EXPECT_EQ(QFileInfo(Path(fifo)).isFile(), false) << fifo << " was replaced by a file";
}

TEST_F(RenderCliTest, NoOutputReplacesAFileTheRunReads)
{
    // A project whose texture and background lie beside it, a batch file
    // that could be an image, and a folder link that leads back here.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    // One picture for the texture, one for the background and one to be given as an argument.
    // back-2.png is named after the file a second "back" line would get.
    for (const char* picture : {"logo.png", "back-2.png", "given.png"})
        ASSERT_TRUE(red.save(Path(picture)));
    WriteFile(Path("p.art"), "[text]\nText=Hi\n[texture]\nTexture=1\nImage=logo.png\n"
                             "[background]\nPicture=back-2.png\n");
    // The second line, logo, gives logo.png, which is the project's texture. The first line is
    // harmless, so it shows whether anything is written before the clash is found.
    WriteFile(Path("lines.txt"), "other\nlogo\n");
    // The first line gives back.png, which is free. The second is numbered to back-2.png, so the
    // clash appears only after names are made unique.
    WriteFile(Path("twice.txt"), "back\nback\n");
    // The batch file is named so that its only line, list, leads to its own name with the pattern
    // {text}.gif.
    WriteFile(Path("list.gif"), "list\n");
    // The link points to the folder itself, so here/logo.png and logo.png are one file under two
    // paths. Comparing the names as text would miss that.
    ASSERT_TRUE(QFile::link(".", Path("here")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    const QStringList before = Entries(folder.path());
    // The listing alone cannot show a file replaced under its own name, so the contents are kept
    // as well.
    std::map<QString, QByteArray> contents;
    for (const QString& name : before)
        contents[name] = ReadAll(Path(name));

    struct Case {
        const char* what;
        QStringList arguments;
        const char* says;
    };
    // The message gives the output as it was asked for, such as here/logo.png, followed by what
    // the run uses that file for. The path ./sub/../logo.png also has to be recognised as the
    // texture.
    const Case cases[] = {
        {"a batch line named after the texture", {"p.art", "{text}.png", "--batch", "lines.txt", "--size", "40x20"},
         "logo.png would replace the run's texture picture"},
        {"through a folder link", {"p.art", "here/{text}.png", "--batch", "lines.txt", "--size", "40x20"},
         "here/logo.png would replace the run's texture picture"},
        {"a second line numbered onto the background", {"p.art", "{text}.png", "--batch", "twice.txt"},
         "back-2.png would replace the run's background picture"},
        {"the batch file itself", {"{text}.gif", "--batch", "list.gif"}, "list.gif would replace the run's batch file"},
        {"one image over the texture", {"p.art", "./sub/../logo.png"}, "logo.png would replace the run's texture"},
        {"one image over --background", {"given.png", "--background", "here/given.png"},
         "given.png would replace the run's background picture here/given.png"},
        {"the project over the texture", {"p.art", "--write-project", "logo.png"}, "logo.png would replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunWithoutDisplay(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err.toStdString(), HasSubstr(c.says));
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_EQ(Entries(folder.path()), before) << "nothing written, not even the first line's image";
        for (const auto& [name, content] : contents)
            EXPECT_EQ(ReadAll(Path(name)), content) << name.toStdString();
    }

    // Saving over its own project is how an older project is upgraded.
    const RunResult upgrade = RunWithoutDisplay({"p.art", "--write-project", "here/p.art"}, folder.path());
    // Here the project is both read and written, through the folder link, and this must work:
    // reading is finished before the file is replaced.
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
    EXPECT_THAT(ReadAll(Path("p.art")).toStdString(), HasSubstr("[effect]"));
}

namespace {
// Stands in for the permission check. The value is an errno code, and EACCES is what becomes
// "Permission denied" in the message expected below.
int DenyWriting(const char*)
{
    return EACCES;
}
} // namespace

TEST_F(RenderCliTest, ReadOnlyImageOrProjectIsNotReplaced)
{
    // Root may write anything, so the file's permission is answered by the
    // save's access seam (scripts/check-unprivileged-save.sh runs the same as
    // an ordinary user).
    WriteFile(Path("keep.png"), "an image from before");
    WriteFile(Path("keep.art"), "[text]\nText=before\n");
    // The check is replaced inside this process, so the test calls RunRenderJob() directly; a
    // child process would not see it. It has to be reset after the loop, or later tests in the
    // same process could not write.
    SetAtomicWriteAccessCheck(&DenyWriting);
    for (const char* target : {"keep.png", "keep.art"}) {
        SCOPED_TRACE(target);
        // New options for each target: an image alone, then a project alone, so each kind of write
        // meets the refusal by itself.
        TRenderOptions options;
        options.Size = QSize(40, 20);
        (QString(target).endsWith(".png") ? options.Output : options.WriteProject) = Path(target);
        try {
            RunRenderJob(options);
            ADD_FAILURE() << "no error";
        } catch (const EPlatformError& error) {
            // The whole message is compared, so the path, the reason and their order are all
            // fixed.
            EXPECT_EQ(error.what(), "Unable to write to " + Path(target).toStdString() + ": Permission denied");
        }
    }
    SetAtomicWriteAccessCheck(nullptr);
    EXPECT_EQ(ReadAll(Path("keep.png")), QByteArray("an image from before"));
    EXPECT_EQ(ReadAll(Path("keep.art")), QByteArray("[text]\nText=before\n"));
    // The listing must show the two files and nothing else, so no temporary file may stay behind
    // after a refused write.
    EXPECT_EQ(Entries(folder.path()), QStringList({"keep.art", "keep.png"}));
}

TEST_F(RenderCliTest, WriteFailureKeepsTheExistingImage)
{
    // In-process, so the disk can be made to fill up part-way.
    WriteFile(Path("keep.png"), "an image from before");
    TRenderOptions options;
    options.Output = Path("keep.png");
    options.Size = QSize(300, 100);
    // The setting holds for the whole process, so it is cleared with nullopt after the attempt,
    // whether the job threw or not.
    SetAtomicWriteFailureAfter(100);
    try {
        RunRenderJob(options);
        ADD_FAILURE() << "no error";
    } catch (const EPlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr(Path("keep.png").toStdString()));
    }
    SetAtomicWriteFailureAfter(std::nullopt);
    EXPECT_EQ(ReadAll(Path("keep.png")), QByteArray("an image from before"));
    // The half-written data must not be left beside the image, under any name.
    EXPECT_EQ(Entries(folder.path()), QStringList({"keep.png"}));
}

namespace {
// The hook is handed over as a plain function, which has no place to keep a count, so the count
// lives here and is set to zero before each run.
int g_folderSyncs = 0;
int CountFolderSync(int)
{
    ++g_folderSyncs;
    return 0;
}
} // namespace

TEST_F(RenderCliTest, OnlyAReplacedImageHasItsFolderSynced)
{
    // A new image is whole or absent after a crash without it; a replaced one
    // needs the rename made durable, and so does the project it writes.
    const struct {
        const char* what;
        bool replacing;
        bool writesProject;
        int folderSyncs;
    } cases[] = {
        {"new image", false, false, 0},
        {"replaced image", true, false, 1},
        {"new image and project", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would turn a new image into a replaced one, so both go
        // first.
        QFile::remove(Path("word.png"));
        QFile::remove(Path("word.art"));
        if (c.replacing)
            WriteFile(Path("word.png"), "an image from before");
        TRenderOptions options;
        options.Output = Path("word.png");
        options.Size = QSize(40, 20);
        if (c.writesProject)
            options.WriteProject = Path("word.art");
        g_folderSyncs = 0;
        // Installed just before the job and removed straight after, so only the job's own syncs
        // are counted and not those of other writes in the test.
        SetAtomicFolderSync(&CountFolderSync);
        RunRenderJob(options);
        SetAtomicFolderSync(nullptr);
        EXPECT_EQ(g_folderSyncs, c.folderSyncs);
        // A PNG file starts with the byte 0x89 and the letters PNG. This shows that a real image
        // took the place of the words written before.
        EXPECT_TRUE(ReadAll(Path("word.png")).startsWith("\x89PNG"));
    }
}

TEST_F(RenderCliTest, HelpShowsTheUsage)
{
    const RunResult run = RunWithoutDisplay({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Help is asked for, so it goes to standard output and the run succeeds, unlike a usage error,
    // which goes to standard error with code 2.
    EXPECT_TRUE(run.out.startsWith("Usage: lettrivex-render [PROJECT.art] [OUTPUT] [options]"));
    for (const char* option : {"--size WxH", "--text TEXT", "--batch FILE", "--transparent", "--alpha-channel",
                               "--auto-size", "--write-project FILE"})
        EXPECT_THAT(run.out.toStdString(), HasSubstr(option));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(RenderArguments, PositionalArgumentsAndValues)
{
    struct Case {
        QStringList arguments;
        QString project;
        QString output;
    };
    // The ending tells a project from an output whatever its case, so design.ART is the project
    // even when no output follows. After "--" everything is a name, which is how a file starting
    // with a dash can be given.
    const Case cases[] = {
        {{"out.png"}, "", "out.png"},
        {{"design.ART", "--write-project", "x.art"}, "design.ART", ""},
        {{"design.art", "out.png"}, "design.art", "out.png"},
        {{"--", "-odd.png"}, "", "-odd.png"},
    };
    for (const Case& c : cases) {
        const TRenderOptions options = ParseRenderArguments(c.arguments);
        EXPECT_EQ(options.Project, c.project) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.Output, c.output) << c.arguments.join(' ').toStdString();
    }
    // An option takes its value after "=" or as the next argument. A value is taken as it stands,
    // so "--transparent" after --text is the text and the switch stays off.
    const TRenderOptions valued = ParseRenderArguments({"o.png", "--size=300x80", "--text", "--transparent"});
    EXPECT_EQ(valued.Size, QSize(300, 80));
    EXPECT_EQ(valued.Text, QString("--transparent")); // a value, even one that looks like an option
    EXPECT_FALSE(valued.Transparent);
    EXPECT_THROW(ParseRenderArguments({"a.art", "b.png", "c.png"}), TUsageError);
    // --text is the last argument here, so there is nothing to take as its value.
    EXPECT_THROW(ParseRenderArguments({"o.png", "--text"}), TUsageError);
    // Mistakes in the output's name are found while reading the arguments.
    EXPECT_THROW(ParseRenderArguments({"out.tiff"}), TUsageError);
    EXPECT_THROW(ParseRenderArguments({"--batch", "names.txt", "out/picture.png"}), TUsageError);
    EXPECT_THROW(ParseRenderArguments({"--batch", "names.txt", "{n}/picture.png"}), TUsageError);
}

TEST(RenderArguments, StrokeGlowAndSpacingOptions)
{
    // Mixes both ways of giving a value, colours with and without "#", and a negative number,
    // which must not be read as an option.
    const TRenderOptions options =
        ParseRenderArguments({"o.png", "--stroke", "5", "--stroke-color=#FF8000", "--glow=12", "--glow-color",
                              "00ff00", "--glow-strength", "40", "--letter-spacing=-4"});
    const TStrokeGlowOptions& o = options.StrokeGlow;
    EXPECT_EQ(o.StrokeWidth, 5);
    // Red and blue change places on the way in: #FF8000 has red FF, green 80 and blue 00, and with
    // blue on top it becomes 0x0080FF.
    EXPECT_EQ(o.StrokeColor, 0x0080FF); // TColor: blue, green, red from the top byte down
    EXPECT_EQ(o.GlowSize, 12);
    // Green sits in the middle byte in both orders, so 00ff00 stays 0x00FF00.
    EXPECT_EQ(o.GlowColor, 0x00FF00);
    EXPECT_EQ(o.GlowStrength, 40);
    EXPECT_EQ(o.LetterSpacing, -4);
    // An option that was not given stays empty and not 0, which is how the job knows to leave the
    // project's value alone.
    EXPECT_FALSE(ParseRenderArguments({"o.png"}).StrokeGlow.StrokeWidth);

    struct Bad {
        QStringList arguments;
        const char* says;
    };
    // The numbers lie just outside each range, on one side or the other: 0 and 65 for a stroke of
    // 1 to 64, -21 for a spacing that starts at -20. Colour names are refused, and the message
    // shows the form that is wanted.
    const Bad bad[] = {
        {{"o.png", "--stroke", "0"}, "1 to 64"},
        {{"o.png", "--stroke=65"}, "1 to 64"},
        {{"o.png", "--glow", "wide"}, "glow size"},
        {{"o.png", "--glow-strength", "101"}, "0 to 100"},
        {{"o.png", "--letter-spacing", "-21"}, "-20 to 100"},
        {{"o.png", "--stroke-color", "red"}, "#RRGGBB"},
        {{"o.png", "--glow-color"}, "needs a value"},
    };
    for (const Bad& b : bad) {
        try {
            ParseRenderArguments(b.arguments);
            ADD_FAILURE() << "accepted " << b.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(b.says)) << b.arguments.join(' ').toStdString();
        }
    }
    EXPECT_THAT(RenderUsage().toStdString(), HasSubstr("--stroke WIDTH"));
}

// The depth effects' options: each sets its field within the table's range,
// the effect's own option switches it on, lists take their items' names.
TEST(RenderArguments, DepthOptionsSetTheirFields)
{
    // Parsing only collects the options; ApplyDepthOptions() then writes them into a design.
    // Starting from a new design, a field that no option names keeps its default.
    TDesign design;
    ApplyDepthOptions(design, ParseRenderArguments({"o.png", "--bevel", "7", "--bevel-style=pillow",
                                                    "--bevel-technique", "chisel", "--bevel-direction", "down",
                                                    "--light-angle", "45", "--highlight-color", "#FF0000",
                                                    "--inner-glow", "9", "--inner-glow-source", "centre",
                                                    "--stroke-position", "inside", "--stroke2=4",
                                                    "--extrude", "30", "--reflection", "40", "--gradient",
                                                    "#ff0000@0, #0000FF@100", "--gradient-radial"})
                                  .Depth);
    EXPECT_TRUE(design.Bevel);
    EXPECT_EQ(design.BevelSize, 7);
    // A list's item is stored as its place counted from 0. In "inner, outer, emboss, pillow" the
    // last one is 3, and by the same rule chisel and down are 1.
    EXPECT_EQ(design.BevelStyle, 3);
    EXPECT_EQ(design.BevelTechnique, 1);
    EXPECT_EQ(design.BevelDirection, 1);
    EXPECT_EQ(design.LightAngle, 45);
    // #FF0000 is pure red, stored with red in the lowest byte as 0x0000FF.
    EXPECT_EQ(design.BevelHighlightColor, 0x0000FF);
    EXPECT_TRUE(design.InnerGlow);
    EXPECT_EQ(design.InnerGlowSize, 9);
    EXPECT_EQ(design.InnerGlowSource, 1);
    // No inner shadow option was given, so that effect has to stay off while its neighbour, the
    // inner glow, is on.
    EXPECT_FALSE(design.InnerShadow);
    EXPECT_EQ(design.StrokePosition, 2);
    EXPECT_TRUE(design.Stroke2);
    EXPECT_EQ(design.Stroke2Width, 4);
    EXPECT_TRUE(design.Extrude && design.Reflection);
    EXPECT_EQ(design.ExtrudeLength, 30);
    EXPECT_EQ(design.ReflectionHeight, 40);
    // Giving the stops with --gradient also switches the gradient on; --gradient-radial only picks
    // its form.
    EXPECT_TRUE(design.Gradual && design.GradientRadial);
    // The stops are saved in one spelling: #0000FF was typed after a space and #ff0000 in small
    // letters, and both come out in capitals without the space.
    EXPECT_EQ(design.GradientStops, QStringLiteral("#FF0000@0,#0000FF@100"));

    struct Bad {
        QStringList arguments;
        const char* says;
    };
    // Each message has to name the range or the list of accepted words, so a user can correct the
    // value without the help text. In the last case each stop is valid alone, but 20 follows 60.
    const Bad bad[] = {
        {{"o.png", "--bevel", "251"}, "0 to 250"},
        {{"o.png", "--bevel-depth=0"}, "1 to 1000"},
        {{"o.png", "--bevel-style", "round"}, "inner, outer, emboss, pillow"},
        {{"o.png", "--light-altitude", "high"}, "0 to 90"},
        {{"o.png", "--highlight-color", "white"}, "#RRGGBB"},
        {{"o.png", "--inner-shadow-choke", "101"}, "0 to 100"},
        {{"o.png", "--inner-glow-source", "middle"}, "edge, centre"},
        {{"o.png", "--stroke2", "0"}, "1 to 64"},
        {{"o.png", "--extrude", "201"}, "0 to 200"},
        {{"o.png", "--extrude-shading", "yes"}, "off, on"},
        {{"o.png", "--reflection-gap", "-1"}, "0 to 200"},
        {{"o.png", "--gradient", "#FF0000@60,#00FF00@20"}, "in order"},
    };
    for (const Bad& b : bad) {
        try {
            ParseRenderArguments(b.arguments);
            ADD_FAILURE() << "accepted " << b.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(b.says)) << b.arguments.join(' ').toStdString();
        }
    }
    EXPECT_THAT(RenderUsage().toStdString(), HasSubstr("--bevel SIZE"));
}

// A bevel from the command line changes the picture, is saved in a section
// of its own, and the project written from it renders the same picture; a
// project without it has no such section.
TEST_F(RenderCliTest, BevelReachesThePictureAndTheProject)
{
    // Both runs share the text and --fit, so the bevel is the only thing that can make their
    // pictures differ.
    const QStringList text = {"--text", "Hi", "--fit"};
    ASSERT_EQ(RunWithoutDisplay(QStringList{Path("flat.bmp"), "--write-project", Path("flat.art")} + text).exitCode, 0);
    const RunResult run = RunWithoutDisplay(QStringList{Path("bevel.bmp"), "--write-project", Path("bevel.art"),
                                                        "--bevel", "4", "--bevel-style", "emboss"} +
                                            text);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(ReadAll(Path("bevel.bmp")) == ReadAll(Path("flat.bmp")));
    EXPECT_THAT(ReadAll(Path("flat.art")).toStdString(), Not(HasSubstr("[bevel]")));
    // --bevel writes Bevel=1, and emboss, the third of the styles counted from 0, becomes Style=2.
    EXPECT_THAT(ReadAll(Path("bevel.art")).toStdString(), HasSubstr("[bevel]\nBevel=1\nStyle=2\n"));

    // No effect options are given this time, so the bevel and the fitted size can come only from
    // the project.
    const RunResult again = RunWithoutDisplay({Path("bevel.art"), Path("again.bmp")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(ReadAll(Path("again.bmp")) == ReadAll(Path("bevel.bmp")));
}

// A stroke and a glow from the command line: auto-size holds the whole band
// and halo (the picture's edge stays background), and the project written
// from it renders the same picture.
TEST_F(RenderCliTest, StrokeAndGlowReachTheLabelAndAutoSizeHoldsThem)
{
    const QStringList effects = {"--text", "Hi", "--stroke", "6", "--stroke-color", "#FF0000",
                                 "--glow", "10", "--glow-color", "#0000FF", "--letter-spacing", "8"};
    const RunResult run = RunWithoutDisplay(QStringList{Path("glow.bmp"), "--auto-size", "--write-project", Path("glow.art")} + effects);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Converted to RGB32 so that pixel() gives opaque values, which can be compared with qRgb()
    // directly.
    const QImage image = QImage(Path("glow.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    int strokePixels = 0;
    // Counts only pixels of exactly the stroke's colour. Smoothed edges and places where the glow
    // mixes in do not match, so the limit of 50 is a low floor and not an expected number.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strokePixels += image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(strokePixels, 50);
    // If the glow were cut off by the picture's edge, some pixels of the top or bottom row would
    // differ from the corner. One colour along both rows means the halo ends inside.
    const QRgb corner = image.pixel(0, 0);
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(image.pixel(x, 0), corner) << "top row, column " << x;
        EXPECT_EQ(image.pixel(x, image.height() - 1), corner) << "bottom row, column " << x;
    }
    // Red is saved as 255 because the project holds the number with red in the lowest byte.
    EXPECT_THAT(ReadAll(Path("glow.art")).toStdString(), HasSubstr("[stroke]\nStroke=1\nStrokeColor=255\nStrokeWidth=6\n"));

    // --auto-size is given again so that both pictures are sized by the same rule, and the effects
    // come from the project alone.
    const RunResult again = RunWithoutDisplay({Path("glow.art"), Path("again.bmp"), "--auto-size"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(ReadAll(Path("again.bmp")) == ReadAll(Path("glow.bmp")));
}

// --text takes line breaks of every kind: the image holds the lines, and the
// project saved keeps them.
TEST_F(RenderCliTest, TextWithLineBreaksIsDrawnAndSavedAsLines)
{
    // The same words on one line serve as the measure for the two-line picture.
    const RunResult one = RunWithoutDisplay({Path("one.png"), "--fit", "--text", "Grand Opening Weekend Sale"});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const RunResult lines = RunWithoutDisplay(
        {Path("lines.png"), "--fit", "--text", "Grand Opening\r\nWeekend Sale", "--write-project", Path("lines.art")});
    ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    const QImage oneImage(Path("one.png"));
    const QImage linesImage(Path("lines.png"));
    // Two lines must be more than one and a half times as high as one, and less than two thirds as
    // wide. The margins leave room for line spacing and for the two lines not being equally long.
    EXPECT_GT(linesImage.height(), oneImage.height() * 3 / 2);
    EXPECT_LT(linesImage.width(), oneImage.width() * 2 / 3);
    const std::string saved = ReadAll(Path("lines.art")).toStdString();
    // The text key holds the lines joined by a space, so it is still whole for a reader that knows
    // only that key. The [lines] section keeps where they break.
    EXPECT_THAT(saved, HasSubstr("[text]\nText=Grand Opening Weekend Sale\n"));
    EXPECT_THAT(saved, HasSubstr("[lines]\nCount=2\nLine1=Grand Opening\nLine2=Weekend Sale\n"));
}

TEST(RenderArguments, LinesPathsWarpsAndFitting)
{
    const TTextLayoutOptions o =
        ParseRenderArguments({"o.png", "--align", "Center", "--line-spacing=150", "--path", "circle", "--path-radius",
                              "90", "--path-side=both", "--start-angle", "-45", "--wave-amplitude", "12",
                              "--wave-length", "300", "--warp=perspective", "--warp-amount", "-60", "--wrap",
                              "--shrink-to-fit"})
            .TextLayout;
    // "Center" is taken in spite of its capital and its American spelling, although the message
    // below lists "centre". It is the second item counted from 0.
    EXPECT_EQ(o.Align, 1);
    EXPECT_EQ(o.LineSpacing, 150);
    EXPECT_EQ(o.PathShape, 2);
    EXPECT_EQ(o.PathRadius, 90);
    EXPECT_EQ(o.PathSide, 2);
    // The value comes as its own argument and starts with a dash, yet it is read as a number.
    EXPECT_EQ(o.StartAngle, -45);
    EXPECT_EQ(o.WaveAmplitude, 12);
    EXPECT_EQ(o.WaveLength, 300);
    // The order is none, arch, bulge, flag, perspective, so perspective is 4. These numbers are
    // also what a project file stores, so the order of the words must not change.
    EXPECT_EQ(o.Warp, 4);
    EXPECT_EQ(o.WarpAmount, -60);
    EXPECT_TRUE(o.Wrap && o.ShrinkToFit);

    // The messages list the accepted words or the range. --wrap is a plain switch, so even "=1" is
    // refused.
    const struct {
        QStringList arguments;
        const char* says;
    } bad[] = {
        {{"o.png", "--align", "middle"}, "left, centre, right, justify"},
        {{"o.png", "--line-spacing", "40"}, "50 to 300"},
        {{"o.png", "--warp", "twist"}, "none, arch, bulge, flag, perspective"},
        {{"o.png", "--warp-amount=101"}, "-100 to 100"},
        {{"o.png", "--path-radius", "big"}, "10 to 5000"},
        {{"o.png", "--wrap=1"}, "takes no value"},
    };
    for (const auto& b : bad) {
        try {
            ParseRenderArguments(b.arguments);
            ADD_FAILURE() << "accepted " << b.arguments.join(' ').toStdString();
        } catch (const TUsageError& error) {
            EXPECT_THAT(error.what(), HasSubstr(b.says)) << b.arguments.join(' ').toStdString();
        }
    }
}

// Fitting needs a fixed image; --size gives one. A text cut to fit is said on
// standard error, and the image is still written.
TEST_F(RenderCliTest, ShrinkToFitNeedsAFixedImageAndSaysWhenTheTextIsCut)
{
    // Without --size the picture would grow with the text and there would be nothing to shrink
    // into, so the run is refused as a mistake in the arguments.
    const RunResult loose = RunWithoutDisplay({Path("a.png"), "--shrink-to-fit", "--text", "Ann"});
    EXPECT_EQ(loose.exitCode, 2);
    EXPECT_THAT(loose.err.toStdString(), HasSubstr("--shrink-to-fit fits the text into a fixed image"));

    const RunResult fits =
        RunWithoutDisplay({Path("b.png"), "--shrink-to-fit", "--size", "200x60", "--text", "Maximilian Alexander"});
    ASSERT_EQ(fits.exitCode, 0) << fits.err.toStdString();
    // Text that was only made smaller is complete, so no message may appear.
    EXPECT_TRUE(fits.err.isEmpty()) << fits.err.toStdString();
    EXPECT_EQ(QImage(Path("b.png")).size(), QSize(200, 60));

    const RunResult cut = RunWithoutDisplay(
        {Path("c.png"), "--shrink-to-fit", "--size", "60x20", "--text", "Bartholomew Fitzgerald-Montgomery"});
    // Cutting the text is reported but is not a failure, so the code stays 0. A script that cares
    // about it has to look at standard error.
    ASSERT_EQ(cut.exitCode, 0) << cut.err.toStdString();
    EXPECT_THAT(cut.err.toStdString(), HasSubstr("the text does not fit the 60x20 image even at 6 pt: it was cut to"));
    EXPECT_TRUE(QFileInfo::exists(Path("c.png")));
}
