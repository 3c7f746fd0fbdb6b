/*
 * Builds the window's menu bar from a table of object names, looking each one up among the menus
 * and actions the window already has. The actions must therefore exist before BuildMenuBar runs; a
 * name that finds nothing is skipped, and its menu closes up around the gap.
 */
#include "app/MenuBar.h"

#include "app/MainForms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// One menu: its title and its entries by object name; "-" is a separator.
struct MenuEntries {
    const char* Title;
    std::initializer_list<const char*> Entries;
};

const MenuEntries MenuTable[] = {
    {"&File",
     {"NewAction", "OpenAction", "RecentProjectsMenu", "-", "SaveAction", "SaveAsAction", "-", "ExportAction",
      "AnimateAction", "-", "QuitAction"}},
    {"&Edit", {"UndoAction", "RedoAction", "-", "CopyAction"}},
    {"&View", {"ZoomInAction", "ZoomOutAction", "ZoomFitAction", "ZoomActualAction", "-", "GalleryAction"}},
    {"&Styles", {"StylesAction", "SaveStyleAction"}},
    {"&Help", {"HelpAction", "AboutAction"}},
};

QAction* EntryOf(TMainForm& form, const QString& name)
{
    if (auto* menu = form.findChild<QMenu*>(name))
        return menu->menuAction();
    // Direct children only, so an action of the same name deeper in the window is not taken.
    return form.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}
} // namespace

QMenuBar* BuildMenuBar(TMainForm& form)
{
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("MenuBar"));
    for (const MenuEntries& entries : MenuTable) {
        auto* menu = new QMenu(QString::fromLatin1(entries.Title), bar);
        // "&File" becomes "FileMenu".
        menu->setObjectName(QString::fromLatin1(entries.Title).remove(u'&') + QStringLiteral("Menu"));
        for (const char* name : entries.Entries) {
            if (qstrcmp(name, "-") == 0) {
                // Skipped at the top or after another separator: with ExportAction and
                // AnimateAction both absent, one line stands between SaveAsAction and QuitAction,
                // not two.
                if (!menu->isEmpty() && !menu->actions().constLast()->isSeparator())
                    menu->addSeparator();
            } else if (QAction* entry = EntryOf(form, QString::fromLatin1(name))) {
                // The menu shows the window's own action, so its shortcut, check mark and enabled
                // state need no copying.
                menu->addAction(entry);
            }
        }
        if (!menu->isEmpty() && menu->actions().constLast()->isSeparator())
            menu->removeAction(menu->actions().constLast());
        if (!menu->isEmpty())
            bar->addMenu(menu);
    }
    // Above both columns; the web address in its corner saves a row.
    bar->setCornerWidget(form.WebLabel, Qt::TopRightCorner);
    form.WebLabel->setContentsMargins(0, 0, 6, 0);
    form.FormLayout->setMenuBar(bar);
    return bar;
}
