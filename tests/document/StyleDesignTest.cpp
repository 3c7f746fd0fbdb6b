// Styles as partial designs: merged onto a design, a style gives what
// applying it in a window gives (the same save, the same pictures, the same
// problem), for every built-in style over several designs and for the user's
// own; reading one writes nothing and needs no writable folder.
#include "app/MainForms.h"
#include "app/Styles.h"
#include "document/ProjectDesign.h"
#include "document/StyleDesign.h"
#include "platform/compat/Persistent.h"
#include "support/DesignFixture.h"
#include "support/TestFiles.h"
#include "support/WindowDesign.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace {

// A design with every field away from start-up, both pictures and its own
// image size.
QByteArray BaseProject(bool transparent)
{
    return "[text]\nText=Keep me\n[font]\nFont=DejaVu Serif\nSize=40\nBold=1\nItalic=1\nOutline=1\n"
           "StrikeOut=1\nUnderline=1\nHorzMirror=1\nVertMirror=1\n[texture]\nTexture=1\nImage=texture.png\n"
           "Style=2\n[color]\nTextColor=255\nBackgroundColor=65280\nTransparent=" +
           QByteArray(transparent ? "1" : "0") +
           "\n[gradual]\nGradual=1\nStartColor=1\nEndColor=2\nLayout=3\n[shadow]\nShadow=1\nShadowColor=3\n"
           "ShadowBlur=5\nShadowAlpha=6\nOffsetX=-3\nOffsetY=4\n[effect]\nBlur=7\nAlpha=50\nAngle=-90\n"
           "Noise=12\nSpray=34\nLetterSpacing=5\n[stroke]\nStroke=1\nStrokeColor=4\nStrokeWidth=6\n[glow]\n"
           "Glow=1\nGlowColor=5\nGlowSize=7\nGlowStrength=8\n[image]\nSizeMode=2\nWidth=300\nHeight=90\n"
           "Margin=3\nScale=2\n[background]\nPicture=back.png\nMode=1\n";
}

// The user's styles go to a data folder of each test's own.
class StyleDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && folder.isValid());
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        QStandardPaths::setTestModeEnabled(false);
        for (const auto& [name, colour] : {std::pair{"texture.png", Qt::darkCyan}, std::pair{"back.png", Qt::yellow}}) {
            QImage image(10, 7, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(PathOf(name)));
        }
    }
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(true);
        if (oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
    }

    QString PathOf(const QString& name) const { return folder.filePath(name); }
    QString Project(const QString& name, const QByteArray& content)
    {
        WriteFile(PathOf(name), content);
        return PathOf(name);
    }

    // Applies the style in a window that holds `base` (the start-up design
    // when empty) and merges it onto the design the base file reads as.
    void ExpectMergeAsTheWindowApplies(const TStyle& style, const QString& base)
    {
        TMainForm form;
        TDesign before;
        if (!base.isEmpty()) {
            ASSERT_TRUE(form.LoadProject(base).Complete());
            before = ReadProjectDesignFile(base, TDesign{}, kWindowScaleMax).Design;
        }
        const TProjectLoad applied = ApplyStyle(form, style);

        const TStyleDesign read = ReadStyleDesign(style.Name, style.File, kWindowScaleMax);
        EXPECT_EQ(read.PictureProblem.toStdString(), applied.pictureProblem.toStdString());
        ExpectWindowHoldsDesign(form, ApplyStyleTo(before, read), folder.path());
    }

    QTemporaryDir data;
    QTemporaryDir folder;
    QByteArray oldData;
};

} // namespace

TEST_F(StyleDesignTest, EveryBuiltInStyleMergesAsTheWindowAppliesIt)
{
    const struct {
        const char* name;
        QString file;
    } bases[] = {
        {"the start-up design", QString()},
        {"a text and an image size of its own", Project("sized.art", "[text]\nText=Keep me\n[image]\nSizeMode=2\n"
                                                                     "Width=320\nHeight=90\n")},
        {"every field changed", Project("opaque.art", BaseProject(false))},
        {"every field changed, transparent", Project("transparent.art", BaseProject(true))},
    };
    for (const auto& base : bases) {
        SCOPED_TRACE(base.name);
        for (const TStyle& style : AllStyles()) {
            ASSERT_TRUE(style.BuiltIn);
            SCOPED_TRACE(style.Name.toStdString());
            ExpectMergeAsTheWindowApplies(style, base.file);
        }
    }
}

// A style saved from the window (its pictures copied beside it) and styles
// written by hand: relative pictures beside the style, sections and effect
// values left out, a text of its own, a scale beyond the window's, a picture
// that cannot be read.
TEST_F(StyleDesignTest, UserStylesMergeAsTheWindowAppliesThem)
{
    TMainForm source;
    ASSERT_TRUE(source.LoadProject(Project("source.art", BaseProject(false))).Complete());
    const TStyle saved = SaveUserStyle(source, QStringLiteral("Saved"));

    QTemporaryDir styles;
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(styles.filePath("beside.png")));
    WriteFile(styles.filePath("damaged.png"), "\x89PNG\r\n\x1A\n this is not a picture");
    const auto written = [&](const char* name, const QByteArray& content) {
        WriteFile(styles.filePath(QString::fromLatin1(name) + ".art"), content);
        return TStyle{QString::fromLatin1(name), styles.filePath(QString::fromLatin1(name) + ".art"), false};
    };
    const TStyle handWritten[] = {
        written("relative", "[font]\nFont=DejaVu Sans\nSize=50\n[texture]\nTexture=1\nImage=beside.png\n"
                            "[background]\nPicture=beside.png\nMode=3\n[effect]\nNoise=9\n"),
        written("sized", "[color]\nTextColor=$00FF00\n[image]\nSizeMode=1\nMargin=40\nScale=8\n"),
        written("with a text", "[text]\nText=Not mine\n[color]\nTransparent=1\n"),
        written("damaged", "[color]\nBackgroundColor=1\n[texture]\nTexture=0\nImage=damaged.png\n"),
        written("empty", ""),
    };

    const QString bases[] = {QString(), Project("opaque.art", BaseProject(false)),
                             Project("transparent.art", BaseProject(true))};
    for (const QString& base : bases) {
        SCOPED_TRACE(base.isEmpty() ? std::string("the start-up design") : base.toStdString());
        {
            SCOPED_TRACE("saved from the window");
            ExpectMergeAsTheWindowApplies(saved, base);
        }
        for (const TStyle& style : handWritten) {
            SCOPED_TRACE(style.Name.toStdString());
            ExpectMergeAsTheWindowApplies(style, base);
        }
    }
}

// The same messages as applying the style in the window.
TEST_F(StyleDesignTest, FileThatIsNoStyleIsRefusedAsTheWindowRefusesIt)
{
    const TStyle cases[] = {
        {QStringLiteral("notes"), Project("notes.art", "[window]\nWidth=800\n"), false},
        {QStringLiteral("gone"), PathOf("gone.art"), false},
        {QStringLiteral("folder"), folder.path(), false},
    };
    for (const TStyle& style : cases) {
        SCOPED_TRACE(style.Name.toStdString());
        const auto messageOf = [](auto&& read) -> std::string {
            try {
                read();
            } catch (const EPlatformError& error) {
                return error.what();
            }
            return "no error";
        };
        TMainForm form;
        const std::string window = messageOf([&] { ApplyStyle(form, style); });
        EXPECT_NE(window, "no error");
        EXPECT_EQ(messageOf([&] { ReadStyleDesign(style.Name, style.File, kWindowScaleMax); }), window);
    }
}

// Reading a style writes nothing: it works with no temporary folder and no
// data folder that can be made.
TEST_F(StyleDesignTest, StylesAreReadWhereNothingCanBeWritten)
{
    const QString notAFolder = PathOf("not a folder");
    WriteFile(notAFolder, "a file where the folders' parent should be");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder + "/tmp"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder + "/data"));
    for (const TStyle& style : AllStyles()) {
        SCOPED_TRACE(style.Name.toStdString());
        std::optional<TStyleDesign> read;
        EXPECT_NO_THROW(read = ReadStyleDesign(style.Name, style.File, kWindowScaleMax));
        if (read) {
            EXPECT_TRUE(read->PictureProblem.isEmpty()) << read->PictureProblem.toStdString();
        }
    }
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}
