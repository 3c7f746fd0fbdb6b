// The About box: the program's name, version, licence and web page, opened
// with F1 from the main window. Nothing of the window changes until then.
#pragma once

class QMessageBox;
class QWidget;

// Gives window the action, on F1 and last in its context menu, that opens
// the About box.
void InstallAboutBox(QWidget& window);

// Opens the About box over window without waiting for it to close (window
// owns it; closing it deletes it) and returns it.
QMessageBox* OpenAboutBox(QWidget& window);
