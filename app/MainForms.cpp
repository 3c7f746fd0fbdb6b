#include "app/MainForms.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Lettrivex"));
    resize(662, 715);
}
