/*
 * Gives the main window a button and a checkable action for its style gallery, and applies or
 * saves styles. Whether the panel is opened or closed by the button, the action or its own Closed
 * signal, RememberShown runs last and keeps the action's check mark and the stored setting in
 * step. A style chosen in the panel comes back through the callback handed to it and ends in
 * ApplyStyle, which works through the window's undo history.
 */
#include "app/MainFormStyles.h"

#include "app/DesignHistory.h"
#include "app/FormDialogs.h"
#include "app/MainForms.h"
#include "app/StyleGallery.h"
#include "app/UserFiles.h"

#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr char GalleryShownKey[] = "StyleGalleryShown";
} // namespace

TMainFormStyles::TMainFormStyles(TMainForm& form) : QObject(&form), FForm(form)
{
    setObjectName(QStringLiteral("MainFormStyles"));
    StylesButton = new QPushButton(QStringLiteral("Styles ..."), &form);
    StylesButton->setObjectName(QStringLiteral("StylesButton"));
    StylesButton->setToolTip(QStringLiteral("Ready designs to start from, and your own saved styles"));
    form.ButtonRow->insertWidget(0, StylesButton);
    connect(StylesButton, &QPushButton::clicked, this, &TMainFormStyles::ShowGallery);

    // An action of the window's once the window lists its actions (MainFormView.cpp).
    GalleryAction = new QAction(QStringLiteral("Style Gallery"), &form);
    GalleryAction->setObjectName(QStringLiteral("GalleryAction"));
    GalleryAction->setCheckable(true);
    GalleryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GalleryAction->setShortcutContext(Qt::WindowShortcut);
    // A click or the shortcut emits triggered, setChecked does not, so RememberShown can set the
    // mark without calling back into SetGalleryShown.
    connect(GalleryAction, &QAction::triggered, this, &TMainFormStyles::SetGalleryShown);
}

void TMainFormStyles::ApplyStyle(const TStyle& style)
{
    // A change still on its way is a step of its own; the style is the next.
    FForm.History().Record();
    try {
        // The leading :: is needed: without it the name finds this member, not the free function.
        // If the call throws, no step named after the style is recorded.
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
    TStyle saved;
    try {
        saved = SaveUserStyle(FForm, name->trimmed());
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // Reaches every gallery under the window, not just FGallery, and selects by the name
    // SaveUserStyle returned, not the one typed.
    for (TStyleGallery* gallery : FForm.findChildren<TStyleGallery*>()) {
        gallery->Refresh();
        gallery->ShowStyle(saved.Name);
    }
    return true;
}

void TMainFormStyles::ShowGallery()
{
    // The QPointer turns null if the panel is destroyed, so the next call builds a new one.
    if (!FGallery) {
        FGallery = new TStyleGallery(FForm, [this](const TStyle& style) { ApplyStyle(style); });
        FForm.GalleryPlace->layout()->addWidget(FGallery);
        connect(FGallery, &TStyleGallery::Closed, this, [this] { RememberShown(false); });
        FForm.OrderTabStops(); // its controls in their place in the Tab order
    } else {
        FGallery->Refresh();
    }
    FGallery->show();
    RememberShown(true);
}

void TMainFormStyles::SetGalleryShown(bool shown)
{
    if (shown) {
        ShowGallery();
        return;
    }
    if (FGallery)
        FGallery->hide();
    RememberShown(false);
}

bool TMainFormStyles::GalleryShown() const
{
    // True also while the window itself is not on screen yet, as long as the panel is not hidden
    // within it.
    return FGallery && FGallery->isVisibleTo(&FForm);
}

void TMainFormStyles::RestoreGallery()
{
    if (OpenUserSettings()->value(QString::fromLatin1(GalleryShownKey), true).toBool())
        ShowGallery();
}

void TMainFormStyles::RememberShown(bool shown)
{
    GalleryAction->setChecked(shown);
    OpenUserSettings()->setValue(QString::fromLatin1(GalleryShownKey), shown);
}

TStyleGallery* TMainFormStyles::Gallery() const
{
    return FGallery;
}
