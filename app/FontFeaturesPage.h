// The Features page: how the text's font is drawn beyond its face and size:
// whether emoji take the text's fill like letters or keep their own colours.
// Its controls are bound to the design like the window's others
// (DesignBindings.cpp); each change runs the window's transfer.
#pragma once

#include <QWidget>

class QCheckBox;
class TMainForm;

class TFontFeaturesPage : public QWidget {
    Q_OBJECT
public:
    explicit TFontFeaturesPage(TMainForm& form);

    QCheckBox* EmojiTakeFillCheckBox = nullptr;
};
