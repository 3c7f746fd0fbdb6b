/*
 * Reads the window's controls into a TDesignState, writes such a state back and compares two
 * states. The Fields table drives this: an entry's position is also the position of its text in
 * values and the index that IsTypedField and OnlyDifferingField deal in. CaptureDesign and
 * ShowDesign are opposites and have to cover the same data, or a restored state would differ from
 * the next capture. Pictures stand outside the table and are compared by the key of their pixels.
 */
#include "app/DesignState.h"

#include "app/Controls.h"
#include "app/MainFormGuards.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"

#include <QSignalBlocker>

#include <array>
#include <utility>
#include <vector>

namespace {
// The kind settles both the widget class that ReadField and WriteField cast to and the text form
// of the value. Colour and Parked use the same TShape, one its brush and the other its Tag.
enum class Kind { Text, Index, Number, Switch, Colour, Parked };

struct Field {
    const char* name; // empty for a parked colour
    Kind kind;
    QWidget* (*control)(const TMainForm&);
};

// The lambda captures nothing, so it converts to the plain function pointer in Field. The member
// may be a longer expression, such as ImagePart().WidthSpinEdit.
#define LETTRIVEX_FIELD(name, kind, member) \
    Field { name, Kind::kind, [](const TMainForm& f) -> QWidget* { return f.member; } }

// The window's order; each switch comes before the colours it parks, so a
// step that flips a switch is named after the switch.
const std::array<Field, 49> Fields{{
    LETTRIVEX_FIELD("Text", Text, TextEdit),
    LETTRIVEX_FIELD("Font", Index, FontCombox),
    LETTRIVEX_FIELD("Size", Number, SizeSpinEdit),
    LETTRIVEX_FIELD("Bold", Switch, BoldCheckBox),
    LETTRIVEX_FIELD("Italic", Switch, ItalicCheckBox),
    LETTRIVEX_FIELD("Underline", Switch, UnderlineCheckBox),
    LETTRIVEX_FIELD("StrikeOut", Switch, StrikeOutCheckBox),
    LETTRIVEX_FIELD("Outline", Switch, OutlineCheckBox),
    LETTRIVEX_FIELD("Horz Mirror", Switch, HorzMirrorCheckBox),
    LETTRIVEX_FIELD("Vert Mirror", Switch, VertMirrorCheckBox),
    LETTRIVEX_FIELD("Angle", Number, AngleSpinEdit),
    LETTRIVEX_FIELD("Blur", Number, BlurSpinEdit),
    LETTRIVEX_FIELD("Noise", Number, NoiseSpinEdit),
    LETTRIVEX_FIELD("Alpha", Number, AlphaSpinEdit),
    LETTRIVEX_FIELD("Spray", Number, SpraySpinEdit),
    LETTRIVEX_FIELD("Texture", Switch, TextureCheckBox),
    LETTRIVEX_FIELD("Texture Style", Index, TextureComboBox),
    LETTRIVEX_FIELD("Text Color", Colour, TextColorShape),
    LETTRIVEX_FIELD("Transparent", Switch, TransparentCheckBox),
    LETTRIVEX_FIELD("Background Color", Colour, BackgroundColorShape),
    LETTRIVEX_FIELD("", Parked, BackgroundColorShape),
    LETTRIVEX_FIELD("Gradual", Switch, GradualCheckBox),
    LETTRIVEX_FIELD("Start Color", Colour, StartColorShape),
    LETTRIVEX_FIELD("", Parked, StartColorShape),
    LETTRIVEX_FIELD("End Color", Colour, EndColorShape),
    LETTRIVEX_FIELD("", Parked, EndColorShape),
    LETTRIVEX_FIELD("Gradient Layout", Index, GradualComboBox),
    LETTRIVEX_FIELD("Shadow", Switch, ShadowCheckBox),
    LETTRIVEX_FIELD("Shadow Color", Colour, ShadowColorShape),
    LETTRIVEX_FIELD("", Parked, ShadowColorShape),
    LETTRIVEX_FIELD("Shadow Blur", Number, ShadowBlurSpinEdit),
    LETTRIVEX_FIELD("Shadow Alpha", Number, ShadowAlphaSpinEdit),
    LETTRIVEX_FIELD("Offset X", Number, OffsetXSpinEdit),
    LETTRIVEX_FIELD("Offset Y", Number, OffsetYSpinEdit),
    LETTRIVEX_FIELD("Letter Spacing", Number, SpacingSpinEdit),
    LETTRIVEX_FIELD("Stroke", Switch, StrokeCheckBox),
    LETTRIVEX_FIELD("Stroke Color", Colour, StrokeColorShape),
    LETTRIVEX_FIELD("", Parked, StrokeColorShape),
    LETTRIVEX_FIELD("Stroke Width", Number, StrokeWidthSpinEdit),
    LETTRIVEX_FIELD("Glow", Switch, GlowCheckBox),
    LETTRIVEX_FIELD("Glow Color", Colour, GlowColorShape),
    LETTRIVEX_FIELD("", Parked, GlowColorShape),
    LETTRIVEX_FIELD("Glow Size", Number, GlowSizeSpinEdit),
    LETTRIVEX_FIELD("Glow Strength", Number, GlowStrengthSpinEdit),
    LETTRIVEX_FIELD("Image Size", Index, ImagePart().SizeModeComboBox),
    LETTRIVEX_FIELD("Image Width", Number, ImagePart().WidthSpinEdit),
    LETTRIVEX_FIELD("Image Height", Number, ImagePart().HeightSpinEdit),
    LETTRIVEX_FIELD("Image Margin", Number, ImagePart().MarginSpinEdit),
    LETTRIVEX_FIELD("Image Scale", Index, ImagePart().ScaleComboBox),
}};
#undef LETTRIVEX_FIELD

// The casts are unchecked, so an entry's kind must fit its widget's class. A new kind needs a case
// here and its inverse in WriteField.
QString ReadField(const Field& field, const TMainForm& form)
{
    QWidget* control = field.control(form);
    switch (field.kind) {
    case Kind::Text:
        return static_cast<QLineEdit*>(control)->text();
    case Kind::Index:
        return QString::number(static_cast<QComboBox*>(control)->currentIndex());
    case Kind::Number:
        return static_cast<TSpinEdit*>(control)->Text();
    case Kind::Switch:
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Colour:
        return QString::number(static_cast<TShape*>(control)->BrushColor());
    case Kind::Parked:
        return QString::number(static_cast<TShape*>(control)->Tag());
    }
    return {};
}

// Takes the text that ReadField makes. toInt gives 0 for text that is no number, so a malformed
// index selects the first entry.
void WriteField(const Field& field, TMainForm& form, const QString& value)
{
    QWidget* control = field.control(form);
    switch (field.kind) {
    case Kind::Text:
        static_cast<QLineEdit*>(control)->setText(value);
        break;
    case Kind::Index:
        static_cast<QComboBox*>(control)->setCurrentIndex(value.toInt());
        break;
    case Kind::Number:
        static_cast<TSpinEdit*>(control)->SetText(value);
        break;
    case Kind::Switch:
        static_cast<QCheckBox*>(control)->setChecked(value == QLatin1String("1"));
        break;
    case Kind::Colour:
        static_cast<TShape*>(control)->SetBrushColor(value.toInt());
        break;
    case Kind::Parked:
        static_cast<TShape*>(control)->SetTag(value.toInt());
        break;
    }
}

// Identifies a picture's pixels: equal keys mean the same shared pixels.
qint64 PictureKey(const TPicture& picture)
{
    // An empty picture gives 0, as a null pointer does in the overload below, so the two compare
    // equal. Contents are not compared: the same pixels held in two separate buffers count as
    // different.
    return picture.Empty() ? 0 : picture.Graphic()->Raster().cacheKey();
}

qint64 PictureKey(const std::shared_ptr<const TPicture>& picture)
{
    return picture ? PictureKey(*picture) : 0;
}

const TPicture& TexturePicture(const TMainForm& form)
{
    return form.ArtLabel()->Effect().FontEffect().Texture().Picture();
}
} // namespace

bool operator==(const TDesignState& a, const TDesignState& b)
{
    return a.values == b.values && PictureKey(a.picture) == PictureKey(b.picture) && a.picturePath == b.picturePath
        && a.pictureShown == b.pictureShown;
}

const QStringList& DesignFieldNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Field& field : Fields)
            list << QString::fromLatin1(field.name);
        return list;
    }();
    return names;
}

bool IsTypedField(int field)
{
    // The range check comes first, so the -1 of OnlyDifferingField yields false and does not index
    // the table.
    return field >= 0 && field < int(Fields.size())
        && (Fields[field].kind == Kind::Text || Fields[field].kind == Kind::Number);
}

TDesignState CaptureDesign(const TMainForm& form, const TDesignState* previous)
{
    TDesignState state;
    for (const Field& field : Fields)
        state.values << ReadField(field, form);
    const TPicture& texture = TexturePicture(form);
    // With no picture on either side both keys are 0 and the null pointer is carried over. Without
    // a previous state, or when the keys differ, a non-empty texture gets a new TPicture and an
    // empty one leaves state.picture null.
    if (previous && PictureKey(previous->picture) == PictureKey(texture)) {
        state.picture = previous->picture;
    } else if (!texture.Empty()) {
        auto copy = std::make_shared<TPicture>();
        copy->Assign(&texture); // a clone that shares the pixels
        state.picture = std::move(copy);
    }
    state.picturePath = form.Image->Hint();
    state.pictureShown = form.Image->ShowHint();
    return state;
}

// Everything is written inside the inner block and the transfer runs after it, so TextEditChange
// finds a window that already holds the whole state.
void ShowDesign(TMainForm& form, const TDesignState& state)
{
    {
        // The controls' own events stay silent: the group switches would park
        // colours again, and each box would run a transfer of its own.
        std::vector<std::unique_ptr<QSignalBlocker>> silence;
        for (const Field& field : Fields)
            silence.push_back(std::make_unique<QSignalBlocker>(field.control(form)));
        // Stops at the shorter list: a state with fewer values leaves the remaining controls as
        // they are, and surplus values are ignored.
        for (qsizetype i = 0; i < state.values.size() && i < qsizetype(Fields.size()); ++i)
            WriteField(Fields[i], form, state.values[i]);

        // The switches' own handlers are silenced here, so the enabled state of each group is set
        // by hand.
        const std::pair<QCheckBox*, QWidget*> groups[] = {
            {form.ShadowCheckBox, form.ShadowGroupBox},   {form.GradualCheckBox, form.GradualGroupBox},
            {form.TextureCheckBox, form.TextureGroupBox}, {form.StrokeCheckBox, form.StrokeGroupBox},
            {form.GlowCheckBox, form.GlowGroupBox}};
        for (const auto& [groupSwitch, group] : groups) {
            for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // A switch inside its own group stays enabled; otherwise turning it off would
                // leave no way to turn it on.
                if (child != groupSwitch)
                    child->setEnabled(groupSwitch->isChecked());
            }
        }
        // The image's boxes are enabled by its size mode.
        form.ImagePart().SetSettings(form.ImagePart().Settings());
        // The sense is reversed here: a ticked box disables the background colour.
        const bool transparent = form.TransparentCheckBox->isChecked();
        form.BackgroundColorLabel->setEnabled(!transparent);
        form.BackgroundColorShape->setEnabled(!transparent);

        // Capture takes the picture from the art label but the path and hint flag from the picture
        // box, so both are written for the next capture to match this state. The pointer is null
        // for a state without a texture.
        form.Image->Picture().Assign(state.picture.get());
        form.Image->SetHint(state.picturePath);
        form.Image->SetShowHint(state.pictureShown);
        const TUpdateBracket bracket(*form.ArtLabel());
        form.ArtLabel()->Effect().FontEffect().Texture().SetPicture(state.picture.get());
    }
    form.TextEditChange(); // the one transfer, the one rebuild
}

// Parked colours have no name and are passed over. If Transparent (18), Background Color (19) and
// the colour parked behind it (20) all differ, the result is "Transparent". The picture is looked
// at only when no named field differs.
QString FirstDifference(const TDesignState& a, const TDesignState& b)
{
    for (qsizetype i = 0; i < a.values.size() && i < b.values.size(); ++i)
        if (a.values[i] != b.values[i] && Fields[i].name[0] != '\0')
            return QString::fromLatin1(Fields[i].name);
    if (PictureKey(a.picture) != PictureKey(b.picture) || a.picturePath != b.picturePath)
        return QStringLiteral("Texture Picture");
    return {};
}

// Lets Record decide whether a step may merge with the one before. Size going from "12" to "13"
// alone gives 2, a typed field; if Bold changes as well the result is -1. Parked colours count as
// fields here, unlike in FirstDifference.
int OnlyDifferingField(const TDesignState& a, const TDesignState& b)
{
    if (PictureKey(a.picture) != PictureKey(b.picture) || a.picturePath != b.picturePath
        || a.pictureShown != b.pictureShown)
        return -1;
    int only = -1;
    for (qsizetype i = 0; i < a.values.size() && i < b.values.size(); ++i) {
        if (a.values[i] == b.values[i])
            continue;
        if (only >= 0)
            return -1;
        only = static_cast<int>(i);
    }
    return only;
}
