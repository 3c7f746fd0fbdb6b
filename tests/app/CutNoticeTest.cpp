// The notice under the preview: in Preview size mode it shows while the
// picture cuts the drawing, and its one click fits the picture to the text
// as one undo step.
#include "app/CutNotice.h"
#include "app/DesignHistory.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
class CutNoticeTest : public ShownWindowTest {
protected:
    TMainFormImage& Part() { return form->ImagePart(); }
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    bool Shown() const { return form->ImagePart().CutNotice->isVisible(); }
};
} // namespace

TEST_F(CutNoticeTest, ShowsWhileThePreviewSizeCutsTheTextAndFitsInOneClick)
{
    EXPECT_FALSE(Shown()); // the start-up title fits

    struct Case {
        const char* Text;
        int Size;
        bool Cut;
    };
    for (const Case& c : {Case{"Grand Opening Weekend Sale", 40, true}, Case{"Sale", 40, false},
                          Case{"Sale", 200, true}, Case{"Lettrivex", 33, false}}) {
        SCOPED_TRACE(c.Text);
        form->TextEdit->setText(QString::fromLatin1(c.Text));
        form->SizeSpinEdit->SetValue(c.Size);
        Settle();
        EXPECT_EQ(Shown(), c.Cut);
        EXPECT_EQ(Part().DrawingIsCut(), c.Cut);
    }

    form->TextEdit->setText(QStringLiteral("Grand Opening Weekend Sale"));
    form->SizeSpinEdit->SetValue(40);
    Settle();
    ASSERT_TRUE(Shown());
    form->History().Record();
    Part().CutNotice->FitButton->click();
    Settle();
    EXPECT_EQ(Part().SizeModeComboBox->currentIndex(), 1); // Fit to text
    EXPECT_FALSE(Shown());
    // The whole drawing is in the picture now: wider than the preview.
    EXPECT_GT(Part().CurrentImage().width(), form->ArtLabel()->Width());

    form->History().Stack().undo();
    Settle();
    EXPECT_EQ(Part().SizeModeComboBox->currentIndex(), 0);
    EXPECT_TRUE(Shown());
}
