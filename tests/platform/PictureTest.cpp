// The picture holder's assignments and their change events.
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

// Every assignment raises exactly one change event, whatever it assigns:
// another picture, a graphic, nothing, or the picture itself.
TEST(PictureAssign, RaisesOneChangeEventPerAssignment)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const TImageGraphic graphic(image, false);

    TPicture picture;
    TPicture other;
    other.Assign(&graphic);
    int changes = 0;
    picture.OnChange.Code = [&](TObject*) { ++changes; };

    picture.Assign(&other);
    EXPECT_EQ(changes, 1);
    picture.Assign(&picture);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picture.Width(), 3) << "assigning itself kept the picture";
    picture.Assign(&graphic);
    EXPECT_EQ(changes, 3);
    picture.Assign(nullptr);
    EXPECT_EQ(changes, 4);
    picture.Assign(&picture);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(picture.Empty());
}
