// The main window's event handlers: group switches, transparency, colour
// swatches, the font dialog and the texture picture.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/MainFormGuards.h"
#include "engine/ArtLabel.h"
#include "platform/QtBridge.h"

#include <exception>

QGroupBox* TMainForm::GroupOfSwitch(const QObject* sender) const
{
    if (sender == ShadowCheckBox)
        return ShadowGroupBox;
    if (sender == GradualCheckBox)
        return GradualGroupBox;
    if (sender == TextureCheckBox)
        return TextureGroupBox;
    if (sender && sender == StrokeCheckBox)
        return StrokeGroupBox;
    if (sender && sender == GlowCheckBox)
        return GlowGroupBox;
    return nullptr;
}

void TMainForm::AssignTexturePicture(const TPicture* picture)
{
    const TUpdateBracket bracket(*FArtLabel);
    FArtLabel->Effect().FontEffect().Texture().SetPicture(picture);
}

void TMainForm::ShadowCheckBoxClick(QObject* sender)
{
    if (const auto* groupSwitch = qobject_cast<QCheckBox*>(sender)) {
        const bool on = groupSwitch->isChecked();
        if (groupSwitch == TextureCheckBox && !on) {
            // Switching the texture off discards the picture.
            AssignTexturePicture(nullptr);
            Image->Picture().Clear();
            Image->SetShowHint(false);
            Image->SetHint(QString());
        }
        if (QGroupBox* group = GroupOfSwitch(groupSwitch)) {
            for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                child->setEnabled(on);
                auto* swatch = qobject_cast<TShape*>(child);
                if (!swatch)
                    continue;
                // A disabled swatch parks its colour in its tag and shows the
                // window colour; switching on brings the parked colour back.
                if (on) {
                    swatch->SetBrushColor(swatch->Tag());
                } else {
                    swatch->SetTag(swatch->BrushColor());
                    swatch->SetBrushColor(clBtnFace);
                }
            }
        }
    }
    RefreshArt();
}

void TMainForm::TransparentCheckBoxClick()
{
    if (TransparentCheckBox->isChecked()) {
        BackgroundColorLabel->setEnabled(false);
        BackgroundColorShape->setEnabled(false);
        BackgroundColorShape->SetTag(BackgroundColorShape->BrushColor());
        BackgroundColorShape->SetBrushColor(clBtnFace);
    } else {
        BackgroundColorLabel->setEnabled(true);
        BackgroundColorShape->setEnabled(true);
        BackgroundColorShape->SetBrushColor(BackgroundColorShape->Tag());
    }
    RefreshArt();
}

void TMainForm::TextColorShapeMouseDown(TShape* sender, Qt::MouseButton button, QPoint /*position*/)
{
    if (!sender || button != Qt::LeftButton)
        return;
    // The preview shows each colour tried while the dialog is open; Cancel
    // puts the first one back. Only the colour chosen is an undo step.
    const TColor initial = sender->BrushColor();
    const std::optional<TColor> color = FDialogs->PickColorLive(initial, [this, sender](TColor trying) {
        sender->SetBrushColor(trying);
        ShowArtOnly();
    });
    if (!color) {
        if (sender->BrushColor() != initial) {
            sender->SetBrushColor(initial);
            ShowArtOnly();
        }
        return;
    }
    sender->SetBrushColor(*color);
    RefreshArt();
}

void TMainForm::FontButtonClick()
{
    const std::optional<FontChoice> choice = FDialogs->PickFont(FArtLabel->Font());
    if (!choice)
        return;
    // Selecting an item and colouring a swatch fire nothing; the size box and
    // each style box that changes run their own transfer. A font file lists
    // its family first; another face lets go of the file.
    if (!choice->fontFile.isEmpty())
        SetFontFile(choice->fontFile);
    else if (FaceShownFor(choice->face).compare(choice->face, Qt::CaseInsensitive) != 0)
        SetFontFile(QString());
    SelectFontFace(choice->face);
    SizeSpinEdit->SetChosenValue(choice->size); // the dialog offers sizes past the box's 200
    BoldCheckBox->setChecked(choice->style & fsBold);
    ItalicCheckBox->setChecked(choice->style & fsItalic);
    UnderlineCheckBox->setChecked(choice->style & fsUnderline);
    StrikeOutCheckBox->setChecked(choice->style & fsStrikeOut);
    TextColorShape->SetBrushColor(choice->color);
    RefreshArt();
}

void TMainForm::ImageClick()
{
    const std::optional<QString> fileName = FDialogs->OpenPicture();
    if (fileName)
        UseTexturePicture(*fileName);
}

bool TMainForm::UseTexturePicture(const QString& fileName)
{
    // Decode once into a holder of our own: a file that cannot be read leaves
    // the picture box and the texture exactly as they were.
    TPicture picture;
    try {
        picture.LoadFromFile(FromQString(fileName));
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // A picture dropped on the window turns the texture on; a click can only
    // come while it is on.
    TextureCheckBox->setChecked(true);
    Image->Picture().Assign(&picture);
    Image->SetShowHint(true);
    Image->SetHint(fileName);
    AssignTexturePicture(&picture);
    RefreshArt();
    return true;
}
