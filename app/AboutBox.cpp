/*
 * Puts a help and an About action on a window and opens the message box behind each.
 * InstallAboutBox creates the actions as children of the window, and their handlers call
 * OpenHelpBox or OpenAboutBox. Those two fill in an HTML text and pass it to OpenBox, which builds
 * and shows the box and returns without waiting for an answer. No pointer to an open box is kept
 * here, so a repeated call builds another one.
 */
#include "app/AboutBox.h"

#include "app/MainForms.h"
#include "app/Version.h"

#include <QAction>
#include <QMessageBox>

#include <functional>

namespace {
// The window is both the action's parent and the connection's context, so a handler that captured
// the window by reference cannot run once the window is gone.
QAction* AddBoxAction(QWidget& window, const char* name, const QString& text, QKeySequence keys,
                      std::function<void()> open)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, std::move(open));
    // Parenthood alone does not make a shortcut work: Qt listens for an action's keys after the
    // action has been added to a widget.
    window.addAction(action);
    return action;
}

// `beside`: the box stays open beside the window while a person works on.
QMessageBox* OpenBox(QWidget& window, const char* name, const QString& title, const QString& text, bool beside)
{
    auto* box = new QMessageBox(&window);
    box->setObjectName(QString::fromLatin1(name));
    // The box frees itself when closed, so the pointer returned below is good until then; if the
    // window goes first, it deletes the box as its child.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setIconPixmap(window.windowIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setText(text);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setStandardButtons(QMessageBox::Close);
    // open() makes the box modal to its window but, unlike exec(), returns at once, so both
    // branches reach the return with the box still open.
    if (beside) {
        box->setModal(false);
        box->show();
    } else {
        box->open();
    }
    return box;
}
} // namespace

void InstallAboutBox(QWidget& window)
{
    // The About action is created last, so finding it among the direct children means the whole
    // set is in place. The name must stay the same as in the call below, or a second install would
    // add the keys twice and make them ambiguous.
    if (window.findChild<QAction*>(QStringLiteral("AboutAction"), Qt::FindDirectChildrenOnly))
        return;
    // Actions of the window, so that its context menu lists them with their keys.
    auto* separator = new QAction(&window);
    separator->setSeparator(true);
    window.addAction(separator);
    const QString title = QString::fromLatin1(LettrivexTitle);
    AddBoxAction(window, "HelpAction", QStringLiteral("%1 Help").arg(title), QKeySequence(Qt::SHIFT | Qt::Key_F1),
                 [&window] { OpenHelpBox(window); });
    AddBoxAction(window, "AboutAction", QStringLiteral("About %1").arg(title), QKeySequence(Qt::Key_F1),
                 [&window] { OpenAboutBox(window); });
}

QMessageBox* OpenAboutBox(QWidget& window)
{
    const QString web = QString::fromLatin1(LettrivexWebPage);
    const QString title = QString::fromLatin1(LettrivexTitle);
    // The arg call with several strings fills the markers in one pass, so a percent sign inside a
    // value is not taken for a marker, and %3 is filled in both places. QT_VERSION_STR is the Qt
    // compiled against and qVersion() the one loaded, which can differ with a shared Qt.
    return OpenBox(window, "AboutBox", QStringLiteral("About %1").arg(title),
                   QStringLiteral("<h3>%1 %2</h3>"
                                  "<p>Turns one line of text into a decorated image.</p>"
                                  "<p><a href=\"%3\">%3</a></p>"
                                  "<p>Licence: GPL-3.0-or-later. Built with Qt %4, running on Qt %5.</p>")
                       .arg(title, QString::fromLatin1(LettrivexVersion), web, QStringLiteral(QT_VERSION_STR),
                            QString::fromLatin1(qVersion())),
                   false);
}

QMessageBox* OpenHelpBox(QWidget& window)
{
    const QString title = QString::fromLatin1(LettrivexTitle);
    // The keys in this text are plain words and do not follow the actions, so a changed shortcut
    // has to be changed here too. %1 is the one marker; "100 %" survives arg because a space, not
    // a digit, follows the sign.
    return OpenBox(
        window, "HelpBox", QStringLiteral("%1 Help").arg(title),
        QStringLiteral(
            "<h3>%1</h3>"
            "<p>Type the text, then pick its font, colours, gradient, texture and shadow on the left; the "
            "tabs on the right hold the further effects, a page each (Edges: stroke and glow), and the Image "
            "group the picture's size, scale and background. The preview follows every change; a note under "
            "it says when the picture cuts the text.</p>"
            "<p><b>Styles</b> (Styles menu, or the gallery beside the preview) apply a ready design to your "
            "text; <b>Save as Style</b> keeps yours.</p>"
            "<p><b>File</b>: New (Ctrl+N), Load (Ctrl+O), Save (Ctrl+S), Save As (Ctrl+Shift+S), Save as "
            "Image (Ctrl+E: PNG, JPEG, GIF or BMP). <b>Edit</b>: Undo (Ctrl+Z), Redo (Ctrl+Shift+Z or "
            "Ctrl+Y), Copy the image (Ctrl+C).</p>"
            "<p><b>View</b>: zoom the preview with Ctrl+wheel, Ctrl++ and Ctrl+-, fit it with Ctrl+0, 100 % "
            "with Ctrl+1; drag with the middle button, or with Space held, to pan.</p>"
            "<p>Every setting has a tooltip with its unit and range. A right click on the window lists "
            "every action with its keys. On the command line, <tt>lettrivex-render --help</tt> draws "
            "projects without a window; <tt>man lettrivex</tt> has the rest.</p>")
            .arg(title),
        true);
}
