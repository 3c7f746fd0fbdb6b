// The Features page: how the text's font is drawn beyond its face and size:
// whether emoji take the text's fill like letters or keep their own colours,
// the OpenType features (ligatures, small capitals, figures, stylistic sets)
// and a variable font's weight and width, with the axes the font has. Its
// controls are bound to the design like the window's others
// (DesignBindings.cpp); each change runs the window's transfer.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMainForm;
class TSpinEdit;

class TFontFeaturesPage : public QWidget {
    Q_OBJECT
public:
    explicit TFontFeaturesPage(TMainForm& form);

    // Says which variable axes the font drawn now has (after every transfer).
    void ShowAxesOf(const QString& family, bool bold, bool italic);

    QCheckBox* EmojiTakeFillCheckBox = nullptr;
    QCheckBox* LigaturesCheckBox = nullptr;
    QCheckBox* SmallCapsCheckBox = nullptr;
    QComboBox* FiguresComboBox = nullptr;
    QLineEdit* StylisticSetsEdit = nullptr;
    TSpinEdit* WeightSpinEdit = nullptr;
    TSpinEdit* WidthSpinEdit = nullptr;
    QLabel* AxesLabel = nullptr;

private:
    QString FAxesShownFor;
};
