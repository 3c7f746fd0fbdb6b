/*
 * Drives a label through property changes, paints and mouse events, and checks when it rebuilds
 * its picture, what size it takes and which pixels it shows. Most tests build a LabelFixture,
 * whose label has not painted yet; a first Paint initialises it, and from then on RebuildCount is
 * compared before and after a change. That paint has to come before a baseline is taken, since
 * changes made earlier rebuild nothing. The placement rules are tested on LayoutArtText alone,
 * without a widget, and the render tests read pixels from the label's buffer, from a widget grab
 * and from CaptureImage.
 */
#include "engine/ArtLabel.h"
#include "support/MaskFixture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Counts the paints that reach PaintArt.
class CountingLabel : public TArtLabel {
public:
    using TArtLabel::TArtLabel;
    // Counts calls that got past the checks in front of PaintArt, which RebuildCount does not
    // tell: it counts pictures made, not paints.
    int artPaints = 0;

protected:
    void PaintArt() override
    {
        ++artPaints;
        TArtLabel::PaintArt();
    }
};

struct LabelFixture {
    QWidget parent;
    // A child of parent, which deletes it as Qt parents do, so the fixture has no destructor and
    // must not delete it.
    CountingLabel* label;
    LabelFixture()
    {
        parent.resize(300, 120);
        label = new CountingLabel(&parent);
        label->Font().SetName(u"Liberation Sans");
        label->Font().SetSize(20);
        label->Font().SetColor(clBlack);
        // WhatRebuildsAndWhatDoesNot sets this caption and these bounds again and expects no
        // rebuild, so change them in both places.
        label->SetCaption(u"Lettrivex");
        label->SetBounds(0, 0, 200, 60);
    }
    // Brings the label to its first paint and back to a quiet state.
    void Initialise() { label->Paint(); }
};
} // namespace

TEST(ArtLabelGate, NothingRendersBeforeTheFirstPaintThenOnce)
{
    LabelFixture f;
    f.label->SetCaption(u"Other");
    f.label->SetBorder(3);
    f.label->Effect().FontEffect().SetAlpha(50);
    EXPECT_EQ(f.label->RebuildCount(), 0);
    f.label->Paint();
    EXPECT_TRUE(f.label->Initialized());
    EXPECT_EQ(f.label->RebuildCount(), 1);
}

TEST(ArtLabelGate, ABracketRendersOnceWhenTheOwnerAsks)
{
    LabelFixture f;
    f.Initialise();
    const int before = f.label->RebuildCount();
    f.label->BeginUpdate();
    f.label->SetCaption(u"One");
    f.label->Font().SetSize(30);
    f.label->Effect().FontEffect().Shadow().SetEnabled(true);
    f.label->EndUpdate();
    // Closing the bracket does not render by itself; the three changes made inside it show up in
    // one rebuild when Changed is called.
    EXPECT_EQ(f.label->RebuildCount(), before);
    f.label->Changed();
    EXPECT_EQ(f.label->RebuildCount(), before + 1);
}

TEST(ArtLabelGate, AnUnbalancedEndUpdateShutsTheGateUntilBalanced)
{
    LabelFixture f;
    f.Initialise();
    const int before = f.label->RebuildCount();
    f.label->EndUpdate();
    EXPECT_EQ(f.label->UpdateCount(), -1);
    f.label->Changed();
    f.label->SetCaption(u"Refused");
    EXPECT_EQ(f.label->RebuildCount(), before);
    // Brings the count from -1 back to 0, where the gate opens. The two refused requests are not
    // made up for: Changed adds one rebuild, not three.
    f.label->BeginUpdate();
    f.label->Changed();
    EXPECT_EQ(f.label->RebuildCount(), before + 1);
}

TEST(ArtLabelGate, WhatRebuildsAndWhatDoesNot)
{
    struct Case {
        const char* name;
        std::function<void(TArtLabel&)> change;
        int rebuilds;
    };
    // The cases lean on the fixture's starting state: a border of 0, a size of 200 x 60 and a
    // shadow that is off, which is why a new shadow blur rebuilds nothing.
    const Case cases[] = {
        {"same size", [](TArtLabel& l) { l.SetBounds(0, 0, 200, 60); }, 0},
        {"new width", [](TArtLabel& l) { l.SetBounds(0, 0, 201, 60); }, 1},
        {"new height", [](TArtLabel& l) { l.SetBounds(0, 0, 200, 61); }, 1},
        {"border to its value", [](TArtLabel& l) { l.SetBorder(0); }, 0},
        {"new border", [](TArtLabel& l) { l.SetBorder(4); }, 1},
        {"colour", [](TArtLabel& l) { l.SetColor(clRed); }, 1},
        {"same caption", [](TArtLabel& l) { l.SetCaption(u"Lettrivex"); }, 0},
        {"caption", [](TArtLabel& l) { l.SetCaption(u"Art"); }, 1},
        {"font", [](TArtLabel& l) { l.Font().SetSize(40); }, 1},
        {"effect value", [](TArtLabel& l) { l.Effect().FontEffect().SetBlur(10); }, 1},
        {"disabled shadow value", [](TArtLabel& l) { l.Effect().FontEffect().Shadow().SetBlur(10); }, 0},
        {"label parameter", [](TArtLabel& l) { l.Effect().SetAlignment(taCenter); }, 1},
        {"back colour", [](TArtLabel& l) { l.Effect().SetBackColor(RGB(1, 2, 3)); }, 1},
    };
    for (const Case& c : cases) {
        // A new label for each case, so that one change cannot turn the next into a change to the
        // same value.
        LabelFixture f;
        f.Initialise();
        const int before = f.label->RebuildCount();
        c.change(*f.label);
        EXPECT_EQ(f.label->RebuildCount() - before, c.rebuilds) << c.name;
    }
}

TEST(ArtLabelGate, BackColorTurnsParentColorOff)
{
    LabelFixture f;
    EXPECT_TRUE(f.label->ParentColor());
    f.label->Effect().SetBackColor(clWhite);
    EXPECT_FALSE(f.label->ParentColor());
    EXPECT_EQ(f.label->Color(), clWhite);
    EXPECT_EQ(f.label->Effect().BackColor(), clWhite);
}

TEST(ArtLabelPaint, BusyOrInvisibleLabelsPaintNothing)
{
    for (TComponentState busy : {csLoading, csReading, csWriting, csDestroying, csUpdating}) {
        LabelFixture f;
        // The parent gets a colour unlike the label's white, so the grab below tells whether the
        // label painted anything over it.
        QPalette palette = f.parent.palette();
        palette.setColor(QPalette::Window, QColor(200, 100, 50));
        f.parent.setPalette(palette);
        f.parent.setAutoFillBackground(true);
        f.label->SetColor(clWhite);
        f.label->IncludeState(busy);
        f.label->Paint();
        EXPECT_FALSE(f.label->Initialized()) << busy;
        EXPECT_EQ(f.label->artPaints, 0) << busy;
        EXPECT_EQ(f.label->RebuildCount(), 0) << busy;
        // A paint event from the platform leaves the parent showing, not the label's colour.
        const QImage shown = f.parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The middle of the 200 x 60 label. Grabbing sends the label a paint event of its own, so
        // its state is checked again afterwards.
        EXPECT_EQ(shown.pixelColor(100, 30), QColor(200, 100, 50)) << busy;
        EXPECT_FALSE(f.label->Initialized()) << busy;
    }
    LabelFixture hidden;
    // The parent is never shown in these tests and labels still paint, so it is the label's own
    // hidden state that stops the painting here.
    hidden.label->hide();
    hidden.label->Paint();
    EXPECT_EQ(hidden.label->artPaints, 0);
    hidden.label->IncludeState(csDesigning);
    hidden.label->Paint();
    EXPECT_EQ(hidden.label->artPaints, 1) << "at design time an invisible label paints";
}

TEST(ArtLabelMouse, EnterAndLeaveFireWithTheLabelAsSender)
{
    LabelFixture f;
    std::vector<std::pair<std::string, TObject*>> calls;
    f.label->OnMouseEnter.Code = [&](TObject* s) { calls.emplace_back("enter", s); };
    f.label->OnMouseLeave.Code = [&](TObject* s) { calls.emplace_back("leave", s); };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(f.label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.label, &leave);
    // Stops the test here if a call is absent, since the lines below index both entries.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(std::string("enter"), static_cast<TObject*>(f.label)));
    EXPECT_EQ(calls[1], std::make_pair(std::string("leave"), static_cast<TObject*>(f.label)));
}

TEST(ArtLabelLayout, AutoSizeByAlignAndPlacement)
{
    struct Case {
        TAlign align;
        int width, height; // client size after auto size, text 50 x 20, border 3, client 100 x 40
    };
    // Auto size replaces the sides that the alignment leaves free: 50 + 2 * 3 = 56 wide and 20 + 2
    // * 3 = 26 high. alTop and alBottom keep the client width, alLeft and alRight its height,
    // alClient and alCustom both.
    const Case cases[] = {
        {alNone, 56, 26}, {alTop, 100, 26}, {alBottom, 100, 26}, {alLeft, 56, 40},
        {alRight, 56, 40}, {alClient, 100, 40}, {alCustom, 100, 40},
    };
    for (const Case& c : cases) {
        const TArtLayout l = LayoutArtText(50, 20, 100, 40, 3, true, c.align, taLeftJustify, tlTop);
        EXPECT_EQ(l.ClientWidth, c.width) << int(c.align);
        EXPECT_EQ(l.ClientHeight, c.height) << int(c.align);
    }
    struct Place {
        TAlignment alignment;
        TTextLayout layout;
        int textWidth;
        int x, y;
    };
    // Left and top start at the border; right and bottom end at it, 100 - 50 - 3 = 47 and 40 - 20
    // - 3 = 17. Centring ignores the border: (100 - 50) / 2 = 25. A text of 101 gives -1 / 2 = 0,
    // where rounding down would give -1.
    const Place places[] = {
        {taLeftJustify, tlTop, 50, 3, 3},
        {taRightJustify, tlBottom, 50, 47, 17},
        {taCenter, tlCenter, 50, 25, 10},
        {taCenter, tlCenter, 301, -100, 10}, // (100 - 301) / 2 truncates toward zero
        {taCenter, tlCenter, 101, 0, 10},
    };
    for (const Place& p : places) {
        const TArtLayout l = LayoutArtText(p.textWidth, 20, 100, 40, 3, false, alNone, p.alignment, p.layout);
        EXPECT_EQ(l.X, p.x);
        EXPECT_EQ(l.Y, p.y);
    }
}

TEST(ArtLabelLayout, AutoSizedLabelTakesTheTextSizePlusBorder)
{
    LabelFixture f;
    f.Initialise();
    f.label->SetAutoSize(true);
    f.label->SetBorder(5);
    // Measured with ArtFont after the setters have run. No Paint follows them, so the setters
    // themselves must have resized the label and its buffer.
    const TSize text{f.label->ArtFont().TextWidth(u"Lettrivex"), f.label->ArtFont().TextHeight(u"Lettrivex")};
    EXPECT_EQ(f.label->Width(), text.cx + 10);
    EXPECT_EQ(f.label->Height(), text.cy + 10);
    EXPECT_EQ(f.label->Buffer().Width(), text.cx + 10);
}

TEST(ArtLabelRender, OpaqueLabelShowsItsColourAroundTheText)
{
    LabelFixture f;
    f.label->Effect().SetBackColor(RGB(10, 200, 30));
    f.label->Effect().SetAlignment(taCenter);
    f.label->Effect().SetLayout(tlCenter);
    f.Initialise();
    const TBitmap& buffer = f.label->Buffer();
    ASSERT_EQ(buffer.Width(), 200);
    ASSERT_EQ(buffer.Height(), 60);
    // Bgr lists blue first, so RGB(10, 200, 30) is written in reverse.
    const Bgr background{30, 200, 10};
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 59}, {199, 59}, {5, 30}})
        EXPECT_EQ(PixelAt(buffer, x, y), background) << x << ", " << y;
    // The background's green is 200 and the text's is 0, so a green under 100 marks pixels that
    // are mostly text.
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            dark += PixelAt(buffer, x, y).g < 100;
    EXPECT_GT(dark, 100) << "the black text is drawn";

    const QImage grabbed = f.label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixelColor(0, 0), QColor(10, 200, 30));
    TBitmap captured;
    // The label is opaque, so the capture must equal the grab and clBtnFace must not show through.
    f.label->CaptureImage(captured, clBtnFace);
    ASSERT_EQ(captured.Width(), 200);
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 200; x += 3) {
            const Bgr p = PixelAt(captured, x, y);
            ASSERT_EQ(grabbed.pixelColor(x, y), QColor(p.r, p.g, p.b)) << x << ", " << y;
        }
}

TEST(ArtLabelRender, TransparentLabelDrawsOverItsParent)
{
    QWidget parent;
    parent.resize(220, 80);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(200, 100, 50));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* label = new TArtLabel(&parent);
    label->Font().SetName(u"Liberation Sans");
    label->Font().SetSize(24);
    label->Font().SetColor(clBlack);
    label->SetCaption(u"Lettrivex");
    label->SetBounds(10, 10, 200, 60);
    // White is set and then made transparent, so a white corner in the grab would mean the
    // background was painted after all.
    label->Effect().SetBackColor(clWhite);
    label->Effect().SetTransparent(true);
    label->Effect().SetAlignment(taCenter);
    label->Effect().SetLayout(tlCenter);
    label->Paint();

    const QImage grabbed = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed.pixelColor(0, 0), QColor(200, 100, 50)) << "the parent shows around the glyphs";
    EXPECT_EQ(grabbed.pixelColor(199, 59), QColor(200, 100, 50));
    // The parent's colour has a grey value of 126 and white has 255, so under 40 leaves the black
    // glyphs.
    int dark = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            dark += qGray(grabbed.pixel(x, y)) < 40;
    EXPECT_GT(dark, 100);
}
