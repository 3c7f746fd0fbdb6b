// The window's font file: the family of a file listed with the installed
// families, and let go of when a person picks another family.
#include "app/MainForms.h"

#include "platform/FontFiles.h"

#include <QComboBox>

namespace {
// Puts `family` into the sorted list of families, unless it is there already.
void ListFamily(QComboBox& list, const QString& family)
{
    int at = 0;
    for (; at < list.count(); ++at) {
        const int order = list.itemText(at).compare(family, Qt::CaseInsensitive);
        if (order == 0)
            return;
        if (order > 0)
            break;
    }
    list.insertItem(at, family);
}
} // namespace

void TMainForm::SetFontFile(const QString& path)
{
    FFontFile = path;
    if (path.isEmpty())
        return;
    const TFontFileFamily font = FontFileFamily(path);
    if (!font.Family.isEmpty())
        ListFamily(*FontCombox, font.Family);
}

void TMainForm::FontFaceChosen()
{
    if (FFontFile.isEmpty())
        return;
    const TFontFileFamily font = FontFileFamily(FFontFile);
    if (font.Family.isEmpty() || FontCombox->currentText().compare(font.Family, Qt::CaseInsensitive) != 0)
        FFontFile.clear();
}

QString TMainForm::FaceShownFor(const QString& faceName) const
{
    if (FFontFile.isEmpty())
        return faceName;
    const TFontFileFamily font = FontFileFamily(FFontFile);
    return font.Family.isEmpty() ? faceName : font.Family;
}
