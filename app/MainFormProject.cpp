// The project buttons: saving the window's settings to a project file and
// loading them back.
#include "app/MainForms.h"

void TMainForm::SaveButtonClick()
{
}

void TMainForm::LoadButtonClick()
{
}

void TMainForm::SaveProject(const QString&)
{
}

void TMainForm::LoadProject(const QString&)
{
}
