#include "app/FontFeaturesPage.h"

#include "app/MainForms.h"

#include <QCheckBox>
#include <QVBoxLayout>

TFontFeaturesPage::TFontFeaturesPage(TMainForm& form)
    : QWidget(&form)
{
    setObjectName(QStringLiteral("FontFeaturesPage"));
    // A page of the effect panel, shown by whoever places it.
    setVisible(false);
    auto* rows = new QVBoxLayout(this);
    EmojiTakeFillCheckBox = new QCheckBox(QStringLiteral("Emoji take the fill"), this);
    EmojiTakeFillCheckBox->setObjectName(QStringLiteral("EmojiTakeFillCheckBox"));
    EmojiTakeFillCheckBox->setToolTip(
        QStringLiteral("Draws emoji in the text's colour, gradient or texture like letters, instead of in their own "
                       "colours"));
    rows->addWidget(EmojiTakeFillCheckBox);
    rows->addStretch(1);
    connect(EmojiTakeFillCheckBox, &QCheckBox::toggled, &form, &TMainForm::TextEditChange);
}
