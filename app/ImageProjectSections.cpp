/*
 * Moves the image settings and background choice between a project's ini file and
 * TImageProjectSections. Writing omits a section that has nothing to record, and reading starts
 * from a default-constructed struct, whose values serve as fallbacks for missing keys.
 * HoldsImageSections tests for the same two section names.
 */
#include "app/ImageProjectSections.h"

#include "platform/IniFile.h"
#include "platform/QtBridge.h"

#include <algorithm>

namespace {
const TString ImageSection = u"image";
const TString BackgroundSection = u"background";
} // namespace

void WriteImageSections(TIniFile& ini, const TImageProjectSections& sections)
{
    const TImageSettings& image = sections.Image;
    // One differing value writes all five keys, so the section is never partial.
    if (!(image == TImageSettings{})) {
        ini.WriteInteger(ImageSection, u"SizeMode", static_cast<int>(image.Mode));
        ini.WriteInteger(ImageSection, u"Width", image.Width);
        ini.WriteInteger(ImageSection, u"Height", image.Height);
        ini.WriteInteger(ImageSection, u"Margin", image.Margin);
        ini.WriteInteger(ImageSection, u"Scale", image.Scale);
    }
    // The mode is stored only along with a picture; without one it comes back as the default 2.
    if (!sections.BackgroundPicture.isEmpty()) {
        ini.WriteString(BackgroundSection, u"Picture", FromQString(sections.BackgroundPicture));
        ini.WriteInteger(BackgroundSection, u"Mode", sections.BackgroundMode);
    }
}

TImageProjectSections ReadImageSections(const TIniFile& ini, int maxScale)
{
    TImageProjectSections sections;
    TImageSettings& image = sections.Image;
    image.Mode = static_cast<TImageSizeMode>(ini.ReadInteger(ImageSection, u"SizeMode", 0));
    image.Width = ini.ReadInteger(ImageSection, u"Width", image.Width);
    image.Height = ini.ReadInteger(ImageSection, u"Height", image.Height);
    image.Margin = ini.ReadInteger(ImageSection, u"Margin", image.Margin);
    image.Scale = ini.ReadInteger(ImageSection, u"Scale", image.Scale);
    // Must follow all the reads: until here Mode may hold a number that names no size mode, and
    // Scale may exceed maxScale.
    image = ClampImageSettings(image, maxScale);
    sections.BackgroundPicture = ToQString(ini.ReadString(BackgroundSection, u"Picture", u""));
    // A stored 7 becomes 3 and -1 becomes 0.
    sections.BackgroundMode = std::clamp(ini.ReadInteger(BackgroundSection, u"Mode", sections.BackgroundMode), 0, 3);
    return sections;
}

bool HoldsImageSections(const TIniFile& ini)
{
    return ini.SectionExists(ImageSection) || ini.SectionExists(BackgroundSection);
}
