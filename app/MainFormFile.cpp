// The current project file and its state: the title ("name[*]", "Untitled"
// before the first save), Ctrl+N/Ctrl+O/Ctrl+S/Ctrl+Shift+S/Ctrl+E/Ctrl+C/Ctrl+Q,
// the "Save changes to <name>?" question before unsaved work would be set
// aside, the recent projects, the window's place between runs, and the
// window's context menu, which lists every action of the window with its keys.
// Every key works whichever control has the focus (WindowKeys.h).
#include "app/MainForms.h"

#include "app/AnimateDialog.h"
#include "app/CrashRecovery.h"
#include "app/DesignHistory.h"
#include "app/MainFormImage.h"
#include "app/MainFormStyles.h"
#include "app/ProjectFile.h"
#include "app/RecentProjects.h"
#include "app/UserFiles.h"
#include "app/WindowKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>

#include <exception>
#include <functional>

namespace {
// An empty name stands for a project not saved yet. The folder is dropped, so two projects of the
// same name in different folders read alike here.
QString DisplayName(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(fileName).fileName();
}

// The recent projects, listed afresh each time the menu opens.
QMenu* RecentProjectsMenu(TMainForm* form)
{
    auto* menu = new QMenu(QStringLiteral("Recent Projects"), form);
    menu->setObjectName(QStringLiteral("RecentProjectsMenu"));
    QObject::connect(menu, &QMenu::aboutToShow, form, [form, menu] {
        // Clearing deletes the entries the menu owns, and their connections with them, so
        // reopening the menu does not pile up old ones.
        menu->clear();
        const QStringList files = TRecentProjects::Files();
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString file = files[i];
            // The digit is the entry's access key: the first nine get 1 to 9, the tenth gets 10 %
            // 10 = 0, and an eleventh would share 1 with the first.
            QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(DisplayName(file)));
            entry->setToolTip(file);
            QObject::connect(entry, &QAction::triggered, form, [form, file] { form->OpenProjectFile(file); });
        }
        if (files.isEmpty())
            menu->addAction(QStringLiteral("No recent projects"))->setEnabled(false);
    });
    return menu;
}

// A separator has to be an action of its own, because the window's context menu is built from the
// window's list of actions.
QAction* Separator(QObject* parent)
{
    auto* separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}
} // namespace

void TMainForm::SetUpFileActions()
{
    struct FileAction {
        const char* name;
        const char* text;
        QKeySequence keys;
        std::function<void()> run;
    };
    // Looked up once and captured by two of the actions below, which use it without a check: the
    // TMainFormStyles child must exist before this method runs.
    auto* styles = findChild<TMainFormStyles*>();
    const FileAction fileActions[] = {
        {"NewAction", "New", QKeySequence(QKeySequence::New), [this] { NewProject(); }},
        {"OpenAction", "Load ...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { LoadButton->click(); }},
        {"SaveAction", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveCurrentProject(); }},
        {"SaveAsAction", "Save As ...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveProjectAs(); }},
        {"ExportAction", "Save as Image ...", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SaveasButtonClick(); }},
        {"AnimateAction", "Animate ...", QKeySequence(), [this] { ShowAnimateDialog(*this); }},
        // A box with selected text keeps Ctrl+C for its text (WindowKeys.h).
        {"CopyAction", "Copy", QKeySequence(QKeySequence::Copy), [this] { FImage->CopyImage(); }},
        {"StylesAction", "Styles ...", QKeySequence(), [styles] { styles->ShowGallery(); }},
        {"SaveStyleAction", "Save as style ...", QKeySequence(), [styles] { styles->SaveAsStyle(); }},
        {"QuitAction", "Close", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }},
    };
    addAction(Separator(this));
    // The order of the table is the order of the context menu. The names are compared below to
    // place the separators and the recent projects, so renaming an entry here means changing those
    // comparisons too.
    for (const FileAction& entry : fileActions) {
        const QByteArray name(entry.name);
        if (name == "StylesAction" || name == "QuitAction")
            addAction(Separator(this));
        auto* action = new QAction(QString::fromLatin1(entry.text), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setShortcut(entry.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, entry.run);
        addAction(action);
        if (name == "OpenAction")
            addAction(RecentProjectsMenu(this)->menuAction());
    }
    TWindowKeys::Install(*this);
    // Every action, with its keys, on a right click anywhere in the window
    // that no control uses for itself.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAcceptDrops(true); // MainFormDrop.cpp

    FRecovery = new TCrashRecovery(*this);
    // The history must exist by now, since its stack is what tells the recovery that the design
    // has changed.
    connect(&FHistory->Stack(), &QUndoStack::indexChanged, FRecovery, &TCrashRecovery::ChangeSeen);

    LoadButton->setToolTip(QStringLiteral("Load a project (Ctrl+O, Esc)"));
    SaveButton->setToolTip(QStringLiteral("Save the project under a name (Ctrl+Shift+S; Ctrl+S saves it again)"));
    SaveasButton->setToolTip(QStringLiteral("Save the preview as an image (Ctrl+E)"));
    CloseButton->setToolTip(QStringLiteral("Close (Ctrl+Q)"));
    ShowCurrentFile();
}

void TMainForm::ShowCurrentFile()
{
    // Qt shows the [*] as a modified mark while the window is modified and hides it otherwise. The
    // title comes first because setWindowModified expects the placeholder to be there.
    setWindowTitle(DisplayName(FCurrentFile) + QStringLiteral("[*]"));
    setWindowModified(!FHistory->Stack().isClean());
}

// True lets the caller go on and set the present design aside. Answering Save passes on the result
// of saving, so a file dialog cancelled there, or a save that fails, stops the caller just as
// Cancel does.
bool TMainForm::MayDiscardChanges()
{
    FHistory->Record(); // a change still on its way counts
    if (FHistory->Stack().isClean())
        return true;
    switch (FDialogs->AskSaveChanges(QStringLiteral("Save changes to %1?").arg(DisplayName(FCurrentFile)))) {
    case IFormDialogs::UnsavedAnswer::Save:
        return SaveCurrentProject();
    case IFormDialogs::UnsavedAnswer::Discard:
        return true;
    case IFormDialogs::UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

bool TMainForm::SaveCurrentProject()
{
    return FCurrentFile.isEmpty() ? SaveProjectAs() : SaveProjectTo(FCurrentFile);
}

bool TMainForm::NewProject()
{
    if (!MayDiscardChanges())
        return false;
    FHistory->Apply(*FStartUpDesign, QStringLiteral("New Project"));
    // setClean marks the stack's present position, so it has to follow Apply; marked earlier, the
    // empty project could count as unsaved work.
    FHistory->Stack().setClean();
    FCurrentFile.clear();
    ShowCurrentFile();
    return true;
}

// A cancelled dialog gives false, the same as a failed save, and MayDiscardChanges relies on that.
bool TMainForm::SaveProjectAs()
{
    const std::optional<QString> fileName = FDialogs->SaveProject();
    return fileName && SaveProjectTo(*fileName);
}

bool TMainForm::SaveProjectTo(const QString& fileName)
{
    try {
        SaveProject(fileName);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // Reached only after the writing succeeded: a failure leaves the current name, the title and
    // the clean mark as they were.
    ProjectSaved(fileName);
    return true;
}

bool TMainForm::OpenProjectFile(const QString& fileName)
{
    // Checked before the question about unsaved changes, so nobody is asked to give up work for a
    // file that is not there.
    if (!QFileInfo::exists(fileName)) {
        // A recent entry or a command-line name whose file is gone.
        TRecentProjects::Remove(fileName);
        FDialogs->ShowError(QStringLiteral("Cannot read project %1: no such file").arg(fileName));
        return false;
    }
    if (!MayDiscardChanges())
        return false;
    TProjectLoad load;
    try {
        RequireWholeText(fileName); // never opened with its text cut
        load = LoadProject(fileName);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    ProjectLoaded(fileName);
    ReportLoadProblem(load);
    return true;
}

// Called once the design is loaded. The load is recorded as a step first and the clean mark set on
// it after, so a project just opened does not count as changed. The absolute path keeps a later
// save going to the same file even if the working folder changes.
void TMainForm::ProjectLoaded(const QString& fileName)
{
    FHistory->Record(QStringLiteral("Load %1").arg(DisplayName(fileName)));
    FHistory->Stack().setClean();
    FCurrentFile = QFileInfo(fileName).absoluteFilePath();
    TRecentProjects::Add(FCurrentFile);
    ShowCurrentFile();
}

void TMainForm::ProjectSaved(const QString& fileName)
{
    // Takes in a change still on its way before the clean mark is set; recorded after it, that
    // change would make the project just saved look modified.
    FHistory->Record();
    FHistory->Stack().setClean();
    FCurrentFile = QFileInfo(fileName).absoluteFilePath();
    TRecentProjects::Add(FCurrentFile);
    ShowCurrentFile();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The question comes before anything is put away: if the person cancels, the recovery data is
    // still in place and the window stays open.
    if (!MayDiscardChanges()) {
        event->ignore();
        return;
    }
    FRecovery->Discard(); // a clean end
    OpenUserSettings()->setValue(QStringLiteral("WindowGeometry"), saveGeometry());
    QWidget::closeEvent(event);
}

void TMainForm::RestoreWindowGeometry()
{
    // Qt keeps a restored window on a screen that is there now.
    const QByteArray geometry = OpenUserSettings()->value(QStringLiteral("WindowGeometry")).toByteArray();
    // Nothing is stored before the first normal close, and the window then keeps its default
    // place.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    if (auto* styles = findChild<TMainFormStyles*>())
        styles->RestoreGallery();
}

// Handles one left-behind session per call. A damaged design is set aside and reported without a
// question; a sound one is offered, and loaded on a yes.
void TMainForm::OfferRecovery()
{
    const QString folderProblem = TCrashRecovery::FolderProblem();
    if (!folderProblem.isEmpty()) {
        FDialogs->ShowError(QStringLiteral("Crash recovery is off: %1.").arg(folderProblem));
        return;
    }
    const QStringList leftBehind = TCrashRecovery::LeftBehind();
    if (leftBehind.isEmpty())
        return;
    // The newest; any older ones are offered at the next start.
    const TLeftBehindSession session = TCrashRecovery::Inspect(leftBehind.constFirst());
    const QString& file = session.File;
    // Told once: the design is set aside, so the next start does not offer it again.
    const auto reportDamage = [this, &file](const QString& damage) {
        // An empty result means there is no new name to tell, so the message then leaves out its
        // last line.
        const QString keptAs = TCrashRecovery::SetAside(file);
        FDialogs->ShowError(QStringLiteral("Lettrivex did not end cleanly, but the design it was working on cannot "
                                           "be restored. %1")
                                .arg(damage) +
                            (keptAs.isEmpty() ? QString() : QStringLiteral("\nThe file is kept as %1.").arg(keptAs)));
    };
    if (!session.Damage.isEmpty()) {
        reportDamage(session.Damage);
        return;
    }
    const QString when = QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    QString question = QStringLiteral("Lettrivex did not end cleanly. Restore the design it was working on "
                                      "(%1, last written %2)?")
                           .arg(DisplayName(session.Project), when);
    // Losing the project's name does not stop the restore; the question just says so, and the
    // design itself can still be loaded.
    if (!session.ProjectDamage.isEmpty())
        question += QStringLiteral("\nThe name of its project is lost: %1").arg(session.ProjectDamage);
    if (FDialogs->AskRestore(question)) {
        try {
            ReportLoadProblem(LoadProject(file));
        } catch (const std::exception& error) {
            // Returns before Forget below, so a design that turns out unreadable while loading
            // stays on disk under the name it was set aside as.
            reportDamage(QString::fromUtf8(error.what()));
            return;
        }
        // No setClean follows, unlike in ProjectLoaded: the restored design was not saved to its
        // project, so the recorded step should leave it counted as changed.
        FHistory->Record(QStringLiteral("Restore Design"));
        // The project's own name and not the recovery file's, so that Ctrl+S writes to the
        // project; when it is empty, saving asks for a name.
        FCurrentFile = session.Project;
        ShowCurrentFile();
        FRecovery->WriteNow(); // this session holds the design from now on
    }
    // Runs after a restore and after a no alike. On a restore it must stay behind WriteNow, so
    // that the old copy is let go only once this session has been told to write its own.
    TCrashRecovery::Forget(file);
}
