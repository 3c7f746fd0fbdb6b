// The main window.
#pragma once

#include <QMainWindow>

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
};

extern TMainForm* MainForm;
