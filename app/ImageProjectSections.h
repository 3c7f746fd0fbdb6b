// The project file's sections for the image itself, written after every other
// section:
//
//   [image]       SizeMode (0 preview size, 1 fit to text, 2 fixed), Width,
//                 Height, Margin, Scale
//   [background]  Picture (the picture file's full path), Mode (0 tiled,
//                 1 stretched, 2 centred, 3 at the top-left)
//
// Each section is written only when it says something: [image] when a value
// differs from the start-up one, [background] when a picture is chosen. So a
// design that uses neither is saved exactly as it always was, and a file
// without them (every older one) loads as preview size at scale 1 without a
// background picture. Values out of range are brought into range on reading.
#pragma once

#include "app/ImageSettings.h"

#include <QString>

class TIniFile;

struct TImageProjectSections {
    TImageSettings Image;
    QString BackgroundPicture; // empty for none
    int BackgroundMode = 2;    // centred, the background's start-up mode
    friend bool operator==(const TImageProjectSections&, const TImageProjectSections&) = default;
};

void WriteImageSections(TIniFile& ini, const TImageProjectSections& sections);
// Whether the file holds [image] or [background] (a project may hold only these).
bool HoldsImageSections(const TIniFile& ini);
// The window offers scales up to kWindowScaleMax, the command line up to
// kRenderScaleMax; a stored scale is kept within `maxScale`.
TImageProjectSections ReadImageSections(const TIniFile& ini, int maxScale);
