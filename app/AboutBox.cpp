#include "app/AboutBox.h"

#include "app/MainForms.h"
#include "app/Version.h"

#include <QAction>
#include <QMessageBox>

void InstallAboutBox(QWidget& window)
{
    // An action of the window, so that its context menu lists it with its key.
    auto* separator = new QAction(&window);
    separator->setSeparator(true);
    window.addAction(separator);
    auto* about = new QAction(QStringLiteral("About %1").arg(QString::fromLatin1(LettrivexTitle)), &window);
    about->setObjectName(QStringLiteral("AboutAction"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    about->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(about, &QAction::triggered, &window, [&window] { OpenAboutBox(window); });
    window.addAction(about);
}

QMessageBox* OpenAboutBox(QWidget& window)
{
    const QString web = QString::fromLatin1(LettrivexWebPage);
    auto* box = new QMessageBox(&window);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About %1").arg(QString::fromLatin1(LettrivexTitle)));
    box->setIconPixmap(window.windowIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<h3>%1 %2</h3>"
                                "<p>Turns one line of text into a decorated image.</p>"
                                "<p><a href=\"%3\">%3</a></p>"
                                "<p>Licence: GPL-3.0-or-later. Built with Qt %4, running on Qt %5.</p>")
                     .arg(QString::fromLatin1(LettrivexTitle), QString::fromLatin1(LettrivexVersion), web,
                          QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setStandardButtons(QMessageBox::Close);
    box->open();
    return box;
}
