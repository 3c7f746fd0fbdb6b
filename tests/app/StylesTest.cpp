// Styles: every built-in style loads, draws and looks unlike every other;
// applying one keeps the text and the image size; the user's own styles are
// saved, listed, renamed and deleted in a test data folder, and keep working
// when the picture or font file they were saved with is gone.
#include "app/Controls.h"
#include "app/DesignHistory.h"
#include "app/ImageRender.h"
#include "app/MainFormStyles.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "app/StyleGallery.h"
#include "app/StyleThumbnails.h"
#include "app/Styles.h"
#include "engine/ArtParallel.h"
#include "platform/ThreadCount.h"
#include "engine/ArtLabel.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "support/FakeFormDialogs.h"
#include "support/MainWindowFixture.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include "support/FontFileFixture.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

std::vector<TStyle> BuiltIn()
{
    std::vector<TStyle> styles;
    for (const TStyle& style : AllStyles())
        if (style.BuiltIn)
            styles.push_back(style);
    return styles;
}

// Each test has a data folder of its own, where the user's styles go.
class StylesTest : public ::testing::Test {
protected:
    // A data folder per test process, since the cases run in parallel: Qt's
    // test mode would give them all the same one.
    void SetUp() override
    {
        ASSERT_TRUE(FData.isValid());
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
        QStandardPaths::setTestModeEnabled(false);
        ASSERT_TRUE(UserStylesFolder().startsWith(FData.path()));
    }
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(true);
        if (FOldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", FOldData);
    }

    // Points the data folder somewhere else for the rest of the test.
    void UseDataFolder(const QString& path) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }

    std::optional<TStyle> UserStyle(const QString& name)
    {
        const std::optional<TStyle> style = FindStyle(name);
        return style && !style->BuiltIn ? style : std::nullopt;
    }

    QTemporaryDir FData;
    QByteArray FOldData;
};

QString WritePicture(const QString& path, QColor colour)
{
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(path));
    return path;
}

} // namespace

TEST_F(StylesTest, EveryBuiltInStyleLoadsDrawsAndDiffersFromTheOthers)
{
    const std::vector<TStyle> styles = BuiltIn();
    ASSERT_GE(styles.size(), 16u);
    TStyleThumbnailer thumbnailer;
    TMainForm form;
    std::vector<QImage> images;
    for (const TStyle& style : styles) {
        SCOPED_TRACE(style.Name.toStdString());
        // Every picture a built-in style names is in the resources.
        EXPECT_TRUE(ApplyStyle(form, style).Complete());
        const QImage image = thumbnailer.Render(style, QStringLiteral("Abc"), QSize(200, 72));
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(image.width(), 200);
        EXPECT_LE(image.height(), 72);
        // Something is drawn: more than one colour.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        std::set<QRgb> colours;
        for (int y = 0; y < rgb.height(); y += 2)
            for (int x = 0; x < rgb.width(); x += 2)
                colours.insert(rgb.pixel(x, y));
        EXPECT_GT(colours.size(), 2u);
        images.push_back(rgb);
    }
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << styles[i].Name.toStdString() << " looks like " << styles[j].Name.toStdString();
}

// A thumbnail is the style applied in a window, drawn whole (fit to the text
// unless the style has its own size) by the window's own preview of its
// image, at the zoom that fits the box; a text too long for a legible
// thumbnail is cut to its first words, so every thumbnail is at least 64
// pixels tall.
TEST_F(StylesTest, ThumbnailIsTheWindowsDesignDrawnSmallAndTallEnoughToRead)
{
    // Drawn on one thread, the toolkit's included: a design drawn at a
    // fractional scale on many threads of a busy machine comes out a few
    // pixels different from run to run, which this comparison is not about.
    SetParallelThreads(1);
    LimitToolkitThreads(1);
    const QSize box(200, 72);
    for (const TStyle& style : BuiltIn()) {
        SCOPED_TRACE(style.Name.toStdString());
        for (const QString& text : {QStringLiteral("Abc"), QStringLiteral("Grand Opening Weekend Sale"),
                                    QStringLiteral("Supercalifragilisticexpialidocious")}) {
            SCOPED_TRACE(text.toStdString());
            TStyleThumbnailer thumbnailer;
            const QImage thumbnail = thumbnailer.Render(style, text, box);
            const TThumbnailShot shot = thumbnailer.LastShot();
            EXPECT_GE(thumbnail.height(), TStyleThumbnailer::MinimumHeight);
            EXPECT_LE(thumbnail.height(), box.height());
            EXPECT_LE(thumbnail.width(), box.width());
            EXPECT_TRUE(text.startsWith(shot.Text)) << shot.Text.toStdString();

            TMainForm form;
            form.TextEdit->setText(shot.Text);
            ApplyStyle(form, style);
            TImageSettings settings = form.ImagePart().Settings();
            if (settings.Mode == TImageSizeMode::Preview) {
                settings.Mode = TImageSizeMode::Fit;
                settings.Margin = 10;
            }
            settings.Scale = 1;
            TArtLabel& label = *form.ArtLabel();
            const QSize preview(label.Width(), label.Height());
            // A new thumbnailer draws from a new generator; the window's label
            // may have drawn already, had anything painted it meanwhile.
            label.ArtFont().Random().SetSeed(0);
            QImage expected = RenderArtPreview(label, settings, preview, shot.Zoom, false, clBtnFace)
                                  .convertToFormat(QImage::Format_RGB32);
            if (expected.width() > box.width())
                expected = expected.copy(0, 0, box.width(), expected.height());
            if (expected.height() > box.height())
                expected = expected.scaled(QSize(expected.width(), box.height()), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
            EXPECT_TRUE(thumbnail == expected);
        }
    }
    SetParallelThreads(0);
    LimitToolkitThreads(ParallelThreads());
}

// Built-in styles read their pictures from the program's resources: applying
// them writes nothing, so they work where the data folder cannot be written
// (a service's account, a container), and what is saved after one still has
// its pictures: a project names them, a user's style holds copies.
TEST_F(StylesTest, BuiltInPicturesComeFromTheProgramAndNothingIsWritten)
{
    const QString notAFolder = FData.filePath(QStringLiteral("not a folder"));
    WriteFile(notAFolder, "a file where the data folder's parent should be");
    const QString wood = QStringLiteral(":/styles/pictures/wood.png");
    const QString chalkboard = QStringLiteral(":/styles/pictures/chalkboard.png");
    QTemporaryDir projects;
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable data folder" : "no data folder can be made");
        if (!writable)
            qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder + QStringLiteral("/data")));
        TMainForm form;
        for (const TStyle& style : BuiltIn()) {
            SCOPED_TRACE(style.Name.toStdString());
            EXPECT_TRUE(ApplyStyle(form, style).Complete());
        }
        EXPECT_EQ(Entries(FData.path()).join(u'|').toStdString(), "not a folder");

        ASSERT_TRUE(ApplyStyle(form, *FindStyle(QStringLiteral("chalk"))).Complete());
        EXPECT_EQ(form.ImagePart().ProjectSections().BackgroundPicture.toStdString(), chalkboard.toStdString());
        ASSERT_TRUE(ApplyStyle(form, *FindStyle(QStringLiteral("wood"))).Complete());
        EXPECT_EQ(form.Image->Hint().toStdString(), wood.toStdString());
        const int textureWidth = form.ArtLabel()->Effect().FontEffect().Texture().Picture().Width();
        EXPECT_GT(textureWidth, 0);

        const QString project = projects.filePath(writable ? "writable.art" : "not-writable.art");
        form.SaveProject(project);
        TMainForm reopened;
        ASSERT_TRUE(reopened.LoadProject(project).Complete());
        EXPECT_EQ(reopened.Image->Hint().toStdString(), wood.toStdString());
        EXPECT_EQ(reopened.ArtLabel()->Effect().FontEffect().Texture().Picture().Width(), textureWidth);
    }

    qputenv("XDG_DATA_HOME", QFile::encodeName(FData.path()));
    TMainForm form;
    ASSERT_TRUE(ApplyStyle(form, *FindStyle(QStringLiteral("wood"))).Complete());
    const TStyle mine = SaveUserStyle(form, QStringLiteral("My wood"));
    const QString copy = ToQString(TIniFile(FromQString(mine.File)).ReadString(u"texture", u"Image", u""));
    EXPECT_TRUE(copy.startsWith(QDir(UserStylesFolder()).filePath(QStringLiteral("pictures/")))) << copy.toStdString();
    EXPECT_EQ(ReadAll(copy), ReadAll(wood));
}

TEST_F(StylesTest, ApplyingKeepsTheTextAndImageSizeAndSetsTheRest)
{
    TMainForm form;
    form.TextEdit->setText(QStringLiteral("Keep me"));
    TImageSettings fixed;
    fixed.Mode = TImageSizeMode::Fixed;
    fixed.Width = 320;
    fixed.Height = 90;
    form.ImagePart().SetSettings(fixed);

    const std::optional<TStyle> gold = FindStyle(QStringLiteral("GOLD")); // any case
    ASSERT_TRUE(gold);
    ASSERT_TRUE(ApplyStyle(form, *gold).Complete());
    EXPECT_EQ(form.TextEdit->text(), QStringLiteral("Keep me"));
    EXPECT_TRUE(form.GradualCheckBox->isChecked());
    EXPECT_TRUE(form.ShadowCheckBox->isChecked());
    EXPECT_EQ(form.SizeSpinEdit->Value(), 46);
    EXPECT_EQ(form.ImagePart().Settings(), fixed);

    // A second style replaces the first whole: nothing of gold stays.
    ASSERT_TRUE(ApplyStyle(form, *FindStyle(QStringLiteral("chalk"))).Complete());
    EXPECT_EQ(form.TextEdit->text(), QStringLiteral("Keep me"));
    EXPECT_FALSE(form.GradualCheckBox->isChecked());
    EXPECT_FALSE(form.ShadowCheckBox->isChecked());
    EXPECT_FALSE(form.ImagePart().ProjectSections().BackgroundPicture.isEmpty());
}

TEST_F(StylesTest, SaveListRenameDelete)
{
    TMainForm form;
    form.TextEdit->setText(QStringLiteral("Secret text"));
    ApplyStyle(form, *FindStyle(QStringLiteral("retro")));
    form.SizeSpinEdit->SetValue(61);

    const TStyle saved = SaveUserStyle(form, QStringLiteral("My Look"));
    EXPECT_FALSE(saved.BuiltIn);
    EXPECT_TRUE(QFileInfo(saved.File).absolutePath() == QDir(UserStylesFolder()).absolutePath());
    // The text stays out of the style.
    QFile file(saved.File);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_THAT(content.toStdString(), ::testing::Not(HasSubstr("Secret text")));
    EXPECT_THAT(content.toStdString(), ::testing::Not(HasSubstr("[text]")));
    // Listed after every built-in style.
    ASSERT_TRUE(UserStyle(QStringLiteral("my look")));
    EXPECT_EQ(StyleNames().constLast(), QStringLiteral("My Look"));

    TMainForm other;
    other.TextEdit->setText(QStringLiteral("Other"));
    ASSERT_TRUE(ApplyStyle(other, *UserStyle(QStringLiteral("My Look"))).Complete());
    EXPECT_EQ(other.TextEdit->text(), QStringLiteral("Other"));
    EXPECT_EQ(other.SizeSpinEdit->Value(), 61);

    const TStyle renamed = RenameUserStyle(saved, QStringLiteral("Renamed"));
    EXPECT_FALSE(UserStyle(QStringLiteral("My Look")));
    ASSERT_TRUE(UserStyle(QStringLiteral("Renamed")));
    EXPECT_TRUE(QFileInfo::exists(renamed.File));

    DeleteUserStyle(renamed);
    EXPECT_FALSE(UserStyle(QStringLiteral("Renamed")));
    EXPECT_FALSE(QFileInfo::exists(renamed.File));
}

TEST_F(StylesTest, NamesThatCannotBeUsedAreRefusedWithAReason)
{
    TMainForm form;
    SaveUserStyle(form, QStringLiteral("Taken"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"", "needs a name"},
        {" padded", "blank"},
        {"gold", "built-in"},
        {"TAKEN", "already a style"},
        {"a/b", "cannot start"},
        {".hidden", "cannot start"},
        {"0123456789012345678901234567890123456789012345678901234567890", "at most"},
        {"tab\there", "U+0009"},
        {"bell\x07", "U+0007"},
        {"del\x7f", "U+007F"},
        {"next\u0085line", "U+0085"},
        {"line\u2028break", "U+2028"},
        {"para\u2029graph", "U+2029"},
        {"gpj.\u202Eevil", "U+202E"},
        {"embedded\u202A", "U+202A"},
        {"isolate\u2066d\u2069", "U+2066"},
        {"pop\u2069", "U+2069"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(StyleNameProblem(QString::fromUtf8(c.name)).toStdString(), HasSubstr(c.reason));
        EXPECT_THROW(SaveUserStyle(form, QString::fromUtf8(c.name)), EPlatformError);
    }
    // Joiners belong to the words of some scripts and stay allowed.
    EXPECT_EQ(StyleNameProblem(QString::fromUtf8("Mehr\u200Cdad \u0915\u094D\u200D\u0937")), QString());
    // A style may keep its own name in another case when renamed.
    EXPECT_EQ(StyleNameProblem(QStringLiteral("TAKEN"), QStringLiteral("Taken")), QString());
    // Built-in styles stay as they are.
    EXPECT_THROW(DeleteUserStyle(*FindStyle(QStringLiteral("gold"))), EPlatformError);
    EXPECT_THROW(RenameUserStyle(*FindStyle(QStringLiteral("gold")), QStringLiteral("Mine")), EPlatformError);
    EXPECT_TRUE(FindStyle(QStringLiteral("gold")));
}

TEST_F(StylesTest, CopiedPicturesOutliveTheOriginals)
{
    auto original = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(original->isValid());
    const QString texture = WritePicture(original->filePath(QStringLiteral("texture.png")), Qt::red);
    const QString background = WritePicture(original->filePath(QStringLiteral("back.png")), Qt::blue);
    const QString font = CopyTestFont(original->filePath(QStringLiteral("face.ttf")));
    const QString project = original->filePath(QStringLiteral("design.art"));
    {
        TIniFile ini = TIniFile::ForReplacing(FromQString(project));
        ini.WriteString(u"fontfile", u"File", FromQString(font));
        ini.WriteBool(u"texture", u"Texture", true);
        ini.WriteString(u"texture", u"Image", FromQString(texture));
        ini.WriteInteger(u"texture", u"Style", 1);
        ini.WriteString(u"background", u"Picture", FromQString(background));
        ini.WriteInteger(u"background", u"Mode", 0);
        ini.UpdateFile();
    }
    TMainForm form;
    ASSERT_TRUE(form.LoadProject(project).Complete());
    const TStyle saved = SaveUserStyle(form, QStringLiteral("Pictured"));
    const TStyle second = SaveUserStyle(form, QStringLiteral("Same pictures"));
    original.reset(); // the pictures it was saved with are gone

    TMainForm other;
    ASSERT_TRUE(ApplyStyle(other, saved).Complete());
    EXPECT_TRUE(other.TextureCheckBox->isChecked());
    EXPECT_TRUE(other.Image->Hint().startsWith(UserStylesFolder()));
    EXPECT_TRUE(other.ImagePart().ProjectSections().BackgroundPicture.startsWith(UserStylesFolder()));
    EXPECT_TRUE(other.FontFile().startsWith(UserStylesFolder())) << other.FontFile().toStdString();
    EXPECT_EQ(other.FontCombox->currentText(), kTestFontFamily);
    TStyleThumbnailer thumbnailer;
    const QImage image = thumbnailer.Render(saved, QStringLiteral("Abc"), QSize(200, 72));
    EXPECT_FALSE(image.isNull());

    // Styles share a copy; it goes with the last style that uses it.
    const QDir pictures(QDir(UserStylesFolder()).filePath(QStringLiteral("pictures")));
    EXPECT_EQ(pictures.entryList(QDir::Files).size(), 3);
    DeleteUserStyle(saved);
    EXPECT_EQ(pictures.entryList(QDir::Files).size(), 3);
    ASSERT_TRUE(ApplyStyle(other, second).Complete());
    DeleteUserStyle(second);
    EXPECT_EQ(pictures.entryList(QDir::Files).size(), 0);
}

TEST_F(StylesTest, ApplyingInTheWindowIsOneUndoStep)
{
    TMainForm form;
    form.TextEdit->setText(QStringLiteral("Undo me"));
    form.History().Record();
    const int steps = form.History().Stack().count();
    auto* styles = form.findChild<TMainFormStyles*>();
    ASSERT_TRUE(styles);
    styles->ApplyStyle(*FindStyle(QStringLiteral("sticker")));
    EXPECT_EQ(form.History().Stack().count(), steps + 1);
    EXPECT_EQ(form.SizeSpinEdit->Value(), 44);
    form.History().Stack().undo();
    EXPECT_EQ(form.SizeSpinEdit->Value(), 33);
    EXPECT_FALSE(form.ShadowCheckBox->isChecked());
    EXPECT_EQ(form.TextEdit->text(), QStringLiteral("Undo me"));
}

// The user's styles folder is private, as the recovery folder is: while
// others may write in it or its pictures folder, or it is another user's,
// only the built-in styles are listed (the gallery says why, once) and no
// style is saved there; a folder made anew is the owner's alone.
TEST_F(StylesTest, AStylesFolderOthersMayWriteInIsNotUsed)
{
    struct Case {
        const char* name;
        const char* folder; // under the styles folder
        mode_t mode;
        uid_t owner; // 0: the test's own
        const char* says;
    };
    const Case cases[] = {
        {"writable by all", ".", 0777, 0, "other users may write in the folder"},
        {"writable by its group", ".", 0770, 0, "other users may write in the folder"},
        {"another user's", ".", 0755, 4242, "belongs to another user"},
        {"its pictures writable by all", "pictures", 0777, 0, "other users may write in the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        UseDataFolder(data.path());
        const QString styles = UserStylesFolder();
        const QString folder = QDir::cleanPath(QDir(styles).filePath(QString::fromLatin1(c.folder)));
        ASSERT_TRUE(QDir().mkpath(QDir(styles).filePath("pictures")));
        WriteFile(QDir(styles).filePath("mine.art"), "[font]\nSize=70\n");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
        if (c.owner != 0 && ::chown(QFile::encodeName(folder).constData(), c.owner, c.owner) != 0) {
            std::fprintf(stderr, "note: no case of another user's folder, chown is not permitted here\n");
            continue;
        }
        const QStringList before = Entries(styles);

        EXPECT_FALSE(FindStyle(QStringLiteral("mine")));
        const QString problem = UserStylesFolderProblem();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.says)) && problem.contains(folder)) << problem.toStdString();
        TMainForm form;
        FakeFormDialogs* dialogs = InstallDialogs<FakeFormDialogs>(form);
        try {
            SaveUserStyle(form, QStringLiteral("New"));
            ADD_FAILURE() << "the style was saved";
        } catch (const EPlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.says));
        }
        EXPECT_EQ(Entries(styles), before);

        TStyleGallery gallery(form, [](const TStyle&) {});
        gallery.Refresh();
        ASSERT_EQ(dialogs->errors.size(), 1);
        EXPECT_EQ(dialogs->errors[0].toStdString(), QStringLiteral("Your own styles are not used: %1.").arg(problem).toStdString());
    }

    QTemporaryDir data;
    UseDataFolder(data.path());
    TMainForm form;
    SaveUserStyle(form, QStringLiteral("Mine"));
    for (const QString& folder : {UserStylesFolder(), QDir(UserStylesFolder()).filePath("pictures")}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder.toStdString();
    }
}

// Links left in the styles folder (from a time when others could write in
// it) are never written through and no style is read through one.
TEST_F(StylesTest, NoLinkInTheStylesFolderIsFollowed)
{
    QTemporaryDir own;
    const QString elsewhere = own.filePath(QStringLiteral("elsewhere.art"));
    WriteFile(elsewhere, "[font]\nSize=70\n");
    const QDir styles(UserStylesFolder());
    ASSERT_TRUE(QDir().mkpath(styles.filePath("pictures")));

    // Where the copy of wood's texture would go, a dangling link.
    const QString wood = QStringLiteral(":/styles/pictures/wood.png");
    const QString copyName =
        QString::fromLatin1(QCryptographicHash::hash(ReadAll(wood), QCryptographicHash::Sha256).toHex().left(16)) +
        QStringLiteral(".png");
    ASSERT_TRUE(QFile::link(own.filePath("picture.png"), styles.filePath("pictures/" + copyName)));
    // Under a new style's name, another.
    ASSERT_TRUE(QFile::link(own.filePath("style.art"), styles.filePath("Dangling.art")));
    // And a style that is a link to one elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, styles.filePath("Linked.art")));

    TMainForm woodForm;
    ASSERT_TRUE(ApplyStyle(woodForm, *FindStyle(QStringLiteral("wood"))).Complete());
    TMainForm plainForm;
    const struct {
        const char* name;
        TMainForm* form;
    } saves[] = {{"Wood copy", &woodForm}, {"Dangling", &plainForm}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        try {
            SaveUserStyle(*save.form, QString::fromLatin1(save.name));
            ADD_FAILURE() << "the style was saved";
        } catch (const EPlatformError& error) {
            EXPECT_THAT(error.what(), HasSubstr("it is a symbolic link"));
        }
    }
    EXPECT_EQ(Entries(own.path()), QStringList{QStringLiteral("elsewhere.art")});

    const std::optional<TStyle> linked = UserStyle(QStringLiteral("Linked"));
    ASSERT_TRUE(linked);
    try {
        ApplyStyle(plainForm, *linked);
        ADD_FAILURE() << "the style was read through its link";
    } catch (const EPlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr("it is a symbolic link"));
    }
    EXPECT_EQ(plainForm.SizeSpinEdit->Value(), 33);
    EXPECT_EQ(ReadAll(elsewhere), "[font]\nSize=70\n");
}
