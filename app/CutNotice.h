// The notice under the preview that the picture cuts the drawing: in Preview
// size mode the image is the preview's size whatever the text, so a long
// text, a large font or a wide effect runs off its edges. The notice says so
// and offers Fit to text in one click; it is empty while everything shows.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TCutNotice : public QWidget {
    Q_OBJECT
public:
    explicit TCutNotice(QWidget* parent = nullptr);

    // Shows the notice while `cut`, hides it otherwise.
    void SetCut(bool cut);
    bool Cut() const { return FCut; }

    QLabel* Message = nullptr;
    QPushButton* FitButton = nullptr;

signals:
    void FitRequested();

private:
    bool FCut = false;
};
