// The window's own control kinds: the value box, the colour swatch, the
// picture box's hint, the font list's look and its face matching, and the
// open-picture filter.
#include "app/Controls.h"
#include "app/FormDialogs.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Cases fill this in the order minimum, maximum, maxLength. The last counts characters of text,
// signs included, not digits.
struct Range {
    int min;
    int max;
    int maxLength;
};

void Configure(TSpinEdit& box, Range range)
{
    box.SetMinValue(range.min);
    box.SetMaxValue(range.max);
    box.SetMaxLength(range.maxLength);
}

// Delivers the event directly and synchronously, so the widget needs neither a visible window nor
// real focus.
void LoseFocus(QWidget& widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&widget, &event);
}

// Selecting everything first makes the first accepted key replace the old text. Keys go to the box
// itself, as a user's would, and not to the inner line edit. An empty string needs Backspace,
// since keyClicks would send nothing.
void SelectAllAndType(TSpinEdit& box, const QString& keys)
{
    QLineEdit* edit = box.findChild<QLineEdit*>();
    edit->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        QTest::keyClicks(&box, keys);
}
} // namespace

TEST(SpinEditTest, ReadsTextAsIntegerWithMinimumForAnythingElseAndNoClamping)
{
    struct Case {
        const char* name;
        QString text;
        Range range;
        int expected;
    };
    // Text that is not a whole int reads as the minimum: "--5" gives -20, and 99999999999, beyond
    // 2147483647, gives 5. A readable number is returned even outside the range, so 999 stays 999
    // with a maximum of 100.
    const Case cases[] = {
        {"plain", "12", {1, 200, 3}, 12},
        {"plus sign", "+7", {0, 100, 3}, 7},
        {"negative", "-360", {-360, 360, 3}, -360},
        {"empty gives minimum", "", {1, 200, 3}, 1},
        {"lone minus gives minimum", "-", {-360, 360, 3}, -360},
        {"lone plus gives minimum", "+", {0, 100, 3}, 0},
        {"sign after digits", "1-2", {0, 100, 3}, 0},
        {"two signs", "--5", {-20, 20, 2}, -20},
        {"above maximum unclamped", "999", {0, 100, 3}, 999},
        {"below minimum unclamped", "-99", {0, 100, 3}, -99},
        {"beyond int", "99999999999", {5, 100, 3}, 5},
    };
    for (const Case& c : cases) {
        TSpinEdit box;
        Configure(box, c.range);
        box.SetText(c.text);
        EXPECT_EQ(box.Value(), c.expected) << c.name;
    }
}

TEST(SpinEditTest, WritingClampsAndShowsTheValue)
{
    TSpinEdit box;
    Configure(box, {-360, 360, 3});
    // Unlike SetText, SetValue clamps: -400 becomes -360. That text has four characters although
    // maxLength is 3, so the limit must not cut it.
    box.SetValue(-400);
    EXPECT_EQ(box.Text(), "-360");
    box.SetValue(999);
    EXPECT_EQ(box.Text(), "360");
    box.SetValue(-5);
    EXPECT_EQ(box.Text(), "-5");
}

TEST(SpinEditTest, EveryTextChangeFiresChangeWhetherTypedSteppedOrWritten)
{
    TSpinEdit box;
    Configure(box, {0, 100, 3});
    // Set before the spy exists, so this change is not counted.
    box.SetValue(5);
    QSignalSpy changes(&box, &TSpinEdit::Change);

    box.SetValue(7);
    EXPECT_EQ(changes.count(), 1);
    box.SetValue(7); // same text: nothing changed
    EXPECT_EQ(changes.count(), 1);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), "8");
    EXPECT_EQ(changes.count(), 2);
    // The first key replaces the selected "8" in one step, with no empty text in between, so two
    // keys give two changes.
    SelectAllAndType(box, "42");
    EXPECT_EQ(box.Text(), "42");
    EXPECT_EQ(changes.count(), 4); // "4", then "42"
}

TEST(SpinEditTest, TypingTakesOnlyDigitsAndSignsUpToTheLimitButProgramWritesAreNotLimited)
{
    TSpinEdit angle;
    Configure(angle, {-360, 360, 3});
    // The sign counts towards the three characters, so "-36" is full and the later 0 and 5 are
    // refused. The minimum of -360 therefore cannot be typed, but it can be written by SetText
    // below.
    SelectAllAndType(angle, "a-3x6.05");
    EXPECT_EQ(angle.Text(), "-36"); // letters and the point refused, then the limit
    angle.SetText("-360");
    EXPECT_EQ(angle.Text(), "-360");
    EXPECT_EQ(angle.Value(), -360);
    // Deleting from a text longer than the limit works; growing it does not.
    QLineEdit* edit = angle.findChild<QLineEdit*>();
    // Moves the cursor to the end without selecting. With a selection the 7 would replace text
    // instead of growing it.
    edit->end(false);
    QTest::keyClick(&angle, Qt::Key_7);
    EXPECT_EQ(angle.Text(), "-360");
    QTest::keyClick(&angle, Qt::Key_Backspace);
    EXPECT_EQ(angle.Text(), "-36");

    TSpinEdit offset;
    // With a limit of two, "-15" stops at "-1", while "+9" just fits.
    Configure(offset, {-20, 20, 2});
    SelectAllAndType(offset, "-15");
    EXPECT_EQ(offset.Text(), "-1");
    SelectAllAndType(offset, "+9");
    EXPECT_EQ(offset.Text(), "+9");
}

TEST(SpinEditTest, StepsByOneFromTheValueAsReadAndClamps)
{
    struct Case {
        const char* name;
        QString text;
        Qt::Key key;
        QString expected;
    };
    // A step starts from what Value() reads and clamps the result. Empty text reads as 0, so up
    // gives 1; 999 goes to 1000 and then 100; -50 goes to -51 and then 0.
    const Case cases[] = {
        {"up", "5", Qt::Key_Up, "6"},
        {"down", "5", Qt::Key_Down, "4"},
        {"up at maximum stays", "100", Qt::Key_Up, "100"},
        {"down at minimum stays", "0", Qt::Key_Down, "0"},
        {"up from empty starts at minimum", "", Qt::Key_Up, "1"},
        {"up from above range clamps", "999", Qt::Key_Up, "100"},
        {"down from below range clamps", "-50", Qt::Key_Down, "0"},
    };
    for (const Case& c : cases) {
        TSpinEdit box;
        Configure(box, {0, 100, 3});
        box.SetText(c.text);
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.Text(), c.expected) << c.name;
    }
}

TEST(SpinEditTest, LosingFocusClampsOnlyANumberOutsideTheRange)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
        int changes;
    };
    // "007" reads as 7, which is in range, so it is not rewritten as "7". Empty text and a lone
    // minus are no numbers and stay as they are, even though Value() reports the minimum for them.
    const Case cases[] = {
        {"above maximum", "999", "100", 1},
        {"below minimum", "-5", "0", 1},
        {"inside range kept as typed", "007", "007", 0},
        {"empty kept", "", "", 0},
        {"lone minus kept", "-", "-", 0},
    };
    for (const Case& c : cases) {
        TSpinEdit box;
        Configure(box, {0, 100, 3});
        box.SetText(c.text);
        // Created after SetText, so it counts just the changes made by losing focus.
        QSignalSpy changes(&box, &TSpinEdit::Change);
        LoseFocus(box);
        EXPECT_EQ(box.Text(), c.expected) << c.name;
        EXPECT_EQ(changes.count(), c.changes) << c.name;
    }
}

TEST(ShapeTest, ReportsMouseDownWithButtonAndPositionOnlyWhileEnabled)
{
    TShape shape;
    // The shape is never shown or laid out, so it gets its size here; the presses at (3, 4) have
    // to fall inside it.
    shape.resize(shape.sizeHint());
    EXPECT_EQ(shape.sizeHint(), QSize(ScaleFrom120(20, &shape), ScaleFrom120(20, &shape)));
    EXPECT_EQ(shape.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy downs(&shape, &TShape::MouseDown);

    QTest::mousePress(&shape, Qt::RightButton, {}, QPoint(3, 4));
    ASSERT_EQ(downs.count(), 1);
    // The signal carries the sender, the button and the position, in that order. The sender lets
    // one handler serve several shapes.
    EXPECT_EQ(downs[0][0].value<TShape*>(), &shape);
    EXPECT_EQ(downs[0][1].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(downs[0][2].toPoint(), QPoint(3, 4));

    // QWidget drops mouse presses while disabled, so the count must stay at 1.
    shape.setEnabled(false);
    QTest::mousePress(&shape, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(downs.count(), 1);
}

TEST(ImageTest, HintShowsOnlyWhileHintDisplayIsOn)
{
    TImage image;
    // Set while hint display is off: the text is stored but must not become a tooltip yet.
    image.SetHint("/pictures/wood.png");
    EXPECT_EQ(image.toolTip(), QString());
    image.SetShowHint(true);
    EXPECT_EQ(image.toolTip(), "/pictures/wood.png");
    image.SetShowHint(false);
    EXPECT_EQ(image.toolTip(), QString());
    // Switching the display off clears the tooltip, not the stored hint, so it can be shown again.
    EXPECT_EQ(image.Hint(), "/pictures/wood.png");
}

TEST(FontListTest, ItemFontIsTheFamilyWithoutStyleAndBoldForBlackCuts)
{
    // Italic, underline and bold are all on here, so a style copied from the base font would be
    // noticed. The point size is what must carry over.
    QFont base("DejaVu Sans", 11);
    base.setItalic(true);
    base.setUnderline(true);
    base.setBold(true);
    struct Case {
        QString family;
        bool bold;
    };
    // " Black" with its leading space and capital B makes a font bold, at the end of the name or
    // in the middle. "Liberation Sans" also proves that the base font's bold is not inherited.
    const Case cases[] = {
        {"Arial Black", true},
        {"Liberation Sans", false},
        {"Blackletter", false},    // no leading space
        {"Arial black", false},    // the match is case-sensitive
        {"Some Black Cut", true},
    };
    for (const Case& c : cases) {
        const QFont font = FontListItemFont(c.family, base);
        // QFont::family() returns the name that was asked for, so these families need not be
        // installed.
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.bold(), c.bold) << qPrintable(c.family);
        EXPECT_FALSE(font.italic());
        EXPECT_FALSE(font.underline());
        EXPECT_FALSE(font.strikeOut());
        EXPECT_EQ(font.pointSize(), 11);
    }
}

TEST(FontListTest, FaceMatchingFallsBackToTheFamilyTheSystemDrawsTheNameWith)
{
    QComboBox list;
    list.addItems({"DejaVu Sans", "Liberation Sans", "Liberation Serif"});
    EXPECT_EQ(FontFamilyIndex(list, "Liberation Serif"), 2);
    EXPECT_EQ(FontFamilyIndex(list, "liberation sans"), 1); // case aside, as the list matches
    // An empty name finds nothing, rather than the row of whatever font the system would
    // substitute.
    EXPECT_EQ(FontFamilyIndex(list, ""), -1);

    // The test fonts include Liberation Sans, which fontconfig draws Arial with.
    const QString arialSubstitute = QFontInfo(QFont("Arial")).family();
    // Checks the precondition first: if the system replaces Arial with another family, the test
    // stops here instead of blaming the matching.
    ASSERT_EQ(arialSubstitute, "Liberation Sans");
    EXPECT_EQ(FontFamilyIndex(list, "Arial"), 1);

    QComboBox withoutSubstitute;
    // The substitute is missing from this list, so the fallback fails too and gives -1, not the
    // first row.
    withoutSubstitute.addItems({"DejaVu Serif"});
    EXPECT_EQ(FontFamilyIndex(withoutSubstitute, "Arial"), -1);
}

TEST(FormDialogsTest, PictureFilterOffersEveryFormatQtCanRead)
{
    const QString filter = PictureOpenFilter();
    // Qt separates the entries of a file dialog filter with two semicolons.
    const QStringList entries = filter.split(";;");
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.first().startsWith("All pictures ("));
    // The formats depend on the image plugins present at run time, so the expected patterns are
    // built from Qt's own list instead of a fixed one.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = "*." + QString::fromLatin1(format).toLower();
        EXPECT_TRUE(entries.first().contains(pattern)) << format.constData();
    }
    // These common formats are named outright, because the loop above would not notice one that Qt
    // itself failed to report.
    for (const char* pattern : {"*.png", "*.jpg", "*.gif", "*.bmp", "*.ico"})
        EXPECT_TRUE(entries.first().contains(pattern)) << pattern;
}
