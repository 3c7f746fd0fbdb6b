// Small pictures of styles with a given text, for the gallery and its tests.
//
// The thumbnailer owns a main window that is never shown and applies each
// style to it exactly as the visible window would (ApplyStyle), so a
// thumbnail is the design the style gives, drawn whole (fit to its drawing
// unless the style sets its own image size) and scaled down to fit a box.
// Needs a QApplication.
#pragma once

#include "app/Styles.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class TMainForm;

class TStyleThumbnailer {
public:
    TStyleThumbnailer();
    ~TStyleThumbnailer();

    // The style's design with `text`, no larger than `box` (never enlarged).
    // Raises what applying or rendering the style raises.
    QImage Render(const TStyle& style, const QString& text, QSize box);

private:
    std::unique_ptr<TMainForm> FForm;
};
