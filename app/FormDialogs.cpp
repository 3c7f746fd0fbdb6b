#include "app/FormDialogs.h"

#include "app/ImageFormats.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QStringList>

#include <cmath>

QString PictureOpenFilter()
{
    QStringList patterns;
    QStringList entries;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        const QString pattern = QStringLiteral("*.") + suffix;
        if (patterns.contains(pattern))
            continue;
        patterns << pattern;
        entries << QStringLiteral("%1 (%2)").arg(suffix.toUpper(), pattern);
    }
    entries.prepend(QStringLiteral("All pictures (%1)").arg(patterns.join(u' ')));
    return entries.join(QStringLiteral(";;"));
}

TQtFormDialogs::TQtFormDialogs(QWidget* parent)
    : FParent(parent)
{
}

TQtFormDialogs::~TQtFormDialogs() = default;

QFileDialog* TQtFormDialogs::FileDialog(QPointer<QFileDialog>& dialog, const char* name)
{
    if (!dialog) {
        dialog = new QFileDialog(FParent);
        dialog->setObjectName(QString::fromLatin1(name));
    }
    return dialog;
}

std::optional<TColor> TQtFormDialogs::PickColor(TColor initial)
{
    if (!FColorDialog) {
        FColorDialog = new QColorDialog(FParent);
        FColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    }
    FColorDialog->setCurrentColor(ToQColor(ColorToRGB(initial)));
    if (FColorDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQColor(FColorDialog->selectedColor());
}

std::optional<FontChoice> TQtFormDialogs::PickFont(const TFont& initial)
{
    if (!FFontDialog) {
        FFontDialog = new QFontDialog(FParent);
        FFontDialog->setObjectName(QStringLiteral("FontDialog"));
    }
    QFont font(ToQString(initial.Name()));
    font.setPointSize(std::max(1, initial.Size()));
    const TFontStyles style = initial.Style();
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    FFontDialog->setCurrentFont(font);
    if (FFontDialog->exec() != QDialog::Accepted)
        return std::nullopt;

    const QFont chosen = FFontDialog->selectedFont();
    FontChoice choice;
    choice.face = chosen.family();
    choice.size = static_cast<int>(std::lround(chosen.pointSizeF()));
    choice.style = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0)
        | (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
    // Qt's font dialog offers no colour: the font keeps the one it had.
    choice.color = initial.Color();
    return choice;
}

std::optional<QString> TQtFormDialogs::OpenPicture()
{
    QFileDialog* dialog = FileDialog(FOpenPictureDialog, "OpenPictureDialog");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(PictureOpenFilter());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> TQtFormDialogs::OpenProject()
{
    QFileDialog* dialog = FileDialog(FOpenDialog, "OpenDialog");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("art"));
    dialog->setNameFilter(QStringLiteral("ART files (*.art)"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> TQtFormDialogs::SaveProject()
{
    QFileDialog* dialog = FileDialog(FSaveDialog, "SaveDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Replacing asks nothing: the picture dialog's name is corrected to the
    // chosen format afterwards, so a question here would be about another
    // file; and a save never destroys the old file before the new one is
    // complete.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QStringLiteral("art"));
    dialog->setNameFilter(QStringLiteral("ART files (*.art)"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<ImageTarget> TQtFormDialogs::SavePicture(const QString& suggestedName)
{
    QFileDialog* dialog = FileDialog(FSavePictureDialog, "SavePictureDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Replacing asks nothing: the picture dialog's name is corrected to the
    // chosen format afterwards, so a question here would be about another
    // file; and a save never destroys the old file before the new one is
    // complete.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setNameFilters(ExportFilterList());
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    ImageTarget target;
    target.name = dialog->selectedFiles().constFirst();
    target.filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
    return target;
}

void TQtFormDialogs::ShowError(const QString& message)
{
    QMessageBox::critical(FParent, QApplication::applicationDisplayName(), message);
}
