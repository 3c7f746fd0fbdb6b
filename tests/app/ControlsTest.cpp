// The window's own control kinds: the value box, the colour swatch, the
// picture box's hint, the font list's look and its face matching, the
// open-picture filter and the font dialog's round trip.
#include "app/Controls.h"
#include "app/FormDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// Readable QStrings in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
// The limits a test gives a box in one go. maxLength counts characters, sign included, and holds
// back typing only, so {-20, 20, 2} lets "-1" be typed but not "-15", although -15 is inside the
// range.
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

// Sends the focus-out event straight to the widget, so the box needs neither a shown window nor
// the real focus. The reason travels in the event because the box decides by it whether to clamp.
void LoseFocus(QWidget& widget, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(&widget, &event);
}

// Selecting everything first makes the first key replace the old text instead of adding to it. The
// selection is made in the line edit inside the box, while the keys go to the box itself. Empty
// keys mean "clear the box": Backspace removes the selection.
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

// Value() is worked out from the text at the time of reading and leaves out-of-range numbers
// alone; only text that is no integer falls back to the minimum. SetText is used because it puts
// in text that typing would refuse, such as the four characters of "-360" under a limit of three.
TEST(SpinEditTest, ReadsTextAsIntegerWithMinimumForAnythingElseAndNoClamping)
{
    struct Case {
        const char* name;
        QString text;
        Range range;
        int expected;
    };
    // Where it can, a row has a minimum other than 0, so that a fallback to the minimum can be
    // told from a plain zero. 99999999999 is above 2147483647, the largest 32-bit int, so it
    // counts as unreadable and gives the minimum 5, not the maximum.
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

// SetValue clamps before it writes, unlike SetText: -400 becomes -360 and 999 becomes 360. The
// written "-360" is longer than the limit of three characters, which does not apply here.
TEST(SpinEditTest, WritingClampsAndShowsTheValue)
{
    TSpinEdit box;
    Configure(box, {-360, 360, 3});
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
    // Written before the spy exists, so the counts below start from zero.
    box.SetValue(5);
    QSignalSpy changes(&box, &TSpinEdit::Change);

    box.SetValue(7);
    EXPECT_EQ(changes.count(), 1);
    box.SetValue(7); // same text: nothing changed
    EXPECT_EQ(changes.count(), 1);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.Text(), "8");
    EXPECT_EQ(changes.count(), 2);
    // The first key replaces the selected "8" in a single change; a separate deletion would have
    // made the count 5 instead of 4.
    SelectAllAndType(box, "42");
    EXPECT_EQ(box.Text(), "42");
    EXPECT_EQ(changes.count(), 4); // "4", then "42"
}

TEST(SpinEditTest, TypingTakesOnlyDigitsAndSignsUpToTheLimitButProgramWritesAreNotLimited)
{
    TSpinEdit angle;
    Configure(angle, {-360, 360, 3});
    // Traced: "a" is refused, "-" and "3" go in, "x" is refused, "6" makes "-36", the point is
    // refused, and "0" and "5" would go past three characters.
    SelectAllAndType(angle, "a-3x6.05");
    EXPECT_EQ(angle.Text(), "-36"); // letters and the point refused, then the limit
    angle.SetText("-360");
    EXPECT_EQ(angle.Text(), "-360");
    EXPECT_EQ(angle.Value(), -360);
    // Deleting from a text longer than the limit works; growing it does not.
    QLineEdit* edit = angle.findChild<QLineEdit*>();
    // Puts the cursor at the end with nothing selected, so that the 7 would lengthen the text;
    // over a selection it would replace text instead.
    edit->end(false);
    QTest::keyClick(&angle, Qt::Key_7);
    EXPECT_EQ(angle.Text(), "-360");
    QTest::keyClick(&angle, Qt::Key_Backspace);
    EXPECT_EQ(angle.Text(), "-36");

    TSpinEdit offset;
    Configure(offset, {-20, 20, 2});
    // The sign uses up one of the two characters, so the "5" no longer fits.
    SelectAllAndType(offset, "-15");
    EXPECT_EQ(offset.Text(), "-1");
    SelectAllAndType(offset, "+9");
    EXPECT_EQ(offset.Text(), "+9");
}

// A step reads Value(), adds or takes one, then clamps the result. Empty text reads as the minimum
// 0 and goes up to 1; "999" goes to 1000 and is clamped to 100; "-50" goes to -51 and is clamped
// to 0. Page Up, Page Down and Ctrl with an arrow move an ordinary Qt spin box by ten, so those
// rows hold this box to one.
TEST(SpinEditTest, StepsByOneFromTheValueAsReadAndClamps)
{
    struct Case {
        const char* name;
        QString text;
        Qt::Key key;
        QString expected;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const Case cases[] = {
        {"up", "5", Qt::Key_Up, "6"},
        {"page up steps by one too", "5", Qt::Key_PageUp, "6"},
        {"page down steps by one too", "5", Qt::Key_PageDown, "4"},
        {"control and up steps by one", "5", Qt::Key_Up, "6", Qt::ControlModifier},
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
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.Text(), c.expected) << c.name;
    }
}

// Leaving the box rewrites the text only when it is a number outside the range. "007" reads as 7,
// which is inside, so its zeros stay; empty text and a lone minus are no numbers and stay too,
// though Value() gives the minimum for them.
TEST(SpinEditTest, LosingFocusClampsOnlyANumberOutsideTheRange)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
        int changes;
    };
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
        // Created after SetText, so it counts only what losing the focus does: one change for a
        // clamp, none when the text is kept.
        QSignalSpy changes(&box, &TSpinEdit::Change);
        LoseFocus(box);
        EXPECT_EQ(box.Text(), c.expected) << c.name;
        EXPECT_EQ(changes.count(), c.changes) << c.name;
    }
}

TEST(SpinEditTest, OnlyAMoveToAnotherControlClampsNotTheWindowLosingItsActivation)
{
    // A dialog or a menu taking over the window leaves a half-typed value as
    // it is; the person comes back to it.
    struct Case {
        Qt::FocusReason reason;
        QString expected;
    };
    const Case cases[] = {
        {Qt::TabFocusReason, "100"},
        {Qt::BacktabFocusReason, "100"},
        {Qt::MouseFocusReason, "100"},
        {Qt::ShortcutFocusReason, "100"},
        {Qt::OtherFocusReason, "100"},
        {Qt::ActiveWindowFocusReason, "999"},
        {Qt::PopupFocusReason, "999"},
    };
    for (const Case& c : cases) {
        TSpinEdit box;
        Configure(box, {0, 100, 3});
        box.SetText("999");
        LoseFocus(box, c.reason);
        EXPECT_EQ(box.Text(), c.expected) << c.reason;
    }
}

namespace {
// Turns the mouse wheel over the middle of a widget, delivered as the window
// system delivers it (spontaneous, so the application's focus rules apply).
void TurnWheel(QWidget& over, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The window system sends a wheel turn to the innermost widget under the pointer, which may be
    // a child of the box. When no child covers the middle, the widget itself is the target.
    QWidget* target = over.childAt(over.rect().center());
    target = target ? target : &over;
    const QPointF local = target->mapFrom(&over, over.rect().center());
    // One notch is 120 in Qt's angle units (eighths of a degree, so 15 degrees); a negative count
    // turns the wheel the other way.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify is called directly because sendEvent would clear the spontaneous mark set just above,
    // and Qt gives focus on a wheel turn only for spontaneous events.
    qApp->notify(target, &event);
}
} // namespace

TEST(SpinEditTest, WheelChangesABoxOnlyWhileItHasTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* noise = new TSpinEdit;
    auto* other = new TSpinEdit;
    layout->addWidget(noise);
    layout->addWidget(other);
    Configure(*noise, {0, 255, 3});
    noise->SetText("5");
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so hasFocus below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    QSignalSpy changes(noise, &TSpinEdit::Change);

    TurnWheel(*noise, 1);
    EXPECT_EQ(noise->Text(), "5");
    EXPECT_EQ(changes.count(), 0);
    // The wheel must not pull the focus over either; otherwise the first notch would focus the box
    // and the next one would change it.
    EXPECT_TRUE(other->hasFocus());

    noise->setFocus();
    TurnWheel(*noise, 1);
    EXPECT_EQ(noise->Text(), "6");
    // Ctrl does not speed up the wheel: 6 goes to 5, where ten steps down would have ended at the
    // minimum 0.
    TurnWheel(*noise, -1, Qt::ControlModifier);
    EXPECT_EQ(noise->Text(), "5");
}

TEST(ShapeTest, ReportsMouseDownWithButtonAndPositionOnlyWhileEnabled)
{
    TShape shape;
    // A widget that was never shown has no layout to size it, so it gets its own preferred size
    // before the mouse is aimed at a point in it.
    shape.resize(shape.sizeHint());
    EXPECT_EQ(shape.sizeHint(), QSize(ScaleFrom120(20, &shape), ScaleFrom120(20, &shape)));
    EXPECT_EQ(shape.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy downs(&shape, &TShape::MouseDown);

    QTest::mousePress(&shape, Qt::RightButton, {}, QPoint(3, 4));
    ASSERT_EQ(downs.count(), 1);
    // The signal carries the swatch itself, the button and the position in the swatch's own
    // coordinates, so one slot can serve several swatches and tell the buttons apart.
    EXPECT_EQ(downs[0][0].value<TShape*>(), &shape);
    EXPECT_EQ(downs[0][1].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(downs[0][2].toPoint(), QPoint(3, 4));

    shape.setEnabled(false);
    QTest::mousePress(&shape, Qt::LeftButton, {}, QPoint(3, 4));
    EXPECT_EQ(downs.count(), 1);
}

TEST(KeyboardControlsTest, SwatchAndPictureBoxTakeTheFocusShowItAndClickWithSpaceOrEnter)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shape = new TShape(&window);
    // Pure green reads the same whether red or blue comes first in the number, so the pixel check
    // at the end does not depend on the byte order.
    shape->SetBrushColor(0x00FF00);
    auto* image = new TImage(&window);
    image->setFixedSize(60, 40);
    auto* other = new QLineEdit(&window);
    for (QWidget* child : std::initializer_list<QWidget*>{shape, image, other})
        layout->addWidget(child);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QSignalSpy shapeDowns(shape, &TShape::MouseDown);
    QSignalSpy imageClicks(image, &TImage::Clicked);
    struct Control {
        const char* name;
        QWidget* widget;
        // Gives the running total of clicks, not the clicks since the last call.
        std::function<int()> clicks;
    };
    const Control controls[] = {
        {"swatch", shape,
         [&] {
             // A click made by key has no mouse button of its own and is reported as the left one.
             for (const QList<QVariant>& down : shapeDowns)
                 EXPECT_EQ(down[1].value<Qt::MouseButton>(), Qt::LeftButton);
             return int(shapeDowns.count());
         }},
        {"picture box", image, [&] { return int(imageClicks.count()); }},
    };
    struct Press {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        // Serves twice: added to the expected count as 0 or 1, and compared with whether the event
        // was accepted.
        bool clicks;
    };
    const Press presses[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, false, true},
        {"Return", Qt::Key_Return, Qt::NoModifier, false, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"Space held down", Qt::Key_Space, Qt::NoModifier, true, false},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, false},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, false},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        EXPECT_EQ(control.widget->focusPolicy(), Qt::StrongFocus);
        other->setFocus();
        // Taken while the line edit has the focus, so the picture after setFocus can differ only
        // by what the control draws for the focus.
        const QImage unfocused = control.widget->grab().toImage();
        control.widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control.widget->hasFocus());
        EXPECT_NE(control.widget->grab().toImage(), unfocused); // the focus frame shows

        int expected = control.clicks();
        for (const Press& press : presses) {
            SCOPED_TRACE(press.name);
            // Built by hand so that the auto-repeat flag can be set: a key held down must not
            // click again and again. An ignored key is passed on to the plain parent window, which
            // ignores it too, so the event ends up not accepted.
            QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, QString(), press.autoRepeat);
            QCoreApplication::sendEvent(control.widget, &event);
            expected += press.clicks;
            EXPECT_EQ(control.clicks(), expected);
            // A key the control does not use goes on to the window.
            EXPECT_EQ(event.isAccepted(), press.clicks);
        }
    }
    // Unfocused, the swatch is its colour inside the black frame, as it always was.
    other->setFocus();
    const QImage plain = shape->grab().toImage();
    // Starts at 1 and stops one short on both axes to leave out the one-pixel frame.
    for (int y = 1; y < plain.height() - 1; ++y)
        for (int x = 1; x < plain.width() - 1; ++x)
            ASSERT_EQ(plain.pixelColor(x, y), QColor(0, 255, 0)) << x << "," << y;
}

// The hint is kept whether or not it is displayed; only the tooltip follows the switch, so turning
// the display on again needs no new SetHint.
TEST(ImageTest, HintShowsOnlyWhileHintDisplayIsOn)
{
    TImage image;
    image.SetHint("/pictures/wood.png");
    EXPECT_EQ(image.toolTip(), QString());
    image.SetShowHint(true);
    EXPECT_EQ(image.toolTip(), "/pictures/wood.png");
    image.SetShowHint(false);
    EXPECT_EQ(image.toolTip(), QString());
    EXPECT_EQ(image.Hint(), "/pictures/wood.png");
}

TEST(FontListTest, ItemFontIsTheFamilyWithoutStyleAndBoldForBlackCuts)
{
    // Carries each attribute the list must drop, bold included, so a plain result proves that the
    // style is reset and not merely left alone. Only the size of 11 is to come through.
    QFont base("DejaVu Sans", 11);
    base.setItalic(true);
    base.setUnderline(true);
    base.setBold(true);
    struct Case {
        QString family;
        bool bold;
    };
    const Case cases[] = {
        {"Arial Black", true},
        {"Liberation Sans", false},
        {"Blackletter", false},    // no leading space
        {"Arial black", false},    // the match is case-sensitive
        {"Some Black Cut", true},
    };
    for (const Case& c : cases) {
        const QFont font = FontListItemFont(c.family, base);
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
    EXPECT_EQ(FontFamilyIndex(list, ""), -1);

    // The test fonts include Liberation Sans, which fontconfig draws Arial with.
    const QString arialSubstitute = QFontInfo(QFont("Arial")).family();
    // The next check depends on the fonts installed; stopping here tells a different font setup
    // apart from a fault in the matching.
    ASSERT_EQ(arialSubstitute, "Liberation Sans");
    EXPECT_EQ(FontFamilyIndex(list, "Arial"), 1);

    // Arial's substitute is not in this list, so the fallback fails too and gives -1 instead of
    // some other entry.
    QComboBox withoutSubstitute;
    withoutSubstitute.addItems({"DejaVu Serif"});
    EXPECT_EQ(FontFamilyIndex(withoutSubstitute, "Arial"), -1);
}

// The dialog offers exactly what the picture loader reads.
TEST(FormDialogsTest, PictureFilterOffersTheFormatsThatLoad)
{
    // Qt separates the entries of a file filter with ";;".
    const QStringList entries = PictureOpenFilter().split(";;");
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.first().startsWith("All pictures ("));
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.ico", "*.svg"})
        EXPECT_TRUE(entries.first().contains(pattern)) << pattern;
    // The check looks for a substring, so "*.tif" also rules out "*.tiff".
    for (const char* pattern : {"*.tif", "*.webp", "*.icns", "*.mng", "*.xpm"})
        EXPECT_FALSE(entries.first().contains(pattern)) << pattern;
}

namespace {
// Runs the real font dialog on `initial`; `choose` acts on the open dialog,
// which is then accepted.
std::optional<FontChoice> PickFontAndAccept(const TFont& initial, const std::function<void(QFontDialog&)>& choose)
{
    QWidget parent;
    TQtFormDialogs dialogs(&parent);
    bool answered = false;
    // PickFont does not return until the dialog is closed, so the answer has to be queued
    // beforehand; the timer fires once the dialog's event loop runs. If no dialog of that name is
    // found, answered stays false and the check after PickFont reports it.
    QTimer::singleShot(0, &parent, [&] {
        auto* dialog = parent.findChild<QFontDialog*>("FontDialog");
        if (!dialog)
            return;
        choose(*dialog);
        dialog->accept();
        answered = true;
    });
    std::optional<FontChoice> choice = dialogs.PickFont(initial);
    EXPECT_TRUE(answered);
    return choice;
}

TFont FontOf(const char* face, int size, TFontStyles style)
{
    TFont font;
    font.SetName(QString::fromLatin1(face).toStdU16String());
    font.SetSize(size);
    font.SetStyle(style);
    return font;
}
} // namespace

TEST(FormDialogsTest, FontDialogConfirmedUntouchedGivesBackTheFontItWasOpenedOn)
{
    // URW Bookman has no regular weight: its styles are Light, Light Italic,
    // Demi and Demi Italic. Arial is drawn with its substitute here.
    for (const char* face : {"URW Bookman", "DejaVu Sans", "Liberation Serif", "Arial"}) {
        // Underline and strike-out are separate from the named styles of a family, so they need a
        // row of their own beside bold and italic.
        for (const TFontStyles style : {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsItalic),
                                        TFontStyles(fsBold | fsItalic), TFontStyles(fsUnderline | fsStrikeOut)}) {
            SCOPED_TRACE(std::string(face) + " style " + std::to_string(style));
            const TFont initial = FontOf(face, 33, style);
            const std::optional<FontChoice> choice = PickFontAndAccept(initial, [](QFontDialog&) {});
            ASSERT_TRUE(choice);
            // The name asked for must come back, so Arial stays "Arial" and does not turn into the
            // name of the font it is drawn with.
            EXPECT_EQ(choice->face, QString::fromLatin1(face));
            EXPECT_EQ(choice->size, 33);
            EXPECT_EQ(choice->style, style);
        }
    }
}

TEST(FormDialogsTest, FontDialogStyleReadsBackAsBoldFromDemiBoldUpAndItalicWhenSlanted)
{
    // The system has URW Bookman twice (Type 1 and OpenType), so the dialog
    // lists it with a foundry; the window's font list has the same names.
    const QString bookman = QFontInfo(QFont("URW Bookman")).family();
    ASSERT_TRUE(bookman.startsWith("URW Bookman"));
    struct Case {
        QString family;
        const char* style;
        TFontStyles expected;
    };
    const Case cases[] = {
        {bookman, "Light", 0},
        {bookman, "Light Italic", fsItalic},
        {bookman, "Demi", fsBold}, // weight 600, the family's bold
        {bookman, "Demi Italic", fsBold | fsItalic},
        {"DejaVu Sans", "Book", 0},
        {"DejaVu Sans", "Bold", fsBold},
        {"Liberation Serif", "Italic", fsItalic},
        {"Liberation Serif", "Bold Italic", fsBold | fsItalic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString() + " " + c.style);
        // Without this style the font database would hand back some other font, and the row would
        // test the wrong one.
        ASSERT_TRUE(QFontDatabase::styles(c.family).contains(c.style));
        // Differs from each row in face, size and underline, so a dialog that returned its
        // starting font would fail.
        const TFont initial = FontOf("Liberation Sans", 20, 0);
        const std::optional<FontChoice> choice = PickFontAndAccept(initial, [&](QFontDialog& dialog) {
            QFont font = QFontDatabase::font(c.family, c.style, 24);
            font.setUnderline(true);
            dialog.setCurrentFont(font);
        });
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->face, c.family);
        EXPECT_EQ(choice->size, 24);
        EXPECT_EQ(choice->style, c.expected | fsUnderline);
    }
}
