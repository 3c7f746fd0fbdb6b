// The Help menu's two boxes: a short built-in help (the tasks of a first
// session and the window's keys), opened with Shift+F1, and the About box
// (the program's name, version, licence and web page), opened with F1. Both
// open over the main window without blocking it. Nothing of the window
// changes until then.
#pragma once

class QMessageBox;
class QWidget;

// Gives window the actions, on Shift+F1 and F1 and last in its context menu,
// that open the help and the About box. Once per window: a second call adds
// nothing.
void InstallAboutBox(QWidget& window);

// Opens the About box over window without waiting for it to close (window
// owns it; closing it deletes it) and returns it.
QMessageBox* OpenAboutBox(QWidget& window);
// Opens the built-in help the same way.
QMessageBox* OpenHelpBox(QWidget& window);
