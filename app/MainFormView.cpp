// The View menu's actions: the preview's zoom (Ctrl++ and Ctrl+= closer,
// Ctrl+- away, Ctrl+0 fit, Ctrl+1 100 %; MainFormImage.h) and the style
// gallery shown or hidden (Ctrl+G). Actions of the window, so its context
// menu lists them with their keys.
#include "app/MainForms.h"

#include "app/MainFormImage.h"
#include "app/MainFormStyles.h"

#include <QAction>

#include <functional>

void TMainForm::SetUpViewActions()
{
    struct ViewAction {
        const char* Name;
        const char* Text;
        QList<QKeySequence> Keys;
        std::function<void()> Run;
    };
    const ViewAction viewActions[] = {
        {"ZoomInAction", "Zoom In", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [this] { FImage->ZoomBy(1); }},
        {"ZoomOutAction", "Zoom Out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { FImage->ZoomBy(-1); }},
        {"ZoomFitAction", "Zoom to Fit", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { FImage->ZoomToFit(); }},
        {"ZoomActualAction", "Zoom 100 %", {QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { FImage->ZoomToActual(); }},
    };
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    for (const ViewAction& entry : viewActions) {
        auto* action = new QAction(QString::fromLatin1(entry.Text), this);
        action->setObjectName(QString::fromLatin1(entry.Name));
        action->setShortcuts(entry.Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, entry.Run);
        addAction(action);
    }
    if (auto* styles = findChild<TMainFormStyles*>())
        addAction(styles->GalleryAction);
}
