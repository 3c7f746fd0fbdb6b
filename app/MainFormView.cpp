// The View menu's actions: the style gallery shown or hidden (Ctrl+G).
// Actions of the window, so its context menu lists them with their keys.
#include "app/MainForms.h"

#include "app/MainFormStyles.h"

#include <QAction>

void TMainForm::SetUpViewActions()
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    if (auto* styles = findChild<TMainFormStyles*>())
        addAction(styles->GalleryAction);
}
