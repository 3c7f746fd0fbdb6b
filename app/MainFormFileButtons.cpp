// The file buttons: loading and saving projects, exporting the preview.
#include "app/MainForms.h"

void TMainForm::LoadButtonClick()
{
}

void TMainForm::SaveButtonClick()
{
}

void TMainForm::SaveasButtonClick()
{
}
