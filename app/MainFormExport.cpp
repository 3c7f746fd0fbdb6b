// The export button: the preview saved as a PNG, JPEG, GIF or BMP image.
#include "app/MainForms.h"

void TMainForm::SaveasButtonClick()
{
}

void TMainForm::ExportImage(const QString&, int)
{
}
