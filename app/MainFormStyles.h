// The main window's styles: the "Styles ..." button and the gallery panel in
// the side column (StyleGallery.h), and ApplyStyle, the one place where the
// window takes on a style. Whether the gallery shows is remembered between
// runs (the user's settings); it is made the first time it is shown, so a
// window that never shows it draws no thumbnails. Owned by the window (Qt
// parent); find it with form.findChild<TMainFormStyles*>().
#pragma once

#include "app/Styles.h"

#include <QObject>
#include <QPointer>

class QAction;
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

    // Shows the gallery panel (made on first use) with fresh thumbnails.
    void ShowGallery();
    // Shows or hides it, and remembers which for the next run.
    void SetGalleryShown(bool shown);
    bool GalleryShown() const;
    // At start-up: shows the gallery unless it was hidden when the program
    // last ran (shown the first time).
    void RestoreGallery();
    // Asks for a name and keeps the current design, without its text, as a
    // style of the user's, then shows it in the gallery; a failure is shown.
    // True when it was saved.
    bool SaveAsStyle();
    TStyleGallery* Gallery() const;

    QPushButton* StylesButton = nullptr;
    // View > Style Gallery: checked while the panel shows.
    QAction* GalleryAction = nullptr;

private:
    void RememberShown(bool shown);

    TMainForm& FForm;
    QPointer<TStyleGallery> FGallery;
};
