// The main window's styles: the "Styles ..." button, which opens the gallery
// (StyleGallery.h), and ApplyStyle, the one place where the window takes on a
// style. Owned by the window (Qt parent); find it with
// form.findChild<TMainFormStyles*>().
#pragma once

#include "app/Styles.h"

#include <QObject>
#include <QPointer>

class QPushButton;
class TMainForm;
class TStyleGallery;

class TMainFormStyles : public QObject {
    Q_OBJECT
public:
    explicit TMainFormStyles(TMainForm& form);

    // Applies the style to the window's design, keeping its text, as one
    // step. A picture the style names that cannot be read is left out and
    // said in a message; any other failure changes nothing and is shown.
    void ApplyStyle(const TStyle& style);

    // Opens the gallery (or brings it to the front).
    void ShowGallery();
    // Asks for a name and keeps the current design, without its text, as a
    // style of the user's; a failure is shown. True when it was saved.
    bool SaveAsStyle();
    TStyleGallery* Gallery() const;

    QPushButton* StylesButton = nullptr;

private:
    TMainForm& FForm;
    QPointer<TStyleGallery> FGallery;
};
