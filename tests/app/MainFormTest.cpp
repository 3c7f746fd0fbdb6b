// The main window: what it shows after start-up, how each control reaches
// the art label (one rebuild per change), the group switches and parked
// colours, the dialogs' results and failures, Escape, the web label and
// resizing. Dialogs are answered by a fake; no modal loop runs.
#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "app/MainFormGuards.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "app/ProjectFile.h"
#include "app/TextLayoutControls.h"
#include "document/ProjectDesign.h"
#include "document/TextLines.h"
#include "engine/ArtLabel.h"
#include "engine/ArtStrokeGlowParams.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "support/FontFixture.h"
#include "support/MainWindowFixture.h"

#include <QLineEdit>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>

// Readable QStrings in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
// Answers each dialog from what a test has put in the fields, and records what the window asked
// for. An unset answer is an empty optional, the same as a person cancelling. Colour and font
// answers stay in force for later calls until a test changes them, while picture answers are used
// up one by one.
class FakeDialogs : public IFormDialogs {
public:
    std::optional<TColor> PickColor(TColor initial) override
    {
        // Recorded before the answer is given, so a cancelled dialog counts as well: the size of
        // this list tells how often the colour dialog was opened.
        colorSeeds.push_back(initial);
        return colorAnswer;
    }
    std::optional<FontChoice> PickFont(const TFont& initial) override
    {
        // The values are copied out of the font at once, because the reference is only sure to
        // hold for the length of the call.
        fontSeedFace = QString::fromStdU16String(initial.Name());
        fontSeedSize = initial.Size();
        ++fontCalls;
        return fontAnswer;
    }
    std::optional<QString> OpenPicture() override
    {
        // Calling front on an empty deque is undefined, so an empty queue is answered as a cancel.
        // A test that wants a cancelled picture dialog simply queues nothing.
        if (pictureAnswers.empty())
            return std::nullopt;
        const QString answer = pictureAnswers.front();
        pictureAnswers.pop_front();
        return answer;
    }
    // The project dialogs and the save dialog always cancel here. Tests that need a project on
    // disk call SaveProject and LoadProject with a path instead.
    std::optional<QString> OpenProject() override { return std::nullopt; }
    std::optional<QString> SaveProject() override { return std::nullopt; }
    std::optional<ImageTarget> SavePicture(const QString&) override { return std::nullopt; }
    // Messages are collected instead of shown, so a failure neither blocks the test nor gets lost.
    void ShowError(const QString& message) override { errors << message; }

    std::optional<TColor> colorAnswer;
    std::vector<TColor> colorSeeds;
    std::optional<FontChoice> fontAnswer;
    QString fontSeedFace;
    int fontSeedSize = 0;
    int fontCalls = 0;
    std::deque<QString> pictureAnswers;
    QStringList errors;
};

// Gives each test its own window, its own fake and its own temporary folder, so neither settings
// nor files carry over from one test to the next. The fixture only borrows the fake through a
// plain pointer and never deletes it.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is built but not shown, which leaves a test free to look at it before the
        // first rendering. Tests that count rebuilds or measure geometry call ShowAndPaint first.
        form = std::make_unique<TMainForm>();
        dialogs = InstallDialogs<FakeDialogs>(*form);
    }

    // The label renders for the first time when it is first painted.
    void ShowAndPaint() { ASSERT_TRUE(ShowExposed(*form)); }

    // The count runs on for the whole life of the label. Tests therefore note it before a change
    // and compare the difference, not the absolute number.
    int Rebuilds() const { return form->ArtLabel()->RebuildCount(); }
    TArtLabel& Label() { return *form->ArtLabel(); }
    TArtEffect& Effect() { return form->ArtLabel()->Effect().FontEffect(); }

    // A picture file in the test's own folder.
    QString WritePicture(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        // A failed save is noted with EXPECT because the ASSERT macros return without a value,
        // which a function that returns a QString cannot do.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    void PickTexture(const QString& path)
    {
        // The answer has to be queued before the click, since ImageClick asks for it straight away
        // and would otherwise be told that the person cancelled.
        dialogs->pictureAnswers.push_back(path);
        form->ImageClick();
    }

    std::unique_ptr<TMainForm> form;
    FakeDialogs* dialogs = nullptr;
    QTemporaryDir folder;
};

// The widgets named in `names`, each at its first stop in the order Tab
// walks the window from the text box.
QStringList TabOrderOf(TMainForm& form, const QStringList& names)
{
    // Only the named widgets are collected, so a test can pin the relative order of a few controls
    // without listing all those between them.
    QStringList chain;
    QWidget* widget = form.TextEdit;
    // The focus chain is a ring, so coming back to the text box means the whole window has been
    // walked. The test stands at the end of the loop because the walk starts on the very widget
    // that stops it.
    do {
        // The second condition keeps the first stop alone, so a name met again later in the ring
        // cannot appear twice.
        if (names.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form.TextEdit);
    return chain;
}
} // namespace

TEST_F(MainFormTest, StartUpShowsTheTitleFontAndModelValuesWithoutRendering)
{
    EXPECT_EQ(form->objectName(), "MainForm");
    // The project's name with Qt's modified mark; the application's name
    // follows it in the title bar.
    EXPECT_EQ(form->windowTitle(), "Untitled[*]");
    EXPECT_FALSE(form->Updating());
    // Filling the controls at start-up must not render anything; the first rebuild waits for the
    // first paint.
    EXPECT_EQ(Rebuilds(), 0);

    EXPECT_EQ(form->TextEdit->text(), "Lettrivex");
    // The list can only show an installed family, so it may differ from Arial, while the label's
    // own font still carries the name Arial further down.
    EXPECT_EQ(form->FontCombox->currentText(), ExpectedFaceForArial());
    EXPECT_EQ(form->FontCombox->count(), QFontDatabase::families().size());

    struct BoxValue {
        TSpinEdit* box;
        int value;
    };
    for (const BoxValue& row : {BoxValue{form->SizeSpinEdit, 33}, {form->ShadowBlurSpinEdit, 80},
                                {form->ShadowAlphaSpinEdit, 70}, {form->OffsetXSpinEdit, 2},
                                {form->OffsetYSpinEdit, 2}, {form->BlurSpinEdit, 0}, {form->AlphaSpinEdit, 100},
                                {form->AngleSpinEdit, 0}, {form->NoiseSpinEdit, 0}, {form->SpraySpinEdit, 0}})
        EXPECT_EQ(row.box->Text(), QString::number(row.value)) << qPrintable(row.box->objectName());

    for (QCheckBox* box : {form->BoldCheckBox, form->ItalicCheckBox, form->UnderlineCheckBox,
                           form->StrikeOutCheckBox, form->TransparentCheckBox, form->ShadowCheckBox,
                           form->GradualCheckBox, form->TextureCheckBox, form->OutlineCheckBox,
                           form->HorzMirrorCheckBox, form->VertMirrorCheckBox})
        EXPECT_FALSE(box->isChecked()) << qPrintable(box->objectName());

    // A swatch whose group is switched off shows the button face and keeps its real colour in Tag.
    // The shadow swatch, for example, shows clBtnFace and holds 0x333333, while the text swatch is
    // live, shows black itself and has nothing parked.
    struct Swatch {
        TShape* shape;
        TColor shows;
        int tag;
    };
    for (const Swatch& row : {Swatch{form->TextColorShape, clBlack, 0}, {form->BackgroundColorShape, clWhite, 0},
                              {form->ShadowColorShape, clBtnFace, 0x333333},
                              {form->StartColorShape, clBtnFace, 0xFFFFFF}, {form->EndColorShape, clBtnFace, 0}}) {
        EXPECT_EQ(row.shape->BrushColor(), row.shows) << qPrintable(row.shape->objectName());
        EXPECT_EQ(row.shape->Tag(), row.tag) << qPrintable(row.shape->objectName());
    }

    EXPECT_EQ(form->GradualComboBox->currentText(), "Left to Right");
    EXPECT_EQ(form->TextureComboBox->currentText(), "Tile");

    for (QGroupBox* group : {form->ShadowGroupBox, form->GradualGroupBox, form->TextureGroupBox})
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(child->isEnabled()) << qPrintable(child->objectName());
    // The switches are siblings of their groups, not children, so disabling what a group holds
    // leaves its switch usable. Otherwise nobody could turn the group on again.
    for (QCheckBox* groupSwitch : {form->ShadowCheckBox, form->GradualCheckBox, form->TextureCheckBox})
        EXPECT_TRUE(groupSwitch->isEnabled());
    EXPECT_TRUE(form->Image->Picture().Empty());
    EXPECT_FALSE(form->Image->ShowHint());
    EXPECT_EQ(form->Image->Hint(), QString());

    // The label: the title, Arial 33 in black, centred both ways, on white.
    EXPECT_EQ(Label().Caption(), u"Lettrivex");
    EXPECT_EQ(Label().Font().Name(), u"Arial");
    EXPECT_EQ(Label().Font().Size(), 33);
    EXPECT_EQ(Label().Font().Style(), 0);
    EXPECT_EQ(Label().Font().Color(), clBlack);
    EXPECT_EQ(Label().Font().Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(Label().Effect().BackColor(), clWhite);
    EXPECT_EQ(Label().Effect().Layout(), tlCenter);
    EXPECT_EQ(Label().Effect().Alignment(), taCenter);
    EXPECT_FALSE(Label().Effect().Transparent());
}

TEST_F(MainFormTest, ComponentsCarryTheirNamesAndTheSwitchesLieOverTheirGroups)
{
    // Each name must be found exactly once below the window, so both a missing control and a
    // second one with the same name fail the test.
    const char* names[] = {
        "WebLabel", "TextGroupBox", "FontGroupBox", "ColorGroupBox", "PreviewGroupBox", "LoadButton", "SaveButton",
        "SaveasButton", "CloseButton", "TextEdit", "FontLabel", "FontCombox", "FontButton", "BoldCheckBox",
        "ItalicCheckBox", "StrikeOutCheckBox", "UnderlineCheckBox", "VertMirrorCheckBox", "HorzMirrorCheckBox",
        "OutlineCheckBox", "SizeLabel", "SizeSpinEdit", "AngleLabel", "AngleSpinEdit", "BlurLabel", "BlurSpinEdit",
        "NoiseLabel", "NoiseSpinEdit", "AlphaLabel", "AlphaSpinEdit", "SprayLabel", "SpraySpinEdit",
        "TextureCheckBox", "TextureGroupBox", "ImageLabel", "ImagePanel", "Image", "StyleLabel", "TextureComboBox",
        "TextColorLabel", "TextColorShape", "BackgroundColorLabel", "BackgroundColorShape", "TransparentCheckBox",
        "GradualCheckBox", "GradualGroupBox", "StartColorLabel", "StartColorShape", "EndColorLabel",
        "EndColorShape", "LayoutLabel", "GradualComboBox", "ShadowCheckBox", "ShadowGroupBox", "ShadowColorLabel",
        "ShadowColorShape", "ShadowBlurLabel", "ShadowBlurSpinEdit", "ShadowAlphaLabel", "ShadowAlphaSpinEdit",
        "OffsetXLabel", "OffsetXSpinEdit", "OffsetYLabel", "OffsetYSpinEdit", "MainPanel",
    };
    for (const char* name : names)
        EXPECT_EQ(form->findChildren<QWidget*>(name).size(), 1) << name;

    struct Placement {
        QWidget* child;
        QWidget* parent;
    };
    for (const Placement& row : {Placement{form->TextureCheckBox, form->FontGroupBox},
                                 {form->TextureGroupBox, form->FontGroupBox},
                                 {form->GradualCheckBox, form->ColorGroupBox},
                                 {form->GradualGroupBox, form->ColorGroupBox},
                                 {form->ShadowCheckBox, form->ColorGroupBox},
                                 {form->ShadowGroupBox, form->ColorGroupBox},
                                 {form->Image, form->ImagePanel},
                                 {form->TextEdit, form->TextGroupBox},
                                 {form->MainPanel, form->PreviewGroupBox}})
        EXPECT_EQ(row.child->parentWidget(), row.parent) << qPrintable(row.child->objectName());

    // Positions are compared only after the window has been shown, because the layouts have then
    // placed everything.
    ShowAndPaint();
    // Each switch lies in front of its group, across the group's top edge.
    struct Switch {
        QCheckBox* box;
        QGroupBox* group;
    };
    for (const Switch& row : {Switch{form->TextureCheckBox, form->TextureGroupBox},
                              {form->GradualCheckBox, form->GradualGroupBox},
                              {form->ShadowCheckBox, form->ShadowGroupBox}}) {
        // Qt paints siblings in the order of their parent's child list, later ones on top. A
        // higher index than the group's therefore means that the switch is drawn over the frame
        // and gets the mouse clicks there.
        const QObjectList siblings = row.box->parent()->children();
        EXPECT_GT(siblings.indexOf(row.box), siblings.indexOf(row.group)) << qPrintable(row.box->objectName());
        // Together with the next check this puts the edge of the frame between the top and the
        // bottom of the box: with the group at 20, a box from 12 to 28 passes and one from 22 to
        // 38 does not.
        EXPECT_LT(row.box->geometry().top(), row.group->geometry().top());
        EXPECT_GT(row.box->geometry().bottom(), row.group->geometry().top());
        EXPECT_GT(row.box->geometry().left(), row.group->geometry().left());
    }

    // The label fills the panel inside its 1-pixel bevel.
    EXPECT_EQ(Label().parentWidget(), form->MainPanel);
    EXPECT_EQ(Label().geometry(), QRect(1, 1, form->MainPanel->width() - 2, form->MainPanel->height() - 2));
}

namespace {
// A control, or a part of the window that holds several (a group box with
// the switch across its top edge, a row, a column, a grid), where it lies.
struct PageBlock {
    // In the window's coordinates, so blocks from different parents can be compared. A block that
    // holds no tab stop keeps the default, invalid rectangle.
    QRect rect;
    QWidget* control = nullptr;   // a control, or
    std::vector<PageBlock> parts; // the parts it holds
};

bool IsTabStop(const QWidget* widget)
{
    // A value box's text field passes its focus on to the box.
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// Declared ahead because the two overloads call each other: a layout asks about its widgets, and a
// widget asks about its layout.
PageBlock BlockOf(QWidget& widget, const QWidget& window);

PageBlock BlockOf(const QLayout& layout, const QWidget& window)
{
    PageBlock block;
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        // Nested layouts and widgets are followed down. An item that is neither, such as a spacer,
        // gives an empty block.
        PageBlock part = item->layout()   ? BlockOf(*item->layout(), window)
                         : item->widget() ? BlockOf(*item->widget(), window)
                                          : PageBlock{};
        // Blocks without a tab stop, such as labels and hidden widgets, are dropped here. They
        // must not stretch the rectangle of their container or take a place in a row.
        if (part.rect.isValid()) {
            // The rectangle starts out null, and uniting a null rectangle with another yields the
            // other one, so the first part needs no special case.
            block.rect |= part.rect;
            block.parts.push_back(std::move(part));
        }
    }
    return block;
}

PageBlock BlockOf(QWidget& widget, const QWidget& window)
{
    // Asks whether the widget would show if the window did, so controls on a page that is turned
    // away are left out of the reading order.
    if (!widget.isVisibleTo(&window))
        return {};
    // The descent ends at the first tab stop, so the inner parts of a compound control, such as
    // the text field of a value box, are not listed next to it.
    if (IsTabStop(&widget))
        return {QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()), &widget, {}};
    // A page that scrolls: the controls it holds.
    if (auto* scroller = qobject_cast<QScrollArea*>(&widget))
        return BlockOf(*scroller->widget(), window);
    // A widget that takes no focus and has no layout, a label for instance, ends as an empty block
    // and is thrown away by the caller.
    PageBlock block = widget.layout() ? BlockOf(*widget.layout(), window) : PageBlock{};
    if (qobject_cast<QGroupBox*>(&widget)) {
        // A check box lying across the group's top edge switches the group.
        const QRect edge = widget.geometry();
        // The search covers the siblings because the switch belongs to the group's parent. That
        // also puts both geometries in the same coordinates, so they can be compared without
        // mapping.
        for (QCheckBox* sibling : widget.parentWidget()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
            const QRect place = sibling->geometry();
            if (place.top() < edge.top() && place.bottom() > edge.top() && place.left() > edge.left()
                && place.left() < edge.right()) {
                PageBlock groupSwitch = BlockOf(*sibling, window);
                // The group's rectangle grows to take in the switch. Its top is then the top of
                // the switch, which makes the pair one block that is sorted into its row as a
                // whole, the switch first.
                block.rect |= groupSwitch.rect;
                block.parts.push_back(std::move(groupSwitch));
            }
        }
    }
    return block;
}

// The controls of a block sorted by where they are, row by row: parts that
// overlap the first one of a row vertically share its row, and a row goes
// left to right; a part that holds several is read whole, where it stands.
void Read(PageBlock block, QList<QWidget*>& order)
{
    if (block.control) {
        order << block.control;
        return;
    }
    std::vector<PageBlock>& parts = block.parts;
    // Sorting by the top edge first means that a row is a run of neighbours in the vector. Stable
    // sorting keeps parts at equal height in the order in which the layout gave them.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const PageBlock& a, const PageBlock& b) { return a.rect.top() < b.rect.top(); });
    for (auto row = parts.begin(); row != parts.end();) {
        // The row's depth comes from its first, topmost part alone. With parts at tops 10, 14 and
        // 40 and the first ending at 30, the first two share a row and the third opens the next; a
        // taller second part would not pull the third in.
        const int rowBottom = row->rect.bottom();
        // The search starts with the row's own first part. The top of a valid rectangle is never
        // below its bottom, so the range holds at least that part and the outer loop moves on.
        const auto end = std::find_if(row, parts.end(), [&](const PageBlock& p) { return p.rect.top() > rowBottom; });
        std::stable_sort(row, end,
                         [](const PageBlock& a, const PageBlock& b) { return a.rect.left() < b.rect.left(); });
        // Parts are moved out because each is read once. The vector itself does not change its
        // size, so the iterators to the row's end stay good during the recursion.
        for (auto part = row; part != end; ++part)
            Read(std::move(*part), order);
        row = end;
    }
}

// Joins the names into one string, so a wrong order shows up in the failure message as two lines
// that can be read against each other, not as two lists of pointers.
std::string Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << widget->objectName();
    return names.join(u' ').toStdString();
}
} // namespace

TEST_F(MainFormTest, TabWalksEveryControlTopToBottomAndLeftToRight)
{
    ShowAndPaint();
    QList<QWidget*> reading;
    Read(BlockOf(*form, *form), reading);
    // A kind of control that IsTabStop wrongly rejected would be absent from both lists below, and
    // they would still agree. These four, taken from different parts of the window, show that the
    // reading has really reached them.
    for (QWidget* control : {static_cast<QWidget*>(form->TextColorShape), static_cast<QWidget*>(form->Image),
                             static_cast<QWidget*>(form->StrokeColorShape), static_cast<QWidget*>(form->CloseButton)})
        EXPECT_TRUE(reading.contains(control)) << control->objectName().toStdString();

    // The whole chain, disabled controls included.
    QList<QWidget*> chain;
    QWidget* widget = form->TextEdit;
    do {
        // The same two conditions as in BlockOf, so both lists draw on the same set of controls
        // and only their order can differ.
        if (IsTabStop(widget) && widget->isVisibleTo(form.get()))
            chain << widget;
        widget = widget->nextInFocusChain();
    } while (widget != form->TextEdit);
    EXPECT_EQ(Names(chain), Names(reading));

    // Tab itself, as a person starts: it passes over what is switched off.
    form->activateWindow();
    // Without an active window the application has no focus widget, and the key clicks below would
    // have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->TextEdit->setFocus();
    QList<QWidget*> walked{form->TextEdit};
    // The limit ends the walk if Tab gets caught between some controls and never returns to the
    // text box. The comparison at the end then fails, where an open loop would hang.
    for (int step = 0; step < 200; ++step) {
        // Each press goes to whatever has the focus at that moment, so a control that swallows Tab
        // is noticed as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == form->TextEdit)
            break;
        walked << QApplication::focusWidget();
    }
    QList<QWidget*> enabled;
    for (QWidget* control : reading)
        if (control->isEnabled())
            enabled << control;
    EXPECT_EQ(Names(walked), Names(enabled));
}

TEST_F(MainFormTest, EachUserChangeRebuildsTheLabelExactlyOnce)
{
    ShowAndPaint();
    // The change is made as a person would make it, and applied then reads the model, not the
    // control, so a control that changes its look without reaching the label fails.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> applied;
    };
    // The rows run one after another on the same window and build on each other. The gradient list
    // is disabled until the gradient switch has been clicked, so the style row has to follow that
    // one, and Blur ends at 1 because it starts at 0.
    const Case cases[] = {
        {"Bold", [&] { QTest::mouseClick(form->BoldCheckBox, Qt::LeftButton); },
         [&] { return (Label().Font().Style() & fsBold) != 0; }},
        {"Outline", [&] { form->OutlineCheckBox->click(); }, [&] { return Effect().Outline(); }},
        {"Blur up", [&] { QTest::keyClick(form->BlurSpinEdit, Qt::Key_Up); }, [&] { return Effect().Blur() == 1; }},
        {"Shadow switch", [&] { form->ShadowCheckBox->click(); }, [&] { return Effect().Shadow().Enabled(); }},
        {"Gradient switch", [&] { form->GradualCheckBox->click(); }, [&] { return Effect().Gradual().Enabled(); }},
        {"Gradient style", [&] { QTest::keyClick(form->GradualComboBox, Qt::Key_Down); },
         [&] { return Effect().Gradual().Style() == gsRightToLeft; }},
        {"Transparent", [&] { form->TransparentCheckBox->click(); },
         [&] { return Label().Effect().Transparent(); }},
    };
    for (const Case& c : cases) {
        const int before = Rebuilds();
        c.change();
        // Exactly one more: none would mean that the change never arrived, and two that one change
        // was transferred twice.
        EXPECT_EQ(Rebuilds(), before + 1) << c.name;
        EXPECT_TRUE(c.applied()) << c.name;
        EXPECT_FALSE(form->Updating()) << c.name;
    }
}

TEST_F(MainFormTest, TypingInTheTextBoxRebuildsOnEveryKeystroke)
{
    ShowAndPaint();
    form->TextEdit->setFocus();
    // Puts the cursor behind the title without selecting it, so the typed letters are added and do
    // not replace it.
    form->TextEdit->end(false);
    const int before = Rebuilds();
    QTest::keyClicks(form->TextEdit, "ab");
    EXPECT_EQ(Rebuilds(), before + 2);
    EXPECT_EQ(Label().Caption(), u"Lettrivexab");

    form->TextEdit->selectAll();
    // Deleting the selection leaves an empty caption, which the label has to accept; no default
    // text comes back in its place.
    QTest::keyClick(form->TextEdit, Qt::Key_Delete);
    EXPECT_EQ(Label().Caption(), u"");
}

// Every kind of line break is one line of the text, in the box, the preview
// and the project, whether typed, pasted or set; a break an older project
// held inside its one-line text stays the space it always was.
TEST_F(MainFormTest, ALineBreakInTheTextIsALineInTheBoxThePreviewAndTheProject)
{
    ShowAndPaint();
    // In each row, text is what goes in and lines is what the box then holds. CR LF counts as one
    // break, but LF CR is two, because only the first pair is a unit. The form feed row is written
    // as two literals because a hex escape runs on through every hex digit, and the F and a of
    // Fair would be taken into it.
    const struct {
        const char* name;
        QString text;
        QString lines;
    } cases[] = {
        {"LF", "Summer\nFair", "Summer\nFair"},
        {"CR", "Summer\rFair", "Summer\nFair"},
        {"CR LF", "Summer\r\nFair", "Summer\nFair"},
        {"LF CR", "Summer\n\rFair", "Summer\n\nFair"},
        {"line separator", QString::fromUtf16(u"Summer\u2028Fair"), "Summer\nFair"},
        {"paragraph separator", QString::fromUtf16(u"Summer\u2029Fair"), "Summer\nFair"},
        {"next line", QString::fromUtf16(u"Summer\u0085Fair"), "Summer\nFair"},
        {"vertical tab and form feed", "Summer\x0b\x0c" "Fair", "Summer\n\nFair"},
        {"at both ends", "\r\nSummer Fair\n", "\nSummer Fair\n"},
        {"no break", "Summer\tFair", "Summer\tFair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pasted: the box holds what it shows, and the preview draws it.
        form->TextEdit->clear();
        form->TextEdit->setFocus();
        // Goes through the real clipboard and the paste key, so the box's own handling of pasted
        // text is tested and not only setText.
        QGuiApplication::clipboard()->setText(c.text);
        QTest::keyClick(form->TextEdit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->TextEdit->text(), c.lines);
        // The cursor is measured in the converted text. For the row with breaks at both ends, 14
        // pasted characters become 13, and the cursor has to stand at 13.
        EXPECT_EQ(form->TextEdit->cursorPosition(), c.lines.size());
        EXPECT_EQ(Label().Caption(), c.lines.toStdU16String());

        // Set by the program, as a project load does.
        form->TextEdit->setText(c.text);
        EXPECT_EQ(Label().Caption(), c.lines.toStdU16String());
        const QString saved = folder.filePath("saved.art");
        form->SaveProject(saved);
        // Read back from the file and not from the window, to show that the breaks themselves are
        // stored. The same file name is written again for each row.
        EXPECT_EQ(ReadProjectDesign(TIniFile(FromQString(saved)), TDesign{}, kWindowScaleMax).Text, c.lines);
        // What a version without lines reads.
        EXPECT_EQ(ReadProjectFile(saved).text, TextOnOneLine(c.lines));
    }

    // A project file holds a lone CR inside its one-line value as it is.
    const QString project = folder.filePath("cr.art");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as plain bytes, so the CR reaches the file unchanged. Read from a one-line value it
    // becomes a space, whereas the same character pasted into the box starts a new line.
    file.write("[text]\nText=Summer\rFair\n");
    // The file has to be closed before it is loaded, since written data may still sit in the
    // buffer of the open file.
    file.close();
    form->LoadProject(project);
    EXPECT_EQ(form->TextEdit->text(), "Summer Fair");
    EXPECT_EQ(Label().Caption(), u"Summer Fair");
}

// The Path and Warp pages, alignment and spacing beside the text, and the
// Image group's switches: a person's choice reaches the preview at once, is
// saved, and comes back into the controls with the project.
TEST_F(MainFormTest, LinesPathAndWarpControlsDrawThePreviewAndComeBackWithTheProject)
{
    ShowAndPaint();
    TTextLayoutControls& controls = form->TextLayout();
    ASSERT_TRUE(form->EffectPanel().Page("Path"));
    ASSERT_TRUE(form->EffectPanel().Page("Warp"));
    EXPECT_FALSE(controls.PathRadiusSpinEdit->isEnabled()); // straight: no radius
    form->TextEdit->setText("LETTRIVEX BAKERY\nEST. 2027");
    controls.PathShapeComboBox->setCurrentIndex(1);
    // Qt sends activated only for a choice made by a person; setCurrentIndex alone does not. The
    // test sends it by hand to stand for that choice, here and at the other lists of this group.
    emit controls.PathShapeComboBox->activated(1);
    EXPECT_TRUE(controls.PathRadiusSpinEdit->isEnabled());
    // The radius belongs to the arc and the wave length does not, so choosing a path shape enables
    // just the boxes that have a meaning for it.
    EXPECT_FALSE(controls.WaveLengthSpinEdit->isEnabled());
    EXPECT_EQ(Effect().TextShape().Path, TTextPathKind::Arc);
    controls.PathSideComboBox->setCurrentIndex(2);
    emit controls.PathSideComboBox->activated(2);
    controls.PathRadiusSpinEdit->SetValue(120);
    controls.WarpComboBox->setCurrentIndex(4);
    emit controls.WarpComboBox->activated(4);
    controls.WarpAmountSpinEdit->SetValue(-40);
    // The alignment is chosen while the arc is on. It must still reach the model and the saved
    // file, although the list turns out to be disabled once the project is loaded into the second
    // window.
    controls.AlignComboBox->setCurrentIndex(3);
    emit controls.AlignComboBox->activated(3);
    controls.LineSpacingSpinEdit->SetValue(140);
    EXPECT_FALSE(controls.WrapCheckBox->isEnabled()); // the preview's size: nothing to fit into
    // The other size mode gives the text something to fit into, so the wrap switch becomes usable.
    // Here the change of index is enough, with no activated signal.
    form->ImagePart().SizeModeComboBox->setCurrentIndex(2);
    EXPECT_TRUE(controls.WrapCheckBox->isEnabled());
    controls.WrapCheckBox->setChecked(true);
    // One reading after all the changes, so a later control that reset an earlier one would be
    // caught.
    const TArtTextShape shape = Effect().TextShape();
    EXPECT_EQ(shape.PathSide, TTextPathSide::OverAndUnder);
    EXPECT_EQ(shape.PathRadius, 120);
    EXPECT_EQ(shape.Warp, TTextWarpKind::Perspective);
    EXPECT_EQ(shape.WarpAmount, -40);
    EXPECT_EQ(shape.Align, TTextAlign::Justify);
    EXPECT_EQ(shape.LineSpacing, 140);

    const QString saved = folder.filePath("badge.art");
    form->SaveProject(saved);
    // A second, fresh window loads the project. In the first one, leftover control values could
    // pass for loaded ones.
    TMainForm other;
    other.LoadProject(saved).RequireComplete();
    TTextLayoutControls& loaded = other.TextLayout();
    EXPECT_EQ(other.TextEdit->text(), "LETTRIVEX BAKERY\nEST. 2027");
    EXPECT_EQ(loaded.PathShapeComboBox->currentIndex(), 1);
    EXPECT_EQ(loaded.PathSideComboBox->currentIndex(), 2);
    EXPECT_EQ(loaded.PathRadiusSpinEdit->Value(), 120);
    EXPECT_EQ(loaded.WarpComboBox->currentIndex(), 4);
    EXPECT_EQ(loaded.WarpAmountSpinEdit->Value(), -40);
    EXPECT_EQ(loaded.AlignComboBox->currentIndex(), 3);
    EXPECT_EQ(loaded.LineSpacingSpinEdit->Value(), 140);
    EXPECT_TRUE(loaded.WrapCheckBox->isChecked());
    EXPECT_TRUE(loaded.PathRadiusSpinEdit->isEnabled());
    EXPECT_FALSE(loaded.AlignComboBox->isEnabled()); // an arc centres its lines
}

TEST_F(MainFormTest, EnterStartsALineAndTheBoxGrowsToFourLinesThenScrolls)
{
    ShowAndPaint();
    form->TextEdit->setFocus();
    // With the title selected, the first typed letter replaces it, so the text begins with Grand.
    form->TextEdit->selectAll();
    QTest::keyClicks(form->TextEdit, "Grand");
    const int oneLine = form->TextEdit->height();
    QTest::keyClick(form->TextEdit, Qt::Key_Return);
    QTest::keyClicks(form->TextEdit, "Opening");
    EXPECT_EQ(Label().Caption(), u"Grand\nOpening");
    // The difference from the one-line height is the height of one added line. Four lines must
    // then measure the first height plus three of these steps: at 30 and 48 pixels, 30 + 3 * 18 =
    // 84, even though six lines are typed.
    const int twoLines = form->TextEdit->height();
    EXPECT_GT(twoLines, oneLine);
    for (const char* line : {"Weekend", "Sale", "Today", "Only"}) {
        QTest::keyClick(form->TextEdit, Qt::Key_Return);
        QTest::keyClicks(form->TextEdit, line);
    }
    EXPECT_EQ(form->TextEdit->text(), "Grand\nOpening\nWeekend\nSale\nToday\nOnly");
    // Four lines show; the rest scroll.
    EXPECT_EQ(form->TextEdit->height(), oneLine + 3 * (twoLines - oneLine));
    // Tab still goes on to the next control.
    QTest::keyClick(form->TextEdit, Qt::Key_Tab);
    EXPECT_FALSE(form->TextEdit->hasFocus());
    EXPECT_EQ(form->TextEdit->text(), "Grand\nOpening\nWeekend\nSale\nToday\nOnly");
}

TEST_F(MainFormTest, ValueBoxWithoutANumberTransfersItsMinimum)
{
    ShowAndPaint();
    // The key must find the whole number selected in the inner text field, so that one Backspace
    // empties it.
    form->SizeSpinEdit->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(form->SizeSpinEdit, Qt::Key_Backspace);
    EXPECT_EQ(form->SizeSpinEdit->Text(), "");
    // The box stays blank for the person typing, while the label gets the smallest size in its
    // place, so rendering never depends on a half-typed entry.
    EXPECT_EQ(Label().Font().Size(), 1);

    form->AngleSpinEdit->findChild<QLineEdit*>()->selectAll();
    // A lone minus sign is the usual first step towards a negative angle. It is not yet a number,
    // so the minimum, -360, is transferred.
    QTest::keyClicks(form->AngleSpinEdit, "-");
    EXPECT_EQ(Effect().Angle(), -360);
}

TEST_F(MainFormTest, OutOfRangeValueTransfersAsTypedThenClampsOnFocusLoss)
{
    ShowAndPaint();
    form->NoiseSpinEdit->findChild<QLineEdit*>()->selectAll();
    // Typing does not clamp the value, so 999 goes to the model as it stands. As 999 is 3 * 256 +
    // 231, a byte keeps 231.
    QTest::keyClicks(form->NoiseSpinEdit, "999");
    // Noise is a byte in the model: it keeps the low 8 bits of what it gets.
    EXPECT_EQ(Effect().Noise(), static_cast<std::uint8_t>(999));

    const int before = Rebuilds();
    // The event is made by hand and delivered at once by sendEvent, so the test needs neither an
    // active window nor a second control to move to.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(form->NoiseSpinEdit, &focusOut);
    EXPECT_EQ(form->NoiseSpinEdit->Text(), "255");
    EXPECT_EQ(Effect().Noise(), 255);
    // The clamped number is transferred like any other change, so leaving the box costs one
    // rebuild and brings model and box back together.
    EXPECT_EQ(Rebuilds(), before + 1);
}

TEST_F(MainFormTest, GroupSwitchParksAndRestoresItsSwatchColours)
{
    ShowAndPaint();
    // Switching on moves the parked colour from Tag to the brush, and the model gets it from
    // there.
    form->ShadowCheckBox->click();
    EXPECT_EQ(form->ShadowColorShape->BrushColor(), 0x333333);
    EXPECT_TRUE(form->ShadowBlurSpinEdit->isEnabled());
    EXPECT_EQ(Effect().Shadow().Color(), 0x333333);

    dialogs->colorAnswer = 0x0000FF;
    QTest::mousePress(form->ShadowColorShape, Qt::LeftButton);
    // Has to be an ASSERT, because the next line reads the first element and would go out of
    // bounds if no dialog had been opened.
    ASSERT_EQ(dialogs->colorSeeds.size(), 1u);
    EXPECT_EQ(dialogs->colorSeeds[0], 0x333333);
    EXPECT_EQ(Effect().Shadow().Color(), 0x0000FF);

    // Switching off parks the colour just picked, not the one from start-up. Switching on again
    // must bring back 0x0000FF and not 0x333333.
    form->ShadowCheckBox->click();
    EXPECT_EQ(form->ShadowColorShape->BrushColor(), clBtnFace);
    EXPECT_EQ(form->ShadowColorShape->Tag(), 0x0000FF);
    EXPECT_FALSE(form->ShadowColorShape->isEnabled());
    EXPECT_FALSE(Effect().Shadow().Enabled());

    form->ShadowCheckBox->click();
    EXPECT_EQ(form->ShadowColorShape->BrushColor(), 0x0000FF);
    EXPECT_EQ(Effect().Shadow().Color(), 0x0000FF);

    // The gradient's two swatches come back with the model's colours.
    form->GradualCheckBox->click();
    // White and black are the values 0xFFFFFF and 0 that these swatches held in Tag since
    // start-up.
    EXPECT_EQ(form->StartColorShape->BrushColor(), clWhite);
    EXPECT_EQ(form->EndColorShape->BrushColor(), clBlack);
    EXPECT_TRUE(form->GradualComboBox->isEnabled());
}

TEST_F(MainFormTest, TransparentParksTheBackgroundSwatch)
{
    ShowAndPaint();
    form->TransparentCheckBox->click();
    EXPECT_FALSE(form->BackgroundColorLabel->isEnabled());
    EXPECT_FALSE(form->BackgroundColorShape->isEnabled());
    // This switch works the other way round from the group switches: ticking it parks the swatch's
    // colour, and clearing it brings the colour back. While it is ticked, the model's background
    // is the button face as well.
    EXPECT_EQ(form->BackgroundColorShape->BrushColor(), clBtnFace);
    EXPECT_EQ(form->BackgroundColorShape->Tag(), clWhite);
    EXPECT_TRUE(Label().Effect().Transparent());
    EXPECT_EQ(Label().Effect().BackColor(), clBtnFace);

    form->TransparentCheckBox->click();
    EXPECT_TRUE(form->BackgroundColorShape->isEnabled());
    EXPECT_EQ(form->BackgroundColorShape->BrushColor(), clWhite);
    EXPECT_EQ(Label().Effect().BackColor(), clWhite);
}

// A transparent preview shows the panel beneath the text; it must be the
// button face that export puts behind the text, also where a theme gives the
// window and the buttons different colours.
TEST(MainPanelColourTest, TransparentPreviewShowsTheExportBackdrop)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end;
    // otherwise later tests would run in these colours. The test has no fixture because a window
    // made in SetUp would exist before the palette is changed.
    const QPalette kept = QGuiApplication::palette();
    QPalette themed = kept;
    themed.setColor(QPalette::Button, QColor(10, 200, 30));
    themed.setColor(QPalette::Window, QColor(230, 230, 230));
    QApplication::setPalette(themed);
    {
        // Lives in a block of its own, so the window is gone before the old palette returns.
        TMainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.TransparentCheckBox->click();
        // Lets the repaint caused by the click happen before the picture is taken.
        QCoreApplication::processEvents();
        const QImage shown = form.MainPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TColor backdrop = ColorToRGB(clBtnFace);
        // Pixel 3, 3 lies inside the 1-pixel bevel but close to the corner, clear of the centred
        // text, so it shows the bare background.
        EXPECT_EQ(shown.pixelColor(3, 3), QColor(GetRValue(backdrop), GetGValue(backdrop), GetBValue(backdrop)));
        // Also compared with the literal colour, so the check cannot pass merely because panel and
        // conversion are wrong in the same way. The window colour, 230 in all three channels,
        // would fail here.
        EXPECT_EQ(shown.pixelColor(3, 3), QColor(10, 200, 30));
    }
    QApplication::setPalette(kept);
}

TEST_F(MainFormTest, UntickingTextureDiscardsThePicture)
{
    ShowAndPaint();
    form->TextureCheckBox->click();
    // The sides differ from each other, and a width of 12 identifies this picture later in the
    // label and in the thumbnail.
    const QString wood = WritePicture("wood.png", 12, 8);
    const int before = Rebuilds();
    PickTexture(wood);
    EXPECT_EQ(Rebuilds(), before + 1);
    EXPECT_EQ(Effect().Texture().Picture().Width(), 12);
    EXPECT_EQ(form->Image->Picture().Width(), 12);
    EXPECT_TRUE(form->Image->ShowHint());
    EXPECT_EQ(form->Image->Hint(), wood);

    // Unlike the swatches, which park their colour, this switch keeps nothing: picture, thumbnail
    // and hint all go, and ticking it again leaves them empty.
    form->TextureCheckBox->click();
    EXPECT_TRUE(Effect().Texture().Picture().Empty());
    EXPECT_TRUE(form->Image->Picture().Empty());
    EXPECT_FALSE(form->Image->ShowHint());
    EXPECT_EQ(form->Image->Hint(), QString());

    form->TextureCheckBox->click();
    EXPECT_TRUE(Effect().Texture().Picture().Empty());
    EXPECT_TRUE(form->Image->Picture().Empty());
}

TEST_F(MainFormTest, PictureThatCannotBeLoadedKeepsThePreviousTextureAndSaysWhy)
{
    ShowAndPaint();
    form->TextureCheckBox->click();
    const QString wood = WritePicture("wood.png", 12, 8);
    PickTexture(wood);

    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends like a picture but the content is plain text, so the choice gets through the
    // dialog and fails only when the picture is loaded.
    file.write("not a picture");
    file.close();

    const int before = Rebuilds();
    PickTexture(broken);
    // Exactly one message, and it names the file. The ASSERT guards the access to the first
    // element on the next line.
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors[0].contains(broken)) << qPrintable(dialogs->errors[0]);
    EXPECT_EQ(Effect().Texture().Picture().Width(), 12);
    EXPECT_EQ(form->Image->Picture().Width(), 12);
    EXPECT_EQ(form->Image->Hint(), wood);
    // The failure has to show before anything is transferred, so the label keeps its texture and
    // is not rendered again for nothing.
    EXPECT_EQ(Rebuilds(), before);
    EXPECT_FALSE(form->Updating());

    // Cancelling the dialog changes nothing either.
    form->ImageClick();
    // PickTexture has used up the queue by now, so the fake answers this click with a cancel.
    EXPECT_EQ(form->Image->Hint(), wood);
}

TEST_F(MainFormTest, ListsMapToTheirEnumerations)
{
    ShowAndPaint();
    form->TextureCheckBox->click();
    form->GradualCheckBox->click();
    struct TextureRow {
        int index;
        TTextureMode mode;
    };
    // The list puts Normal first: index and enumeration differ.
    for (const TextureRow& row : {TextureRow{0, tmNormal}, {1, tmTiled}, {2, tmStretched}, {3, tmCenter}}) {
        // Arrive at the row by the keyboard, as a person does.
        form->TextureComboBox->setCurrentIndex(row.index == 0 ? 1 : row.index - 1);
        // The list is first set to a neighbour and then moved by one key press, so the choice is a
        // real change made by a person. Row 2 is reached from 1 with Down, and row 0, which has
        // nothing above it, from 1 with Up.
        QTest::keyClick(form->TextureComboBox, row.index == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(form->TextureComboBox->currentIndex(), row.index);
        EXPECT_EQ(Effect().Texture().Mode(), row.mode) << row.index;
    }
    // The gradient list has the same order as its enumeration, so the index can be cast directly;
    // the texture list above needs its table.
    for (int index = 0; index <= 5; ++index) {
        form->GradualComboBox->setCurrentIndex(index == 0 ? 1 : index - 1);
        QTest::keyClick(form->GradualComboBox, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(Effect().Gradual().Style(), static_cast<TGradualStyle>(index)) << index;
    }

    // No selection: the last gradient style and the natural-size texture.
    form->GradualComboBox->setCurrentIndex(-1);
    // Goes through Tiled first, so that clearing the selection is a change from a known row.
    form->TextureComboBox->setCurrentIndex(1);
    form->TextureComboBox->setCurrentIndex(-1);
    // Any change by a person starts a transfer. This click on an unrelated switch makes one run
    // while both lists have no selection.
    form->OutlineCheckBox->click();
    EXPECT_EQ(Effect().Gradual().Style(), gsCenterToTB);
    EXPECT_EQ(Effect().Texture().Mode(), tmNormal);
}

TEST_F(MainFormTest, ListRowsHaveTheirLaidOutHeights)
{
    // Heights at 120 pixels per inch. The plain lists grow only where the
    // system's font needs more room than that; the font list does not.
    struct Row {
        QComboBox* list;
        int heightAt120;
        bool growsWithTheFont;
    };
    const Row rows[] = {
        {form->FontCombox, 20, false},
        {form->TextureComboBox, 16, true},
        {form->GradualComboBox, 16, true},
    };
    ShowAndPaint();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list->objectName().toStdString());
        QAbstractItemView* view = row.list->view();
        QFont small = view->font();
        // A font of 6 pixels needs less than any of the laid-out heights, so what is measured here
        // is the fixed height alone.
        small.setPixelSize(6);
        view->setFont(small);
        EXPECT_EQ(view->sizeHintForRow(0), ScaleFrom120(row.heightAt120, form.get()));
        QFont large = view->font();
        // At 40 pixels the font needs more than the laid-out height. The plain lists must then
        // follow the font, while the font list keeps its height.
        large.setPixelSize(40);
        view->setFont(large);
        const int needed = QFontMetrics(large).height();
        EXPECT_EQ(view->sizeHintForRow(0), row.growsWithTheFont ? std::max(needed, ScaleFrom120(row.heightAt120, form.get()))
                                                                 : ScaleFrom120(row.heightAt120, form.get()));
    }
}

TEST_F(MainFormTest, FontButtonCarriesFaceSizeStylesAndColour)
{
    ShowAndPaint();
    dialogs->fontAnswer = FontChoice{"DejaVu Serif", 48, TFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut),
                                     0x00FF00};
    form->FontButton->click();
    // The dialog starts from the label's font, so it is offered Arial even where the list shows a
    // substitute family.
    EXPECT_EQ(dialogs->fontSeedFace, "Arial");
    EXPECT_EQ(dialogs->fontSeedSize, 33);

    EXPECT_EQ(form->FontCombox->currentText(), "DejaVu Serif");
    EXPECT_EQ(form->SizeSpinEdit->Text(), "48");
    for (QCheckBox* box : {form->BoldCheckBox, form->ItalicCheckBox, form->UnderlineCheckBox, form->StrikeOutCheckBox})
        EXPECT_TRUE(box->isChecked()) << qPrintable(box->objectName());
    EXPECT_EQ(form->TextColorShape->BrushColor(), 0x00FF00);

    EXPECT_EQ(Label().Font().Name(), u"DejaVu Serif");
    EXPECT_EQ(Label().Font().Size(), 48);
    EXPECT_EQ(Label().Font().Style(), fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(Label().Font().Color(), 0x00FF00);

    // A face the list lacks selects the family the system draws it with.
    dialogs->fontAnswer = FontChoice{"Arial", 20, 0, 0};
    form->FontButton->click();
    // The choice passes through the list, so the label now takes the family found there. This
    // differs from start-up, when the label kept the name Arial whatever the list showed.
    EXPECT_EQ(form->FontCombox->currentText(), ExpectedFaceForArial());
    EXPECT_EQ(Label().Font().Name(), ExpectedFaceForArial().toStdU16String());

    // Cancelled: nothing changes, nothing rebuilds.
    dialogs->fontAnswer.reset();
    const int before = Rebuilds();
    form->FontButton->click();
    EXPECT_EQ(Rebuilds(), before);
    // The size of the pick before is still there, as neither the controls nor the label were
    // touched.
    EXPECT_EQ(Label().Font().Size(), 20);
}

TEST_F(MainFormTest, SwatchOpensTheColourDialogOnlyForALeftClickWhileEnabled)
{
    ShowAndPaint();
    // An answer is held ready, so a dialog opened by mistake would change a colour and be noticed.
    dialogs->colorAnswer = 0x123456;
    const int before = Rebuilds();

    QTest::mousePress(form->TextColorShape, Qt::RightButton);
    QTest::mousePress(form->ShadowColorShape, Qt::LeftButton); // disabled: the shadow is off
    // The empty list shows that the dialog was not opened at all, which is more than the colours
    // having stayed the same.
    EXPECT_TRUE(dialogs->colorSeeds.empty());
    EXPECT_EQ(Rebuilds(), before);

    dialogs->colorAnswer.reset(); // cancelled
    QTest::mousePress(form->BackgroundColorShape, Qt::LeftButton);
    EXPECT_EQ(dialogs->colorSeeds.size(), 1u);
    EXPECT_EQ(form->BackgroundColorShape->BrushColor(), clWhite);
    EXPECT_EQ(Rebuilds(), before);

    dialogs->colorAnswer = 0x123456;
    QTest::mousePress(form->TextColorShape, Qt::LeftButton);
    EXPECT_EQ(form->TextColorShape->BrushColor(), 0x123456);
    EXPECT_EQ(Label().Font().Color(), 0x123456);
    EXPECT_EQ(Rebuilds(), before + 1);
}

TEST_F(MainFormTest, EscapeRunsTheLoadButton)
{
    ShowAndPaint();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Counting clicks of the button is enough: the fake cancels the project dialog, so each load
    // ends at once and leaves the window as it was.
    QSignalSpy loads(form->LoadButton, &QPushButton::clicked);
    int expected = 0;
    // One of each kind of control, because a value box, a list or a text box could each keep the
    // key for itself. The expected count grows by one per control, so a double load fails as well.
    for (QWidget* focus : std::initializer_list<QWidget*>{form->TextEdit, form->BlurSpinEdit, form->FontCombox,
                                                          form->BoldCheckBox, form->FontButton, form->CloseButton}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(loads.count(), ++expected) << qPrintable(focus->objectName());
    }

    // With a drop-down list open, Escape only closes the list.
    form->FontCombox->showPopup();
    // An open list lives in a window of its own, so it is that window whose visibility is checked
    // and its view that gets the key.
    QWidget* popup = form->FontCombox->view()->window();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(form->FontCombox->view(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(loads.count(), expected);
}

namespace {
// QDesktopServices calls its handler by the slot's name through Qt's meta-object system. That is
// why this needs Q_OBJECT and a slot, and why the generated moc file is included at the end of the
// source.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void Open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};
} // namespace

TEST_F(MainFormTest, WebLabelShowsAndOpensTheProgramsPage)
{
    ShowAndPaint();
    UrlCatcher catcher;
    // While this is registered, links with the https scheme go to the catcher and no browser is
    // started.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QTest::mouseClick(form->WebLabel, Qt::LeftButton);
    // The handler is removed before the first check. A failing ASSERT leaves the test early, and
    // the registration would then outlast the catcher.
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(form->WebLabel->text(), "https://lettrivex.org/");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl("https://lettrivex.org/"));
}

TEST_F(MainFormTest, StartsSmallEnoughForALaptopScreenWithThePreviewAtItsSize)
{
    ShowAndPaint();
    // 1366 x 768 less a 40-pixel panel and a window manager's title bar and
    // borders: every group is in the window, none below the screen.
    const QSize laptop(1366 - 2 * 4, 768 - 40 - 32);
    // The limit works out as 1366 - 8 = 1358 pixels wide and 768 - 40 - 32 = 696 pixels high.
    EXPECT_LE(form->width(), laptop.width());
    EXPECT_LE(form->height(), laptop.height());
    // The least height the layout asks for has to fit too, otherwise the window could not be held
    // at a size that fits the screen.
    EXPECT_LE(form->minimumSizeHint().height(), laptop.height());
    for (QWidget* part : {static_cast<QWidget*>(form->CloseButton), static_cast<QWidget*>(form->StrokeWidthSpinEdit),
                          static_cast<QWidget*>(form->TextEdit)}) {
        // A control's own position is relative to its parent, so it is mapped to the window before
        // being compared with the window's area.
        const QRect place(part->mapTo(form.get(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(form->rect().contains(place)) << part->objectName().toStdString();
    }
    EXPECT_EQ(QSize(form->ArtLabel()->Width(), form->ArtLabel()->Height()), QSize(685, 130));
}

TEST_F(MainFormTest, ResizingWidensTheGroupsAndGrowsThePreview)
{
    ShowAndPaint();
    const QSize before = form->size();
    const QRect font = form->FontGroupBox->geometry();
    const QRect panel = form->MainPanel->geometry();
    const QRect close = form->CloseButton->geometry();
    const QRect load = form->LoadButton->geometry();
    // Kept as the distance to the right edge, because the link is meant to move with that edge;
    // its left and right positions both change.
    const int webRight = before.width() - form->WebLabel->geometry().right();
    const int webTop = form->WebLabel->geometry().top();

    form->resize(before + QSize(200, 150));
    // The new layout may only be carried out by pending events, so these run before anything is
    // measured.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->FontGroupBox->width(), font.width() + 200);
    // Extra height goes to the preview alone: the font group gets 200 pixels wider but no taller,
    // while the panel gains both 200 and 150.
    EXPECT_EQ(form->FontGroupBox->height(), font.height());
    EXPECT_EQ(form->MainPanel->width(), panel.width() + 200);
    EXPECT_EQ(form->MainPanel->height(), panel.height() + 150);
    EXPECT_EQ(Label().geometry(), form->MainPanel->contentsRect());
    // The Close button follows the bottom right corner, so it moves by both amounts. The Load
    // button keeps to the left and only moves down.
    EXPECT_EQ(form->CloseButton->geometry(), close.translated(200, 150));
    EXPECT_EQ(form->LoadButton->geometry(), load.translated(0, 150));
    EXPECT_EQ(form->width() - form->WebLabel->geometry().right(), webRight);
    EXPECT_EQ(form->WebLabel->geometry().top(), webTop);
}

TEST_F(MainFormTest, CloseButtonClosesTheWindow)
{
    ShowAndPaint();
    form->CloseButton->click();
    EXPECT_FALSE(form->isVisible());
}

TEST(ApplicationIconTest, EmbeddedIconRenders)
{
    const QPixmap pixmap = QIcon(":/icons/lettrivex.svg").pixmap(32, 32);
    // A null pixmap means that the resource is not built in or that no plugin can read it; without
    // this check the pixel below would be read from an empty image.
    ASSERT_FALSE(pixmap.isNull());
    // An icon can also come out with the right size and nothing drawn on it, so the middle pixel
    // has to be at least partly opaque.
    EXPECT_NE(pixmap.toImage().pixelColor(16, 16).alpha(), 0);
}

namespace {
// Stands for the label in the guard tests: counts calls, can fail.
struct CountingLabel {
    void BeginUpdate() { ++begins; }
    void EndUpdate() { ++ends; }
    void Changed()
    {
        // Counted before the failure is thrown, so a request that fails is still seen as made.
        ++changes;
        if (failChanged)
            throw std::runtime_error("render failed");
    }
    int begins = 0;
    int ends = 0;
    int changes = 0;
    bool failChanged = false;
};
} // namespace

TEST(RefreshBracketTest, ClosesTheBracketAndAsksOnceHoweverTheTransferEnds)
{
    CountingLabel label;
    bool updating = false;
    {
        // The order of these two matters. Locals are destroyed in reverse, so the bracket closes
        // and asks for the rebuild first, and the flag drops only after that.
        const TFlagGuard flag(updating);
        const TRefreshBracket bracket(label);
        EXPECT_TRUE(updating);
        EXPECT_EQ(label.begins, 1);
    }
    EXPECT_FALSE(updating);
    EXPECT_EQ(label.ends, 1);
    EXPECT_EQ(label.changes, 1);

    // A failing transfer still closes the bracket, asks for the rebuild and
    // lowers the flag; the transfer's error is the one that arrives.
    label.failChanged = true;
    // Here two errors meet: while the thrown one unwinds the block, Changed fails as well. A
    // second exception leaving a destructor at that point would end the program, so the bracket
    // has to hold it back.
    try {
        const TFlagGuard flag(updating);
        const TRefreshBracket bracket(label);
        throw std::invalid_argument("transfer failed");
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "transfer failed");
    }
    EXPECT_FALSE(updating);
    EXPECT_EQ(label.ends, 2);
    // The count shows that the rebuild was asked for, and so that its error really did occur and
    // was dropped.
    EXPECT_EQ(label.changes, 2);

    // Without an earlier failure, a failing rebuild request is reported.
    EXPECT_THROW(
        {
            const TRefreshBracket bracket(label);
        },
        std::runtime_error);
    // The bracket was closed although the request failed: EndUpdate has run for the third time, so
    // the label is not left in an open update.
    EXPECT_EQ(label.ends, 3);
}

TEST_F(MainFormTest, StrokeAndGlowGroupsWorkLikeTheShadowGroup)
{
    ShowAndPaint();
    // Spacing sits under Alpha.
    EXPECT_EQ(form->SpacingSpinEdit->parentWidget(), form->FontGroupBox);
    EXPECT_EQ(form->SpacingSpinEdit->geometry().left(), form->AlphaSpinEdit->geometry().left());
    // Strictly below the bottom edge of Alpha, and with the left edges equal, so the two boxes
    // stand in one column.
    EXPECT_GT(form->SpacingSpinEdit->geometry().top(), form->AlphaSpinEdit->geometry().bottom());

    struct Group {
        QCheckBox* box;
        QGroupBox* group;
        TShape* swatch;
        TSpinEdit* value;
        TColor colour;
    };
    for (const Group& row : {Group{form->StrokeCheckBox, form->StrokeGroupBox, form->StrokeColorShape,
                                   form->StrokeWidthSpinEdit, 0x0000FF},
                             Group{form->GlowCheckBox, form->GlowGroupBox, form->GlowColorShape,
                                   form->GlowSizeSpinEdit, 0x00D7FF}}) {
        SCOPED_TRACE(qPrintable(row.box->objectName()));
        // Off at start-up: the group disabled, its colour parked.
        EXPECT_FALSE(row.box->isChecked());
        EXPECT_FALSE(row.value->isEnabled());
        EXPECT_EQ(row.swatch->BrushColor(), clBtnFace);
        // The colour waits in Tag from the start, so the first click on the switch can show it
        // without opening a dialog.
        EXPECT_EQ(row.swatch->Tag(), row.colour);
        // The switch lies across the group's top edge, in front of it.
        EXPECT_EQ(row.box->parent(), row.group->parent());
        const QObjectList siblings = row.box->parent()->children();
        EXPECT_GT(siblings.indexOf(row.box), siblings.indexOf(row.group));
        EXPECT_LT(row.box->geometry().top(), row.group->geometry().top());
        EXPECT_GT(row.box->geometry().bottom(), row.group->geometry().top());
        EXPECT_GT(row.box->geometry().left(), row.group->geometry().left());
        // The groups lie on the effect panel's first page, beside the main column.
        EXPECT_TRUE(form->EffectPanel().isAncestorOf(row.group));
        // Page 0 has to be the current one, because the geometry checked around here is that of a
        // page which is showing.
        EXPECT_EQ(form->EffectPanel().CurrentIndex(), 0);
        // The group sits inside the panel, so its corner is mapped to the window before it is
        // compared with the main column's right edge.
        EXPECT_GT(row.group->mapTo(form.get(), QPoint(0, 0)).x(), form->PreviewGroupBox->geometry().right());

        row.box->click();
        EXPECT_TRUE(row.value->isEnabled());
        EXPECT_EQ(row.swatch->BrushColor(), row.colour);
        // Set while the group is on, and the group is then switched off. The checks after the loop
        // show that the model keeps 17 for both values even though the effects are off.
        row.value->SetValue(17);
        row.box->click();
        EXPECT_FALSE(row.value->isEnabled());
        EXPECT_EQ(row.swatch->BrushColor(), clBtnFace);
    }
    EXPECT_FALSE(Effect().Stroke().Enabled());
    EXPECT_EQ(Effect().Stroke().Width(), 17);
    EXPECT_EQ(Effect().Glow().Size(), 17);

    form->GlowCheckBox->click();
    form->GlowStrengthSpinEdit->SetValue(30);
    // A negative value draws the letters closer together, and it must reach the model with its
    // sign.
    form->SpacingSpinEdit->SetValue(-7);
    EXPECT_TRUE(Effect().Glow().Enabled());
    EXPECT_EQ(Effect().Glow().Strength(), 30);
    EXPECT_EQ(Effect().LetterSpacing(), -7);

    // In the tab order: Spacing after Spray, the two groups after the Shadow group.
    const QStringList expected = {"AngleSpinEdit", "SpraySpinEdit", "SpacingSpinEdit", "ShadowCheckBox",
                                  "StrokeCheckBox", "StrokeWidthSpinEdit", "GlowCheckBox", "GlowSizeSpinEdit",
                                  "GlowStrengthSpinEdit", "LoadButton"};
    // TabOrderOf returns the names as Tab meets them, so a wrong order and a control missing from
    // the chain both make the lists differ.
    EXPECT_EQ(TabOrderOf(*form, expected), expected);
}

#include "MainFormTest.moc"
