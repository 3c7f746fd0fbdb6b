#include "app/FormDialogs.h"

#include "export/ImageFormats.h"
#include "platform/FontFiles.h"
#include "platform/PictureDecoders.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cmath>

QString PictureOpenFilter()
{
    // Only what the picture loader reads: offering more would invite a refusal.
    const QStringList patterns = ReadablePicturePatterns();
    QStringList entries;
    for (const QString& pattern : patterns)
        entries << QStringLiteral("%1 (%2)").arg(pattern.mid(2).toUpper(), pattern);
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

namespace {
// The face the preview is drawn with, as the dialog lists it: the family the
// font matcher chose (with its foundry where the system has the family twice)
// and the style it chose for the font's weight and slant. Opened on anything
// less exact, the dialog guesses a style of its own (the first one it lists,
// "Oblique" or "Demi Italic"), and OK would turn on styles nobody chose.
QFont DrawnFace(const TFont& font)
{
    const QFontInfo drawn(QFontFromLogFont(font.LogFont()));
    QFont face = QFontDatabase::font(drawn.family(), drawn.styleName(), std::max(1, font.Size()));
    const TFontStyles style = font.Style();
    face.setUnderline(style & fsUnderline);
    face.setStrikeOut(style & fsStrikeOut);
    return face;
}

bool SameFace(const QFont& a, const QFont& b)
{
    return a.family() == b.family() && QFontDatabase::styleString(a) == QFontDatabase::styleString(b);
}
} // namespace

std::optional<FontChoice> TQtFormDialogs::PickFont(const TFont& initial)
{
    if (!FFontDialog) {
        FFontDialog = new QFontDialog(FParent);
        FFontDialog->setObjectName(QStringLiteral("FontDialog"));
        FFontDialog->setOption(QFontDialog::DontUseNativeDialog);
        if (auto* buttons = FFontDialog->findChild<QDialogButtonBox*>()) {
            QPushButton* fromFile = buttons->addButton(QObject::tr("From file ..."), QDialogButtonBox::ActionRole);
            fromFile->setObjectName(QStringLiteral("FontFromFileButton"));
            fromFile->setToolTip(QObject::tr("Draws the text with a font file (.ttf, .otf, .ttc); a project keeps "
                                             "it beside itself when the file lies in the project's folder"));
            QObject::connect(fromFile, &QPushButton::clicked, FFontDialog, [this] { PickFontFile(); });
        }
    }
    const QFont opened = DrawnFace(initial);
    FFontDialog->setCurrentFont(opened);
    FPickedFontFile.clear();
    if (FFontDialog->exec() != QDialog::Accepted)
        return std::nullopt;

    const QFont chosen = FFontDialog->selectedFont();
    FontChoice choice;
    choice.size = static_cast<int>(std::lround(chosen.pointSizeF()));
    const TFontStyles lines = (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
    if (!FPickedFontFile.isEmpty()) {
        // The file's family, with the size and lines the dialog shows and the
        // weight and slant the text had.
        choice.face = FPickedFontFamily;
        choice.fontFile = FPickedFontFile;
        choice.style = (initial.Style() & (fsBold | fsItalic)) | lines;
    } else if (SameFace(chosen, opened)) {
        // The face the preview already shows: keep the name asked for (a
        // substituted Arial stays Arial) and the weight and slant as they were.
        choice.face = ToQString(initial.Name());
        choice.style = (initial.Style() & (fsBold | fsItalic)) | lines;
    } else {
        // Bold is a weight nearer to bold than to normal (a family's "Demi"
        // at 600 is its bold); any slant, italic or oblique, is italic.
        choice.face = chosen.family();
        choice.style = (chosen.weight() >= QFont::DemiBold ? fsBold : 0)
            | (chosen.style() != QFont::StyleNormal ? fsItalic : 0) | lines;
    }
    // Qt's font dialog offers no colour: the font keeps the one it had.
    choice.color = initial.Color();
    return choice;
}

void TQtFormDialogs::PickFontFile()
{
    QFileDialog* dialog = FileDialog(FFontFileDialog, "OpenFontFileDialog");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QObject::tr("Font files (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC);;All files (*)"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    const TFontFileFamily font = FontFileFamily(path);
    if (!font.Problem.isEmpty()) {
        QMessageBox::warning(FFontDialog, QObject::tr("Font file"), font.Problem);
        return;
    }
    FPickedFontFile = QFileInfo(path).absoluteFilePath();
    FPickedFontFamily = font.Family;
    FFontDialog->accept();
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
    // The dialog asks nothing about replacing: the name is corrected to the
    // chosen format afterwards, so its question could be about another file.
    // The window asks about the name it actually writes.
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

bool TQtFormDialogs::AskYesNo(const QString& question)
{
    return QMessageBox::question(FParent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

IFormDialogs::UnsavedAnswer TQtFormDialogs::AskSaveChanges(const QString& question)
{
    switch (QMessageBox::warning(FParent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
        return UnsavedAnswer::Save;
    case QMessageBox::Discard:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::Cancel;
    }
}

bool TQtFormDialogs::AskRestore(const QString& question)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    FParent);
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

namespace {
// A small question box wide enough for its title and its text: the window
// manager cuts a title that is wider than the box.
void SizeToContent(QInputDialog& dialog)
{
    const QFontMetrics metrics(dialog.font());
    const int title = metrics.horizontalAdvance(dialog.windowTitle()) + 160; // the frame's buttons
    const int text = metrics.horizontalAdvance(dialog.labelText()) + 60;
    dialog.setMinimumWidth(std::max({title, text, metrics.averageCharWidth() * 40}));
}
} // namespace

std::optional<QString> TQtFormDialogs::AskStyleName()
{
    // Over the window that asks: the style gallery or the main window.
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : FParent;
    QInputDialog dialog(over);
    dialog.setObjectName(QStringLiteral("StyleNameDialog"));
    dialog.setWindowTitle(QStringLiteral("Save as style"));
    dialog.setLabelText(QStringLiteral("Name of the new style:"));
    dialog.setInputMode(QInputDialog::TextInput);
    SizeToContent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> TQtFormDialogs::AskJpegQuality(int initial)
{
    QInputDialog dialog(FParent);
    dialog.setObjectName(QStringLiteral("JpegQualityDialog"));
    dialog.setWindowTitle(QStringLiteral("JPEG quality"));
    dialog.setLabelText(QStringLiteral("Quality (1 to 100; 100 keeps the most detail, lower makes smaller files):"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, 100);
    dialog.setIntValue(initial);
    SizeToContent(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

std::optional<TColor> TQtFormDialogs::PickColorLive(TColor initial, const std::function<void(TColor)>& showing)
{
    if (!FColorDialog) {
        FColorDialog = new QColorDialog(FParent);
        FColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    }
    FColorDialog->setCurrentColor(ToQColor(ColorToRGB(initial)));
    const QMetaObject::Connection live = QObject::connect(
        FColorDialog, &QColorDialog::currentColorChanged, FColorDialog,
        [showing](const QColor& colour) { showing(FromQColor(colour)); });
    const int answer = FColorDialog->exec();
    QObject::disconnect(live);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return FromQColor(FColorDialog->selectedColor());
}
