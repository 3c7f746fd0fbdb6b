// The project buttons: saving the window's settings to a project file and
// loading them back.
//
// A load reads the file and decodes the picture it names before any control
// changes, so a file that cannot be read changes nothing and a picture that
// cannot be read leaves out only itself: the window always shows exactly one
// project. It then sets the controls without raising FUpdating, so each
// control whose value changes runs its own handler as a person's change would
// (the group switches park and restore their colours), and one last
// RefreshArt carries what fires nothing: list selections and swatch colours.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/ImageProjectSections.h"
#include "app/MainFormImage.h"
#include "app/ProjectFile.h"
#include "platform/Graphics.h"
#include "platform/IniFile.h"
#include "platform/Persistent.h"
#include "platform/QtBridge.h"

#include <QMessageBox>

#include <exception>

namespace {
// What the controls show, as the project file holds it. A disabled swatch
// shows the window colour, and that is what is stored for it.
TProjectSettings SettingsShown(const TMainForm& form)
{
    TProjectSettings s;
    s.text = form.TextEdit->text();
    s.font = form.FontFaceName();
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
    // Transparency parks the person's colour in the swatch's tag; a load
    // puts it back there.
    s.backgroundColor = form.TransparentCheckBox->isChecked() ? TColor(form.BackgroundColorShape->Tag())
                                                              : form.BackgroundColorShape->BrushColor();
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

    s.letterSpacing = form.SpacingSpinEdit->Value();
    s.stroke = form.StrokeCheckBox->isChecked();
    s.strokeColor = form.StrokeColorShape->BrushColor();
    s.strokeWidth = form.StrokeWidthSpinEdit->Value();
    s.glow = form.GlowCheckBox->isChecked();
    s.glowColor = form.GlowColorShape->BrushColor();
    s.glowSize = form.GlowSizeSpinEdit->Value();
    s.glowStrength = form.GlowStrengthSpinEdit->Value();
    return s;
}

void SetIfStored(TSpinEdit* box, const std::optional<int>& value)
{
    if (value)
        box->SetValue(*value);
}

// Says what a load left out without stopping the person: one notice, reused
// and brought to the front by the next load that leaves something out.
void ShowLoadNotice(QWidget* window, const QString& problem)
{
    if (problem.isEmpty())
        return;
    auto* notice = window->findChild<QMessageBox*>(QStringLiteral("ProjectLoadNotice"));
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Warning, window->windowTitle(), QString(), QMessageBox::Ok, window);
        notice->setObjectName(QStringLiteral("ProjectLoadNotice"));
        notice->setWindowModality(Qt::NonModal);
    }
    notice->setText(problem);
    notice->setInformativeText(QStringLiteral("The project is loaded without this picture. Its path is kept, and "
                                              "the next save writes it again."));
    notice->show();
    notice->raise();
}
} // namespace

void TProjectLoad::RequireComplete() const
{
    if (!Complete())
        throw EPlatformError(pictureProblem.toStdString());
}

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
        RequireWholeText(*fileName); // never opened with its text cut
        const TProjectLoad load = LoadProject(*fileName);
        ProjectLoaded(*fileName);
        ReportLoadProblem(load);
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
    // The image's own sections, after all the others.
    WriteImageSections(ini, FImage->ProjectSections());
    ini.UpdateFile();
}

void TMainForm::ReportLoadProblem(const TProjectLoad& load)
{
    ShowLoadNotice(this, load.pictureProblem);
}

TProjectLoad TMainForm::LoadProject(const QString& fileName)
{
    // Everything is read and decoded before any control changes.
    const TProjectSettings file = ReadProjectFile(fileName);
    const TProjectPicture picture = ReadProjectPicture(fileName, file);
    TImageProjectSections imageSections = ReadImageSections(TIniFile(FromQString(fileName)), kWindowScaleMax);
    if (!imageSections.BackgroundPicture.isEmpty())
        imageSections.BackgroundPicture = ProjectPicturePath(fileName, imageSections.BackgroundPicture);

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

    // The texture comes only from the file: drop the current one first. The
    // final RefreshArt rebuilds the preview without it.
    AssignTexturePicture(nullptr);
    Image->Picture().Clear();
    Image->SetShowHint(false);
    Image->SetHint(QString());

    TextureCheckBox->setChecked(file.texture);
    // A path whose picture cannot be read stays in the hint, so the next save
    // keeps it.
    Image->SetHint(file.image);
    TextureComboBox->setCurrentIndex(file.style); // out of range: no selection

    if (picture.picture) {
        // As ImageClick does: the same picture for the picture box and the
        // texture.
        Image->Picture().Assign(picture.picture.get());
        AssignTexturePicture(picture.picture.get());
        Image->SetShowHint(true);
    }

    // The background colour goes in before the transparency box, whose
    // handler parks or restores it. A box that is ticked and stays ticked
    // fires nothing, so the file's colour is parked here as the handler would.
    TextColorShape->SetBrushColor(file.textColor);
    if (file.transparent && TransparentCheckBox->isChecked())
        BackgroundColorShape->SetTag(file.backgroundColor);
    else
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

    // The image's size, scale and background picture (none in older files).
    const QString backgroundProblem = FImage->ApplyProjectSections(imageSections);
    // Letter spacing, stroke and glow; the value boxes clamp. Each switch
    // before its colour, as above.
    SpacingSpinEdit->SetValue(file.letterSpacing);
    StrokeCheckBox->setChecked(file.stroke);
    StrokeColorShape->SetBrushColor(file.strokeColor);
    StrokeWidthSpinEdit->SetValue(file.strokeWidth);
    GlowCheckBox->setChecked(file.glow);
    GlowColorShape->SetBrushColor(file.glowColor);
    GlowSizeSpinEdit->SetValue(file.glowSize);
    GlowStrengthSpinEdit->SetValue(file.glowStrength);

    RefreshArt();
    return TProjectLoad{picture.problem.isEmpty() ? backgroundProblem : picture.problem};
}
