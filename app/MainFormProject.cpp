// The project buttons: saving the window's settings to a project file and
// loading them back.
//
// A load reads the file and decodes the picture it names before any control
// changes, so a file that cannot be read changes nothing and a picture that
// cannot be read leaves out only itself: the window always shows exactly one
// project. It then sets the controls through the binding table without
// raising FUpdating, so each control whose value changes runs its own handler
// as a person's change would (the group switches park and restore their
// colours), and one last RefreshArt carries what fires nothing: list
// selections and swatch colours. Applying a style shows its design the same
// way.
#include "app/MainForms.h"

#include "app/DesignBindings.h"
#include "app/ProjectFile.h"
#include "document/DesignTable.h"
#include "document/ProjectDesign.h"
#include "document/StyleDesign.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <QMessageBox>

#include <exception>

namespace {
// Says what a load left out without stopping the person: one notice, reused
// and brought to the front by the next load that leaves something out.
void ShowLoadNotice(QWidget* window, const QString& problem)
{
    if (problem.isEmpty())
        return;
    auto* notice = window->findChild<QMessageBox*>(QStringLiteral("ProjectLoadNotice"));
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Warning, window->windowTitle(), QString(), QMessageBox::Ok, window);
        notice->setObjectName(QStringLiteral("ProjectLoadNotice"));
        notice->setWindowModality(Qt::NonModal);
    }
    notice->setText(problem);
    notice->setInformativeText(
        problem.startsWith(QStringLiteral("Cannot read font file"))
            ? QStringLiteral("The text is drawn with the project's font name meanwhile. The font file's path is kept, "
                             "and the next save writes it again.")
            : QStringLiteral("The project is loaded without this picture. Its path is kept, and the next save writes "
                             "it again."));
    notice->show();
    notice->raise();
}
} // namespace

void TProjectLoad::RequireComplete() const
{
    if (!Complete())
        throw EPlatformError(pictureProblem.toStdString());
}

void TMainForm::SaveButtonClick()
{
    const std::optional<QString> fileName = FDialogs->SaveProject();
    if (!fileName)
        return;
    try {
        SaveProject(*fileName);
        ProjectSaved(*fileName);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::LoadButtonClick()
{
    if (!MayDiscardChanges())
        return;
    const std::optional<QString> fileName = FDialogs->OpenProject();
    if (!fileName)
        return;
    try {
        RequireWholeText(*fileName); // never opened with its text cut
        const TProjectLoad load = LoadProject(*fileName);
        ProjectLoaded(*fileName);
        ReportLoadProblem(load);
    } catch (const std::exception& error) {
        FDialogs->ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::SaveProject(const QString& fileName)
{
    // Written beside the old file and renamed over it only once complete: a
    // failed save leaves the previous project as it was, holding only our keys.
    SaveProjectDesign(fileName, DesignShown(*this));
}

void TMainForm::ReportLoadProblem(const TProjectLoad& load)
{
    ShowLoadNotice(this, load.pictureProblem);
}

TProjectLoad TMainForm::LoadProject(const QString& fileName)
{
    // Everything is read and decoded before any control changes.
    const TProjectDesign file = ReadProjectDesignFile(fileName, DesignShown(*this), kWindowScaleMax);
    const TIniFile keys(FromQString(fileName));
    // Older files have no effect section: those boxes keep their values.
    ShowDesignAsLoaded(*this, file.Design, [&keys](const TDesignRow& row) { return HoldsValue(keys, row); });
    RefreshArt();
    return TProjectLoad{file.PictureProblem};
}

void TMainForm::ShowStyle(const TDesign& design, const TStyleDesign& style)
{
    ShowDesignAsLoaded(*this, design, [&style](const TDesignRow& row) { return style.Sets(row); });
    RefreshArt();
}
