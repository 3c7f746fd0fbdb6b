#include "app/MainFormStyles.h"

#include "app/DesignHistory.h"
#include "app/FormDialogs.h"
#include "app/MainForms.h"
#include "app/StyleGallery.h"

#include <QPushButton>

#include <exception>

TMainFormStyles::TMainFormStyles(TMainForm& form) : QObject(&form), FForm(form)
{
    setObjectName(QStringLiteral("MainFormStyles"));
    StylesButton = new QPushButton(QStringLiteral("Styles ..."), &form);
    StylesButton->setObjectName(QStringLiteral("StylesButton"));
    StylesButton->setToolTip(QStringLiteral("Ready designs to start from, and your own saved styles"));
    form.ButtonRow->insertWidget(0, StylesButton);
    connect(StylesButton, &QPushButton::clicked, this, &TMainFormStyles::ShowGallery);
}

void TMainFormStyles::ApplyStyle(const TStyle& style)
{
    // A change still on its way is a step of its own; the style is the next.
    FForm.History().Record();
    try {
        const TProjectLoad load = ::ApplyStyle(FForm, style);
        FForm.History().Record(QStringLiteral("Style %1").arg(style.Name));
        if (!load.Complete())
            FForm.Dialogs().ShowError(load.pictureProblem);
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

bool TMainFormStyles::SaveAsStyle()
{
    const std::optional<QString> name = FForm.Dialogs().AskStyleName();
    if (!name)
        return false;
    try {
        SaveUserStyle(FForm, name->trimmed());
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    for (TStyleGallery* gallery : FForm.findChildren<TStyleGallery*>())
        gallery->Refresh();
    return true;
}

void TMainFormStyles::ShowGallery()
{
    if (!FGallery)
        FGallery = new TStyleGallery(FForm, [this](const TStyle& style) { ApplyStyle(style); });
    else
        FGallery->Refresh();
    FGallery->show();
    FGallery->raise();
    FGallery->activateWindow();
}

TStyleGallery* TMainFormStyles::Gallery() const
{
    return FGallery;
}
