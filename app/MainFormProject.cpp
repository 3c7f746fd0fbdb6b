// The project buttons: saving the window's settings to a project file and
// loading them back.
//
// A load sets the controls without raising FUpdating, so each control whose
// value changes runs its own handler as a person's change would (the group
// switches park and restore their colours), and one last RefreshArt carries
// what fires nothing: list selections and swatch colours.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/ProjectFile.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"

#include <QFileInfo>

#include <exception>

namespace {
// What the controls show, as the project file holds it. A disabled swatch
// shows the window colour, and that is what is stored for it.
TProjectSettings SettingsShown(const TMainForm& form)
{
    TProjectSettings s;
    s.text = form.TextEdit->text();
    s.font = form.FontCombox->currentText();
    s.size = form.SizeSpinEdit->Value();
    s.bold = form.BoldCheckBox->isChecked();
    s.italic = form.ItalicCheckBox->isChecked();
    s.outline = form.OutlineCheckBox->isChecked();
    s.strikeOut = form.StrikeOutCheckBox->isChecked();
    s.underline = form.UnderlineCheckBox->isChecked();
    s.horzMirror = form.HorzMirrorCheckBox->isChecked();
    s.vertMirror = form.VertMirrorCheckBox->isChecked();

    s.texture = form.TextureCheckBox->isChecked();
    s.image = form.Image->Hint();
    s.style = form.TextureComboBox->currentIndex();

    s.textColor = form.TextColorShape->BrushColor();
    s.backgroundColor = form.BackgroundColorShape->BrushColor();
    s.transparent = form.TransparentCheckBox->isChecked();

    s.gradual = form.GradualCheckBox->isChecked();
    s.startColor = form.StartColorShape->BrushColor();
    s.endColor = form.EndColorShape->BrushColor();
    s.layout = form.GradualComboBox->currentIndex();

    s.shadow = form.ShadowCheckBox->isChecked();
    s.shadowColor = form.ShadowColorShape->BrushColor();
    s.shadowBlur = form.ShadowBlurSpinEdit->Value();
    s.shadowAlpha = form.ShadowAlphaSpinEdit->Value();
    s.offsetX = form.OffsetXSpinEdit->Value();
    s.offsetY = form.OffsetYSpinEdit->Value();

    s.blur = form.BlurSpinEdit->Value();
    s.alpha = form.AlphaSpinEdit->Value();
    s.angle = form.AngleSpinEdit->Value();
    s.noise = form.NoiseSpinEdit->Value();
    s.spray = form.SpraySpinEdit->Value();
    return s;
}

void SetIfStored(TSpinEdit* box, const std::optional<int>& value)
{
    if (value)
        box->SetValue(*value);
}
} // namespace

void TMainForm::SaveButtonClick()
{
    const std::optional<QString> fileName = FDialogs->SaveProject();
    if (!fileName)
        return;
    try {
        SaveProject(*fileName);
        ProjectSaved(*fileName);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::LoadButtonClick()
{
    if (!MayDiscardChanges())
        return;
    const std::optional<QString> fileName = FDialogs->OpenProject();
    if (!fileName)
        return;
    try {
        LoadProject(*fileName);
        ProjectLoaded(*fileName);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::SaveProject(const QString& fileName)
{
    // Written beside the old file and renamed over it only once complete: a
    // failed save leaves the previous project as it was. Starting empty
    // drops keys that a hand-edited old file held besides ours.
    TIniFile ini = TIniFile::ForReplacing(FromQString(fileName));
    WriteProjectSettings(ini, SettingsShown(*this));
    ini.UpdateFile();
}

void TMainForm::LoadProject(const QString& fileName)
{
    // Everything is read before any control changes, so a file that cannot
    // be read at all (a folder, a device, too large) changes nothing.
    const TProjectSettings file = ReadProjectSettings(TIniFile(FromQString(fileName)));

    TextEdit->setText(file.text);

    SelectFontFace(file.font);
    SizeSpinEdit->SetValue(file.size);
    BoldCheckBox->setChecked(file.bold);
    ItalicCheckBox->setChecked(file.italic);
    OutlineCheckBox->setChecked(file.outline);
    StrikeOutCheckBox->setChecked(file.strikeOut);
    UnderlineCheckBox->setChecked(file.underline);
    HorzMirrorCheckBox->setChecked(file.horzMirror);
    VertMirrorCheckBox->setChecked(file.vertMirror);

    // The texture comes only from the file: drop the current one first.
    AssignTexturePicture(nullptr);
    Image->Picture().Clear();
    Image->SetShowHint(false);
    Image->SetHint(QString());

    TextureCheckBox->setChecked(file.texture);
    // A path whose file is gone stays in the hint, so the next save keeps it.
    Image->SetHint(file.image);
    TextureComboBox->setCurrentIndex(file.style); // out of range: no selection

    if (!file.image.isEmpty() && QFileInfo::exists(file.image)) {
        // As ImageClick does: decode once, then hand the same picture to the
        // picture box and the texture. A folder, a device or a file that
        // does not decode raises here, and the load stops with that error.
        TPicture picture;
        picture.LoadFromFile(FromQString(file.image));
        Image->Picture().Assign(&picture);
        AssignTexturePicture(&picture);
        Image->SetShowHint(true);
    }

    // The background colour goes in before the transparency box, whose
    // handler parks or restores it.
    TextColorShape->SetBrushColor(file.textColor);
    BackgroundColorShape->SetBrushColor(file.backgroundColor);
    TransparentCheckBox->setChecked(file.transparent);

    // Each switch before its colours, so the swatches end up showing the
    // file's colours.
    ShadowCheckBox->setChecked(file.shadow);
    ShadowColorShape->SetBrushColor(file.shadowColor);
    ShadowBlurSpinEdit->SetValue(file.shadowBlur);
    ShadowAlphaSpinEdit->SetValue(file.shadowAlpha);
    OffsetXSpinEdit->SetValue(file.offsetX);
    OffsetYSpinEdit->SetValue(file.offsetY);

    GradualCheckBox->setChecked(file.gradual);
    StartColorShape->SetBrushColor(file.startColor);
    EndColorShape->SetBrushColor(file.endColor);
    GradualComboBox->setCurrentIndex(file.layout);

    // Older files have no effect section: those boxes keep their values.
    SetIfStored(BlurSpinEdit, file.blur);
    SetIfStored(AlphaSpinEdit, file.alpha);
    SetIfStored(AngleSpinEdit, file.angle);
    SetIfStored(NoiseSpinEdit, file.noise);
    SetIfStored(SpraySpinEdit, file.spray);

    RefreshArt();
}
