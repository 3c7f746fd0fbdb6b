// What a main window holds, compared with a design: its save against the
// design's, byte for byte, and the pictures it draws with against the
// design's, pixel for pixel.
#pragma once

#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "engine/Design.h"
#include "platform/Graphics.h"
#include "support/DesignFixture.h"
#include "support/TestFiles.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

inline TDesignPicture PictureShown(const TPicture& picture)
{
    auto copy = std::make_shared<TPicture>();
    copy->Assign(&picture); // shares the pixels
    return copy;
}

// The window's save and the design's save are the same bytes, and the window
// draws with the design's pictures. Files go into `folder`.
inline void ExpectWindowHoldsDesign(TMainForm& form, const TDesign& design, const QString& folder)
{
    const QString windowFile = folder + QStringLiteral("/window.art");
    form.SaveProject(windowFile);
    EXPECT_EQ(SavedDesign(design, folder + QStringLiteral("/design.art")).toStdString(),
              ReadExisting(windowFile).toStdString());
    TArtEffect& effect = form.ArtLabel()->Effect().FontEffect();
    EXPECT_TRUE(SamePixels(PictureShown(effect.Texture().Picture()), design.TexturePicture)) << "texture picture";
    EXPECT_TRUE(SamePixels(PictureShown(form.ArtLabel()->Effect().BackGround()), design.BackgroundPicture))
        << "background picture";
}
