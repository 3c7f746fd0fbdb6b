// The effect model: notification chain, enabled gating, width of the stored
// values, copying, declared defaults and the label binding.
#include "engine/ArtParams.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every call of a change handler with its Sender.
struct Recorder {
    // Addresses are kept in call order, and the tests compare them by identity, so the senders
    // must still be alive when an expectation runs.
    std::vector<TObject*> Senders;
    void Handle(TObject* sender) { Senders.push_back(sender); }
    // The event is bound to this recorder's address, so a Recorder must stay in place for as long
    // as an object holding its event can still notify.
    TNotifyEvent Event() { return TNotifyEvent::Bind(this, &Recorder::Handle); }
    int Calls() const { return static_cast<int>(Senders.size()); }
};

// The label side of TArtCustomParam, as the art label will behave.
class FakeLabel : public IArtParamLabel {
public:
    TColor Color() const override { return FColor; }
    bool ParentColor() const override { return FParentColor; }
    // An equal colour returns before FParentColor is touched. Writing clBtnFace to a fresh label
    // therefore leaves ParentColor true and counts no message, while writing clWhite clears the
    // flag and counts one.
    void SetColor(TColor color) override
    {
        if (color == FColor)
            return;
        FColor = color;
        FParentColor = false;
        ++ColorChangedMessages;
    }
    // Hands out the member itself and not a copy, so tests can tell by address which label's
    // effect a parameter object is using.
    TArtEffect& ArtEffect() override { return Effect; }

    // The starting pair stands for a label that still takes its colour from its parent. The
    // BackColor test relies on both values being like this before its first write.
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    int ColorChangedMessages = 0;
    TArtEffect Effect;
};

// A 2 x 2 PNG in a temporary folder.
class PictureFile {
public:
    // The save is checked with EXPECT because gtest's fatal ASSERT macros cannot be used in a
    // constructor. A failed save is reported, and the test body still runs, without a file to
    // load.
    PictureFile()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        // filePath only joins the names. The file comes into being with save, which picks the PNG
        // format from the suffix.
        Path = Dir.filePath(QStringLiteral("texture.png"));
        EXPECT_TRUE(image.save(Path));
    }
    TString Name() const { return Path.toStdU16String(); }

    // QTemporaryDir deletes its folder when destroyed, so the picture can be loaded only while
    // this object lives. Tests keep the PictureFile on the stack for their whole length.
    QTemporaryDir Dir;
    QString Path;
};

} // namespace

// --- Construction ---------------------------------------------------------

TEST(ArtParams, ConstructionNotifiesNobodyAndSetsInitialValues)
{
    // The handler goes in through each constructor instead of being set afterwards, so a
    // notification sent while an object sets up its fields would be counted here.
    Recorder rec;
    FakeLabel label;
    TArtShadow shadow(rec.Event());
    TArtGradual gradual(rec.Event());
    TArtTexture texture(rec.Event());
    TArtEffect effect(rec.Event());
    TArtFontEffect fontEffect(&label, rec.Event());
    EXPECT_EQ(rec.Calls(), 0);

    EXPECT_FALSE(shadow.Enabled());
    EXPECT_EQ(shadow.Blur(), 80);
    EXPECT_EQ(shadow.Alpha(), 70);
    // This is 3355443, which differs on purpose from the declared default of 4473924 (0x444444)
    // checked further down. The two must not be merged into one constant.
    EXPECT_EQ(shadow.Color(), 0x333333);
    EXPECT_EQ(shadow.OffsetX(), 2);
    EXPECT_EQ(shadow.OffsetY(), 2);
    EXPECT_EQ(gradual.Style(), gsLeftToRight);
    // 16777215 is 0xFFFFFF, white, and the end colour 0 is black.
    // SettingTheHeldValueNotifiesNobody writes clWhite and clBlack as the held values, so it
    // depends on this pair.
    EXPECT_EQ(gradual.StartColor(), 16777215);
    EXPECT_EQ(gradual.EndColor(), 0);
    EXPECT_EQ(texture.Mode(), tmTiled);
    EXPECT_TRUE(texture.Picture().Empty());
    EXPECT_EQ(effect.Alpha(), 100);
    EXPECT_FALSE(effect.Shadow().Enabled());
    EXPECT_FALSE(effect.Gradual().Enabled());
    EXPECT_FALSE(effect.Texture().Enabled());
    EXPECT_EQ(fontEffect.BackGroundMode(), bmCenter);
    EXPECT_EQ(fontEffect.Alignment(), taLeftJustify);
    EXPECT_EQ(fontEffect.Layout(), tlTop);
    EXPECT_FALSE(fontEffect.Transparent());
    EXPECT_TRUE(fontEffect.IsBackGroundEmpty());
    EXPECT_EQ(fontEffect.Label(), &label);
}

TEST(ArtParams, ClassNames)
{
    // The label-bound classes are built from a label pointer, so one label is shared by both
    // temporaries below.
    FakeLabel label;
    EXPECT_EQ(TArtNotifyClass().ClassName(), "TArtNotifyClass");
    EXPECT_EQ(TArtEnabledClass().ClassName(), "TArtEnabledClass");
    EXPECT_EQ(TArtShadow().ClassName(), "TArtShadow");
    EXPECT_EQ(TArtGradual().ClassName(), "TArtGradual");
    EXPECT_EQ(TArtTexture().ClassName(), "TArtTexture");
    EXPECT_EQ(TArtEffect().ClassName(), "TArtEffect");
    EXPECT_EQ(TArtCustomParam(&label).ClassName(), "TArtCustomParam");
    EXPECT_EQ(TArtFontEffect(&label).ClassName(), "TArtFontEffect");
}

// --- The notification chain -----------------------------------------------

namespace {
// One row of the table: a state to start from, one change, and the number of calls expected at the
// effect's handler. The lambdas capture nothing, so they convert to plain function pointers.
struct ChainCase {
    const char* Name;
    void (*Prepare)(TArtEffect&); // runs before the handler is installed
    void (*Change)(TArtEffect&);
    int Calls; // each with Sender = the effect
};

// Leaves the effect as constructed, with shadow, gradient and texture all disabled.
void Nothing(TArtEffect&) {}
// Each of these switches is itself a change that notifies, so this has to run before a recorder is
// attached. Otherwise a case would start with three calls already counted.
void EnableAll(TArtEffect& e)
{
    e.Shadow().SetEnabled(true);
    e.Gradual().SetEnabled(true);
    e.Texture().SetEnabled(true);
}
} // namespace

// A setter on a sub-object stores its value but passes the change on only while that sub-object is
// enabled. SetEnabled notifies in both directions, and the effect's own scalars have no such gate.
TEST(ArtParams, NotificationChain)
{
    // Every scalar row writes a value unlike the one held, such as Blur 5 over 80 or OffsetX -3
    // over 2. An equal value would be dropped by the setter and the row would show nothing about
    // the gate.
    const ChainCase cases[] = {
        {"shadow Blur, enabled", EnableAll, [](TArtEffect& e) { e.Shadow().SetBlur(5); }, 1},
        {"shadow Blur, disabled", Nothing, [](TArtEffect& e) { e.Shadow().SetBlur(5); }, 0},
        {"shadow Alpha, enabled", EnableAll, [](TArtEffect& e) { e.Shadow().SetAlpha(5); }, 1},
        {"shadow Alpha, disabled", Nothing, [](TArtEffect& e) { e.Shadow().SetAlpha(5); }, 0},
        {"shadow Color, enabled", EnableAll, [](TArtEffect& e) { e.Shadow().SetColor(clRed); }, 1},
        {"shadow Color, disabled", Nothing, [](TArtEffect& e) { e.Shadow().SetColor(clRed); }, 0},
        {"shadow OffsetX, enabled", EnableAll, [](TArtEffect& e) { e.Shadow().SetOffsetX(-3); }, 1},
        {"shadow OffsetX, disabled", Nothing, [](TArtEffect& e) { e.Shadow().SetOffsetX(-3); }, 0},
        {"shadow OffsetY, enabled", EnableAll, [](TArtEffect& e) { e.Shadow().SetOffsetY(-3); }, 1},
        {"shadow OffsetY, disabled", Nothing, [](TArtEffect& e) { e.Shadow().SetOffsetY(-3); }, 0},
        {"gradual Style, enabled", EnableAll, [](TArtEffect& e) { e.Gradual().SetStyle(gsCenterToTB); }, 1},
        {"gradual Style, disabled", Nothing, [](TArtEffect& e) { e.Gradual().SetStyle(gsCenterToTB); }, 0},
        {"gradual StartColor, enabled", EnableAll, [](TArtEffect& e) { e.Gradual().SetStartColor(clRed); }, 1},
        {"gradual StartColor, disabled", Nothing, [](TArtEffect& e) { e.Gradual().SetStartColor(clRed); }, 0},
        {"gradual EndColor, enabled", EnableAll, [](TArtEffect& e) { e.Gradual().SetEndColor(clRed); }, 1},
        {"gradual EndColor, disabled", Nothing, [](TArtEffect& e) { e.Gradual().SetEndColor(clRed); }, 0},
        {"texture Mode, enabled", EnableAll, [](TArtEffect& e) { e.Texture().SetMode(tmNormal); }, 1},
        {"texture Mode, disabled", Nothing, [](TArtEffect& e) { e.Texture().SetMode(tmNormal); }, 0},
        {"texture picture cleared, enabled", EnableAll, [](TArtEffect& e) { e.Texture().SetPicture(nullptr); }, 1},
        {"texture picture cleared, disabled", Nothing, [](TArtEffect& e) { e.Texture().SetPicture(nullptr); }, 0},
        {"shadow switched on", Nothing, [](TArtEffect& e) { e.Shadow().SetEnabled(true); }, 1},
        {"shadow switched off", EnableAll, [](TArtEffect& e) { e.Shadow().SetEnabled(false); }, 1},
        {"gradual switched on", Nothing, [](TArtEffect& e) { e.Gradual().SetEnabled(true); }, 1},
        {"gradual switched off", EnableAll, [](TArtEffect& e) { e.Gradual().SetEnabled(false); }, 1},
        {"texture switched on", Nothing, [](TArtEffect& e) { e.Texture().SetEnabled(true); }, 1},
        {"texture switched off", EnableAll, [](TArtEffect& e) { e.Texture().SetEnabled(false); }, 1},
        {"effect Alpha", Nothing, [](TArtEffect& e) { e.SetAlpha(50); }, 1},
        {"effect Blur", Nothing, [](TArtEffect& e) { e.SetBlur(50); }, 1},
        {"effect Angle", Nothing, [](TArtEffect& e) { e.SetAngle(-90); }, 1},
        {"effect Noise", Nothing, [](TArtEffect& e) { e.SetNoise(7); }, 1},
        {"effect Spray", Nothing, [](TArtEffect& e) { e.SetSpray(7); }, 1},
        {"effect Outline", Nothing, [](TArtEffect& e) { e.SetOutline(true); }, 1},
        {"effect HorzMirror", Nothing, [](TArtEffect& e) { e.SetHorzMirror(true); }, 1},
        {"effect VertMirror", Nothing, [](TArtEffect& e) { e.SetVertMirror(true); }, 1},
        // Assign into a sub-object is silent; the effect then notifies itself.
        {"effect SetShadow", Nothing,
         [](TArtEffect& e) {
             // The source is a local that is gone when the lambda returns, so SetShadow has to
             // copy its values. The copy turns the effect's shadow on, yet SetEnabled's usual call
             // is absent and the total stays at one.
             TArtShadow s;
             s.SetEnabled(true);
             e.SetShadow(&s);
         },
         1},
        {"effect SetGradual", EnableAll,
         [](TArtEffect& e) {
             // A default gradient is disabled, so this copy switches off the one EnableAll turned
             // on. The single call is the effect's own.
             TArtGradual g;
             e.SetGradual(&g);
         },
         1},
        // The picture copy notifies (the copied Enabled is on), then the effect.
        {"effect SetTexture from an enabled texture", Nothing,
         [](TArtEffect& e) {
             // The effect's texture starts disabled here. The first of the two calls can get
             // through only because Enabled is copied before the picture; with the order reversed
             // the picture's change would stop at the texture and the count would be one.
             TArtTexture t;
             t.SetEnabled(true);
             e.SetTexture(&t);
         },
         2},
        {"effect SetTexture from a disabled texture", Nothing,
         [](TArtEffect& e) {
             // With Enabled off on both sides the picture copy is held back at the texture, which
             // leaves just the effect's own call.
             TArtTexture t;
             e.SetTexture(&t);
         },
         1},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new effect for each row keeps one case's changes from becoming the next case's
        // starting state.
        TArtEffect effect;
        c.Prepare(effect);
        Recorder rec;
        // Attached after Prepare, so that only the calls caused by Change are counted.
        effect.SetOnChange(rec.Event());
        c.Change(effect);
        EXPECT_EQ(rec.Calls(), c.Calls);
        // A change that began in a sub-object must arrive with the effect as Sender, since the
        // effect sends it on under its own name. For rows expecting no calls the loop has nothing
        // to check.
        for (TObject* sender : rec.Senders)
            EXPECT_EQ(sender, &effect);
    }
}

namespace {
// Sees what reaches the effect from its sub-objects.
class WatchingEffect : public TArtEffect {
public:
    // Notes the sub-object that reported, then passes the call to the base class. Without that
    // second step the change would end here and the OnChange handler would not hear of it.
    void ChildChanged(TObject* sender) override
    {
        ChildSenders.push_back(sender);
        TArtEffect::ChildChanged(sender);
    }
    std::vector<TObject*> ChildSenders;
};
} // namespace

TEST(ArtParams, SubObjectsReachTheDescendantsChildChanged)
{
    Recorder rec;
    WatchingEffect effect;
    effect.SetOnChange(rec.Event());
    effect.Shadow().SetEnabled(true); // enters the chain at ChildChanged
    effect.Shadow().SetBlur(3);
    effect.Gradual().SetStartColor(clRed); // disabled: stops at the gradient
    effect.Texture().SetEnabled(true);

    // The shadow appears twice, once for being enabled and once for its blur, then the texture
    // once. The gradient is missing because its colour was changed while it was disabled.
    const std::vector<TObject*> children{&effect.Shadow(), &effect.Shadow(), &effect.Texture()};
    EXPECT_EQ(effect.ChildSenders, children);
    // The same three changes as seen one step later, where the sub-object senders have been
    // replaced by the effect.
    EXPECT_EQ(rec.Senders, std::vector<TObject*>(3, &effect));
}

// With no effect above it, a sub-object calls the handler directly and names itself as Sender.
// Code that handles both kinds of change cannot assume the Sender is an effect.
TEST(ArtParams, StandaloneSubObjectNotifiesWithItselfAsSender)
{
    Recorder rec;
    TArtShadow shadow(rec.Event());
    shadow.SetEnabled(true);
    shadow.SetBlur(1);
    EXPECT_EQ(rec.Senders, std::vector<TObject*>(2, &shadow));
    // A handler set later replaces the constructor's.
    Recorder other;
    // The count in rec staying at 2 while other reaches 1 shows that there is one handler slot,
    // and that setting it does not add a second listener.
    shadow.SetOnChange(other.Event());
    shadow.SetBlur(2);
    EXPECT_EQ(rec.Calls(), 2);
    EXPECT_EQ(other.Calls(), 1);
}

// Each write repeats what the object already holds, so the setter has to compare before it stores
// and notifies. The comparison is made on the narrowed value, not on the int passed in.
TEST(ArtParams, SettingTheHeldValueNotifiesNobody)
{
    using Write = void (*)(TArtEffect&, TArtFontEffect&);
    // Most rows repeat an initial value. The Enabled rows write true because EnableAll has already
    // run. In the last rows the surplus falls away: 65536 leaves 0 in the 16-bit Angle, and 258
    // leaves 2 in the 8-bit OffsetX.
    const std::pair<const char*, Write> writes[] = {
        {"shadow Enabled", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetEnabled(true); }},
        {"shadow Blur", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetBlur(80); }},
        {"shadow Alpha", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetAlpha(70); }},
        {"shadow Color", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetColor(0x333333); }},
        {"shadow OffsetX", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetOffsetX(2); }},
        {"shadow OffsetY", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetOffsetY(2); }},
        {"gradual Enabled", [](TArtEffect& e, TArtFontEffect&) { e.Gradual().SetEnabled(true); }},
        {"gradual Style", [](TArtEffect& e, TArtFontEffect&) { e.Gradual().SetStyle(gsLeftToRight); }},
        {"gradual StartColor", [](TArtEffect& e, TArtFontEffect&) { e.Gradual().SetStartColor(clWhite); }},
        {"gradual EndColor", [](TArtEffect& e, TArtFontEffect&) { e.Gradual().SetEndColor(clBlack); }},
        {"texture Enabled", [](TArtEffect& e, TArtFontEffect&) { e.Texture().SetEnabled(true); }},
        {"texture Mode", [](TArtEffect& e, TArtFontEffect&) { e.Texture().SetMode(tmTiled); }},
        {"effect Alpha", [](TArtEffect& e, TArtFontEffect&) { e.SetAlpha(100); }},
        {"effect Blur", [](TArtEffect& e, TArtFontEffect&) { e.SetBlur(0); }},
        {"effect Angle", [](TArtEffect& e, TArtFontEffect&) { e.SetAngle(0); }},
        {"effect Noise", [](TArtEffect& e, TArtFontEffect&) { e.SetNoise(0); }},
        {"effect Spray", [](TArtEffect& e, TArtFontEffect&) { e.SetSpray(0); }},
        {"effect Outline", [](TArtEffect& e, TArtFontEffect&) { e.SetOutline(false); }},
        {"effect HorzMirror", [](TArtEffect& e, TArtFontEffect&) { e.SetHorzMirror(false); }},
        {"effect VertMirror", [](TArtEffect& e, TArtFontEffect&) { e.SetVertMirror(false); }},
        {"param Alignment", [](TArtEffect&, TArtFontEffect& p) { p.SetAlignment(taLeftJustify); }},
        {"param Layout", [](TArtEffect&, TArtFontEffect& p) { p.SetLayout(tlTop); }},
        {"param Transparent", [](TArtEffect&, TArtFontEffect& p) { p.SetTransparent(false); }},
        {"param BackGroundMode", [](TArtEffect&, TArtFontEffect& p) { p.SetBackGroundMode(bmCenter); }},
        // Equal at the field's width: 256 + 100 is Alpha 100 again.
        {"effect Alpha, wider int", [](TArtEffect& e, TArtFontEffect&) { e.SetAlpha(356); }},
        {"effect Angle, wider int", [](TArtEffect& e, TArtFontEffect&) { e.SetAngle(65536); }},
        {"shadow OffsetX, wider int", [](TArtEffect& e, TArtFontEffect&) { e.Shadow().SetOffsetX(258); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        FakeLabel label;
        TArtEffect effect;
        // Needed for the test to mean anything: a disabled sub-object would be silent whatever its
        // setter did, and a missing comparison would go unnoticed.
        EnableAll(effect);
        // A write touches either the effect or the label parameter, so each has its own recorder
        // and both must stay empty.
        Recorder effectRec, paramRec;
        effect.SetOnChange(effectRec.Event());
        TArtFontEffect param(&label, paramRec.Event());
        write(effect, param);
        EXPECT_EQ(effectRec.Calls(), 0);
        EXPECT_EQ(paramRec.Calls(), 0);
    }
}

// These setters have no Enabled gate, so four changes away from the initial values give four
// calls.
TEST(ArtParams, LabelParamScalarsNotifyWithTheParamAsSender)
{
    FakeLabel label;
    Recorder rec;
    TArtFontEffect param(&label, rec.Event());
    param.SetAlignment(taCenter);
    param.SetLayout(tlBottom);
    param.SetTransparent(true);
    param.SetBackGroundMode(bmTiled);
    EXPECT_EQ(rec.Senders, std::vector<TObject*>(4, &param));
    EXPECT_EQ(param.Alignment(), taCenter);
    EXPECT_EQ(param.Layout(), tlBottom);
    EXPECT_TRUE(param.Transparent());
    EXPECT_EQ(param.BackGroundMode(), bmTiled);
}

// --- Pictures -------------------------------------------------------------

TEST(ArtParams, TexturePictureLoadNotifiesOnlyWhileEnabled)
{
    PictureFile file;
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        TArtEffect effect;
        // Switched on before the handler is attached, so that the one call expected in the enabled
        // round can come only from the load.
        effect.Texture().SetEnabled(enabled);
        Recorder rec;
        effect.SetOnChange(rec.Event());
        // The load goes straight to the picture and through no texture setter. The picture's own
        // change has to travel by way of the texture to the effect, and the texture is where the
        // gate is applied.
        effect.Texture().Picture().LoadFromFile(file.Name());
        EXPECT_EQ(rec.Calls(), enabled ? 1 : 0);
        for (TObject* sender : rec.Senders)
            EXPECT_EQ(sender, &effect);
        // Checked in both rounds: being disabled holds back the notification and not the load
        // itself.
        EXPECT_EQ(effect.Texture().Picture().Width(), 2);
    }
}

TEST(ArtParams, FailedTextureLoadKeepsThePictureAndNotifiesNobody)
{
    PictureFile file;
    TArtEffect effect;
    effect.Texture().SetEnabled(true);
    // Gives the texture a picture worth keeping. The recorder is attached afterwards, since this
    // successful load would count as a call.
    effect.Texture().Picture().LoadFromFile(file.Name());
    Recorder rec;
    effect.SetOnChange(rec.Event());
    // The folder exists and just the file is absent, so the load fails on the file.
    const TString missing = file.Dir.filePath(QStringLiteral("missing.png")).toStdU16String();
    EXPECT_THROW(effect.Texture().Picture().LoadFromFile(missing), EPlatformError);
    EXPECT_EQ(rec.Calls(), 0);
    EXPECT_EQ(effect.Texture().Picture().Width(), 2);
}

// The background picture has no Enabled gate like the texture's, so loading, replacing and
// clearing it each notify.
TEST(ArtParams, BackGroundPictureAlwaysNotifies)
{
    PictureFile file;
    FakeLabel label;
    Recorder rec;
    TArtFontEffect param(&label, rec.Event());
    param.BackGround().LoadFromFile(file.Name());
    EXPECT_FALSE(param.IsBackGroundEmpty());
    TPicture other;
    param.SetBackGround(&other); // an empty picture: assigned, so cleared
    EXPECT_TRUE(param.IsBackGroundEmpty());
    // The background is already empty at this point and a third call is still expected. Unlike the
    // scalar setters, this one does not compare with what it holds.
    param.SetBackGround(nullptr);
    EXPECT_EQ(rec.Senders, std::vector<TObject*>(3, &param));
}

// --- Copying --------------------------------------------------------------

TEST(ArtParams, ShadowAssignKeepsItsOwnAlpha)
{
    // Every field gets a value unlike its initial one, so a field that was not copied shows up as
    // its default in the target.
    TArtShadow source;
    source.SetEnabled(true);
    source.SetBlur(11);
    source.SetAlpha(22);
    source.SetColor(clRed);
    source.SetOffsetX(-4);
    source.SetOffsetY(5);
    Recorder rec;
    TArtShadow target(rec.Event());
    target.Assign(&source);
    EXPECT_TRUE(target.Enabled());
    EXPECT_EQ(target.Blur(), 11);
    // The source's 22 is left behind and the target keeps its own 70. Anyone who needs the opacity
    // as well must copy it separately.
    EXPECT_EQ(target.Alpha(), 70);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.OffsetX(), -4);
    EXPECT_EQ(target.OffsetY(), 5);
    // Enabled, blur, colour and offsets all changed, yet no call was made. Code that assigns a
    // shadow directly has to trigger its own update.
    EXPECT_EQ(rec.Calls(), 0);
}

TEST(ArtParams, AssignBetweenClassesCopiesTheCommonAncestorsPart)
{
    // A shadow given a gradient takes its Enabled only.
    TArtGradual gradual;
    gradual.SetEnabled(true);
    gradual.SetStartColor(clRed);
    TArtShadow shadow;
    // The two classes share TArtEnabledClass, so Enabled is what carries over. The gradient's red
    // start colour does not reach the shadow's Color.
    shadow.Assign(&gradual);
    EXPECT_TRUE(shadow.Enabled());
    EXPECT_EQ(shadow.Color(), 0x333333);
    EXPECT_EQ(shadow.Blur(), 80);

    // Base from derived, derived from base: Enabled.
    TArtEnabledClass base;
    base.Assign(&shadow);
    EXPECT_TRUE(base.Enabled());
    // Flipped first so that the copy back into the shadow, which is still enabled, has something
    // to change.
    base.SetEnabled(false);
    shadow.Assign(&base);
    EXPECT_FALSE(shadow.Enabled());

    // An effect given a shadow takes nothing, and raises nothing.
    TArtEffect effect;
    // Enabled and Alpha 1 are set so that a value wrongly taken over would show: the effect must
    // still report Alpha 100 and a disabled shadow.
    shadow.SetEnabled(true);
    shadow.SetAlpha(1);
    EXPECT_NO_THROW(effect.Assign(&shadow));
    EXPECT_EQ(effect.Alpha(), 100);
    EXPECT_FALSE(effect.Shadow().Enabled());

    // Nor does a shadow given an effect.
    effect.SetBlur(9);
    // Both classes have a Blur, but it does not belong to a common ancestor, so the effect's 9
    // must not replace the shadow's 80.
    EXPECT_NO_THROW(shadow.Assign(&effect));
    EXPECT_TRUE(shadow.Enabled());
    EXPECT_EQ(shadow.Blur(), 80);
}

TEST(ArtParams, EffectAssignCopiesIntoTheOwnedSubObjects)
{
    // All of the effect's own fields, and some in each sub-object, are moved off their initial
    // values. The shadow's Alpha of 33 is there to show that it is not copied.
    TArtEffect source;
    source.SetAlpha(40);
    source.SetBlur(3);
    source.SetAngle(-45);
    source.SetNoise(9);
    source.SetSpray(12);
    source.SetOutline(true);
    source.SetHorzMirror(true);
    source.SetVertMirror(true);
    source.Shadow().SetEnabled(true);
    source.Shadow().SetBlur(7);
    source.Shadow().SetAlpha(33);
    source.Gradual().SetStyle(gsBottomToTop);
    source.Texture().SetMode(tmStretched);

    TArtEffect target;
    // The addresses are taken before the copy. Assign must write into the existing sub-objects and
    // picture and not swap in new ones, so references and pointers held elsewhere stay valid.
    TArtShadow* shadow = &target.Shadow();
    TArtGradual* gradual = &target.Gradual();
    TArtTexture* texture = &target.Texture();
    TPicture* picture = &target.Texture().Picture();
    target.Assign(&source);

    EXPECT_EQ(&target.Shadow(), shadow);
    EXPECT_EQ(&target.Gradual(), gradual);
    EXPECT_EQ(&target.Texture(), texture);
    EXPECT_EQ(&target.Texture().Picture(), picture);
    EXPECT_EQ(target.Alpha(), 40);
    EXPECT_EQ(target.Blur(), 3);
    EXPECT_EQ(target.Angle(), -45);
    EXPECT_EQ(target.Noise(), 9);
    EXPECT_EQ(target.Spray(), 12);
    EXPECT_TRUE(target.Outline());
    EXPECT_TRUE(target.HorzMirror());
    EXPECT_TRUE(target.VertMirror());
    EXPECT_TRUE(target.Shadow().Enabled());
    EXPECT_EQ(target.Shadow().Blur(), 7);
    EXPECT_EQ(target.Shadow().Alpha(), 70); // the shadow's own rule holds inside
    EXPECT_EQ(target.Gradual().Style(), gsBottomToTop);
    EXPECT_EQ(target.Texture().Mode(), tmStretched);
}

TEST(ArtParams, EffectAssignNotifiesOnlyThroughAnEnabledTexturePicture)
{
    PictureFile file;
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "source texture enabled" : "source texture disabled");
        TArtEffect source;
        // Enabled in both rounds, so the count of zero in the first one also shows that copying an
        // enabled shadow is silent.
        source.Shadow().SetEnabled(true);
        source.Texture().SetEnabled(enabled);
        source.Texture().Picture().LoadFromFile(file.Name());
        Recorder rec;
        TArtEffect target(rec.Event());
        target.Assign(&source);
        // The target's texture starts disabled, so it is the Enabled just copied from the source
        // that lets the picture's change through. Unlike SetTexture, Assign adds no call of its
        // own for the effect.
        EXPECT_EQ(rec.Calls(), enabled ? 1 : 0);
        for (TObject* sender : rec.Senders)
            EXPECT_EQ(sender, &target);
        EXPECT_EQ(target.Texture().Picture().Width(), 2);
    }
}

TEST(ArtParams, AssignFromNothingRaisesTheConversionError)
{
    FakeLabel label;
    TArtNotifyClass notify;
    TArtEnabledClass enabled;
    TArtShadow shadow;
    TArtGradual gradual;
    TArtTexture texture;
    TArtEffect effect;
    TArtCustomParam custom(&label);
    TArtFontEffect fontEffect(&label);
    // The element type is spelled out because the pointers have different derived types and a bare
    // braced list would not deduce one. Calling through TPersistent also checks that the error
    // names the object's real class, for example "Cannot assign a nil to a TArtShadow".
    for (TPersistent* target : std::initializer_list<TPersistent*>{
             &notify, &enabled, &shadow, &gradual, &texture, &effect, &custom, &fontEffect}) {
        SCOPED_TRACE(target->ClassName());
        try {
            target->Assign(nullptr);
            // Reached only if Assign returned without raising. The failure is not fatal, so the
            // remaining classes are still checked.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot assign a nil to a " + target->ClassName());
        }
    }
}

TEST(ArtParams, AssignFromAForeignObjectRaisesBeforeCopying)
{
    Recorder rec;
    TArtTexture texture(rec.Event());
    texture.SetEnabled(true);
    // Drops the call that SetEnabled just made, so the zero expected below concerns the refused
    // Assign alone.
    rec.Senders.clear();
    TPicture picture;
    try {
        // A texture holds a picture but is not one, so a TPicture is refused as a source.
        // SetPicture is the method that accepts it.
        texture.Assign(&picture);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TPicture to a TArtTexture");
    }
    EXPECT_TRUE(texture.Enabled());
    EXPECT_EQ(rec.Calls(), 0);

    TArtShadow shadow;
    EXPECT_THROW(shadow.Assign(nullptr), EConvertError);
    TArtEffect effect;
    // Here a null source is an error, unlike in SetPicture and SetBackGround, where null means
    // clear.
    EXPECT_THROW(effect.SetShadow(nullptr), EConvertError);
}

TEST(ArtParams, CustomParamAssignTakesTheLabelAndNotifiesBeforeTheMode)
{
    PictureFile file;
    FakeLabel labelA, labelB;
    // The two labels differ in colour, so BackColor reveals which one the parameter is bound to
    // after the copy.
    labelB.FColor = clRed;
    TArtFontEffect source(&labelB);
    source.SetAlignment(taRightJustify);
    source.SetLayout(tlCenter);
    source.SetTransparent(true);
    source.SetBackGroundMode(bmStretched);
    source.BackGround().LoadFromFile(file.Name());

    // The handler has to be given to the constructor before param has an address it could use, so
    // it reads the object through this pointer, filled in right afterwards. A notification during
    // construction would find it null.
    TArtFontEffect* target = nullptr;
    std::vector<int> modesSeen;
    struct ModeWatcher {
        TArtFontEffect** Target;
        std::vector<int>* Modes;
        // Records the mode as it stands at the moment of the call, which is what makes the order
        // inside Assign visible.
        void Handle(TObject*) { Modes->push_back((*Target)->BackGroundMode()); }
    } watcher{&target, &modesSeen};
    TArtFontEffect param(&labelA, TNotifyEvent::Bind(&watcher, &ModeWatcher::Handle));
    target = &param;

    param.Assign(&source);
    // The single call comes while the mode is still the old one, and none follows once it is
    // copied. A handler that draws at once would therefore use bmCenter and not bmStretched.
    EXPECT_EQ(modesSeen, std::vector<int>{bmCenter}); // one call, the mode not yet copied
    EXPECT_EQ(param.BackGroundMode(), bmStretched);
    EXPECT_EQ(param.Alignment(), taRightJustify);
    EXPECT_EQ(param.Layout(), tlCenter);
    EXPECT_TRUE(param.Transparent());
    EXPECT_FALSE(param.IsBackGroundEmpty());
    // Assign rebinds the parameter to the source's label. From here on BackColor and FontEffect go
    // to labelB, and labelA is no longer used.
    EXPECT_EQ(param.Label(), &labelB);
    EXPECT_EQ(param.BackColor(), clRed);
    EXPECT_EQ(&param.FontEffect(), &labelB.Effect);
}

// --- Stored width ---------------------------------------------------------

TEST(ArtParams, ValuesKeepTheFieldsWidth)
{
    // Setters take an int and keep just the low bits that fit the field, without clamping or
    // raising. Callers that want a limited range have to limit the value themselves.
    TArtShadow shadow;
    shadow.SetAlpha(300); // 300 - 256
    EXPECT_EQ(shadow.Alpha(), 44);
    // The low byte of -1 is 0xFF, and Blur is unsigned, so it reads back as 255.
    shadow.SetBlur(-1);
    EXPECT_EQ(shadow.Blur(), 255);
    shadow.SetOffsetX(200); // 0xC8 read as signed
    EXPECT_EQ(shadow.OffsetX(), -56);
    shadow.SetOffsetY(-129); // 0x7F
    EXPECT_EQ(shadow.OffsetY(), 127);

    TArtEffect effect;
    effect.SetAngle(70000); // 70000 - 65536
    EXPECT_EQ(effect.Angle(), 4464);
    effect.SetAngle(40000); // 0x9C40 read as signed: 40000 - 65536
    EXPECT_EQ(effect.Angle(), -25536);
    effect.SetAngle(-361); // out of the declared range, stored unchanged
    EXPECT_EQ(effect.Angle(), -361);
    // 511 is 0x1FF, whose low byte is 255.
    effect.SetNoise(511);
    EXPECT_EQ(effect.Noise(), 255);
    // Fits in a byte and comes back as given, so Spray is not capped at 100.
    effect.SetSpray(101);
    EXPECT_EQ(effect.Spray(), 101);
    effect.SetAlpha(356);
    EXPECT_EQ(effect.Alpha(), 100);

    TArtGradual gradual;
    // The added 256 lies above the stored byte and drops out, leaving the plain style value.
    gradual.SetStyle(256 + gsCenterToLR);
    EXPECT_EQ(gradual.Style(), gsCenterToLR);
    gradual.SetStyle(9); // no such style: stored, not rejected
    // Compared as a number because 9 has no name in the enumeration. Code that switches on the
    // style must be ready for such values.
    EXPECT_EQ(static_cast<int>(gradual.Style()), 9);
}

// --- Declared defaults ----------------------------------------------------

TEST(ArtParams, ShadowColourDeclaredDefaultDiffersFromItsInitialValue)
{
    // 4473924 is 0x444444 and 3355443 is 0x333333. A new shadow therefore does not hold its
    // declared default colour, and a test against that default must not be used to detect an
    // untouched shadow.
    EXPECT_EQ(TArtShadow::DeclaredDefault("Color"), std::optional<std::int64_t>(4473924));
    EXPECT_EQ(TArtShadow().Color(), 3355443);
}

TEST(ArtParams, EveryOtherDeclaredDefaultEqualsTheInitialValue)
{
    FakeLabel label;
    const TArtShadow shadow;
    const TArtGradual gradual;
    const TArtTexture texture;
    const TArtEffect effect;
    const TArtFontEffect param(&label);
    // Both numbers are held as 64-bit integers, so booleans, enumerations, colours and plain ints
    // can share one comparison.
    struct Row {
        const char* ClassName;
        std::optional<std::int64_t> Declared;
        std::int64_t Initial;
    };
    // The shadow's Color is left out because it is the one exception, covered by the test before
    // this. A property added with a declared default needs a row here.
    const Row rows[] = {
        {"TArtEnabledClass", TArtEnabledClass::DeclaredDefault("Enabled"), TArtEnabledClass().Enabled()},
        {"TArtShadow", TArtShadow::DeclaredDefault("Enabled"), shadow.Enabled()},
        {"TArtShadow", TArtShadow::DeclaredDefault("Blur"), shadow.Blur()},
        {"TArtShadow", TArtShadow::DeclaredDefault("Alpha"), shadow.Alpha()},
        {"TArtShadow", TArtShadow::DeclaredDefault("OffsetX"), shadow.OffsetX()},
        {"TArtShadow", TArtShadow::DeclaredDefault("OffsetY"), shadow.OffsetY()},
        {"TArtGradual", TArtGradual::DeclaredDefault("Enabled"), gradual.Enabled()},
        {"TArtGradual", TArtGradual::DeclaredDefault("Style"), gradual.Style()},
        {"TArtGradual", TArtGradual::DeclaredDefault("StartColor"), gradual.StartColor()},
        {"TArtGradual", TArtGradual::DeclaredDefault("EndColor"), gradual.EndColor()},
        {"TArtTexture", TArtTexture::DeclaredDefault("Enabled"), texture.Enabled()},
        {"TArtTexture", TArtTexture::DeclaredDefault("Mode"), texture.Mode()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Alpha"), effect.Alpha()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Blur"), effect.Blur()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Angle"), effect.Angle()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Noise"), effect.Noise()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Spray"), effect.Spray()},
        {"TArtEffect", TArtEffect::DeclaredDefault("Outline"), effect.Outline()},
        {"TArtEffect", TArtEffect::DeclaredDefault("HorzMirror"), effect.HorzMirror()},
        {"TArtEffect", TArtEffect::DeclaredDefault("VertMirror"), effect.VertMirror()},
        {"TArtFontEffect", TArtFontEffect::DeclaredDefault("Transparent"), param.Transparent()},
        {"TArtFontEffect", TArtFontEffect::DeclaredDefault("Layout"), param.Layout()},
        {"TArtFontEffect", TArtFontEffect::DeclaredDefault("Alignment"), param.Alignment()},
        {"TArtFontEffect", TArtFontEffect::DeclaredDefault("BackGroundMode"), param.BackGroundMode()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ClassName);
        // Fatal, because the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(row.Declared.has_value());
        EXPECT_EQ(*row.Declared, row.Initial);
    }
}

TEST(ArtParams, PropertiesWithoutADeclaredDefault)
{
    // These properties hold objects, not numbers, so there is no default value to declare for
    // them.
    for (const char* name : {"Shadow", "Gradual", "Texture"})
        EXPECT_EQ(TArtEffect::DeclaredDefault(name), std::nullopt) << name;
    EXPECT_EQ(TArtTexture::DeclaredDefault("Picture"), std::nullopt);
    for (const char* name : {"FontEffect", "BackColor", "BackGround"})
        EXPECT_EQ(TArtFontEffect::DeclaredDefault(name), std::nullopt) << name;
    // Unknown names, and the classes that publish nothing.
    EXPECT_EQ(TArtShadow::DeclaredDefault("Style"), std::nullopt);
    // Enabled starts with TArtEnabledClass, one step below this class, and Layout is published by
    // TArtFontEffect and not by its base. A lookup does not search descendants.
    EXPECT_EQ(TArtNotifyClass::DeclaredDefault("Enabled"), std::nullopt);
    EXPECT_EQ(TArtCustomParam::DeclaredDefault("Layout"), std::nullopt);
    // Names match as the property metadata does, without regard to case.
    EXPECT_EQ(TArtShadow::DeclaredDefault("color"), std::optional<std::int64_t>(4473924));
    // The published order, inherited properties first.
    const auto shadowRows = TArtShadow::PublishedDefaults();
    // Fatal, because front and back are undefined on an empty vector. The six are Enabled, Blur,
    // Alpha, Color, OffsetX and OffsetY.
    ASSERT_EQ(shadowRows.size(), 6u);
    EXPECT_EQ(shadowRows.front().Name, "Enabled");
    EXPECT_EQ(shadowRows.back().Name, "OffsetY");
    // Seven is the four properties with a declared default plus FontEffect, BackColor and
    // BackGround, so the list also holds entries that have no default.
    EXPECT_EQ(TArtFontEffect::PublishedDefaults().size(), 7u);
}

// --- The label binding ----------------------------------------------------

TEST(ArtParams, BackColorReadsAndWritesTheLabel)
{
    FakeLabel label;
    Recorder rec;
    TArtFontEffect param(&label, rec.Event());
    EXPECT_EQ(param.BackColor(), clBtnFace);
    EXPECT_FALSE(param.BackColorStored());

    // The colour is kept in the label alone. The write goes through the label's SetColor, which is
    // why ParentColor turns false and one message is counted.
    param.SetBackColor(clWhite);
    EXPECT_EQ(label.Color(), clWhite);
    EXPECT_FALSE(label.ParentColor());
    EXPECT_EQ(label.ColorChangedMessages, 1);
    EXPECT_EQ(param.BackColor(), clWhite);
    EXPECT_TRUE(param.BackColorStored());
    EXPECT_EQ(rec.Calls(), 0); // the label reacts to its own colour change
}

TEST(ArtParams, FontEffectIsTheLabelsEngineEffect)
{
    FakeLabel label;
    Recorder rec, labelEffectRec;
    // A separate recorder on the label's effect tells its notifications apart from the
    // parameter's.
    label.Effect.SetOnChange(labelEffectRec.Event());
    TArtFontEffect param(&label, rec.Event());
    EXPECT_EQ(&param.FontEffect(), &label.Effect);

    TArtEffect given;
    given.SetAngle(30);
    given.Shadow().SetOffsetX(-7);
    // The values are copied into the label's existing effect, and given stays a separate object.
    // The parameter then notifies once with itself as Sender, which is the only sign of the change
    // a listener gets.
    param.SetFontEffect(&given);
    EXPECT_EQ(label.Effect.Angle(), 30);
    EXPECT_EQ(label.Effect.Shadow().OffsetX(), -7);
    EXPECT_EQ(rec.Senders, std::vector<TObject*>{&param});
    EXPECT_EQ(labelEffectRec.Calls(), 0); // Assign itself is silent
}

TEST(ArtParams, UnboundParamRefusesTheLabelsProperties)
{
    // Building without a label is allowed. The getters that must reach through it raise
    // std::logic_error, while BackColorStored answers false, so asking whether the colour needs
    // storing works without a label.
    TArtFontEffect param(nullptr);
    EXPECT_FALSE(param.BackColorStored());
    EXPECT_THROW(param.BackColor(), std::logic_error);
    EXPECT_THROW(param.FontEffect(), std::logic_error);
}
