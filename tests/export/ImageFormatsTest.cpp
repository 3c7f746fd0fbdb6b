// The export formats table and the file-name rule.
#include "export/ImageFormats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using ::testing::HasSubstr;

// Checks one table of formats from three sides: its entries, the lookups between format and filter
// index, and the functions that work on file names. The table's order is the contract: a filter
// index is an entry's position counted from 1, and the dialog's filter string lists the entries in
// that same order. File names go both ways, from a chosen filter to an extension and from an
// extension back to a format.
TEST(ExportFormats, DialogEntriesInFilterOrder)
{
    const auto formats = ExportFormats();
    // An assertion, because the lines below index the table and would read past the end of a
    // shorter one.
    ASSERT_EQ(formats.size(), 8u);
    EXPECT_STREQ(formats[0].Description, "Portable Network Graphics (*.png)");
    EXPECT_STREQ(formats[1].Description, "JPEG Image File (*.jpg)");
    EXPECT_STREQ(formats[2].Description, "GIF Image File (*.gif)");
    EXPECT_STREQ(formats[3].Description, "Bitmaps (*.bmp)");
    EXPECT_STREQ(formats[4].Description, "PNG with alpha channel (*.png)");
    // Entry 4 shares pattern and extension with entry 0, so only the filter index tells the two
    // PNG formats apart.
    EXPECT_STREQ(formats[4].Pattern, "*.png");
    EXPECT_STREQ(formats[4].Extension, ".png");
    EXPECT_STREQ(formats[0].Pattern, "*.png");
    EXPECT_STREQ(formats[3].Extension, ".bmp");
    EXPECT_STREQ(formats[5].Description, "WebP Image File (*.webp)");
    EXPECT_STREQ(formats[5].Extension, ".webp");

    EXPECT_EQ(ExportFormatAt(1), ExportFormat::Png);
    EXPECT_EQ(ExportFormatAt(2), ExportFormat::Jpeg);
    EXPECT_EQ(ExportFormatAt(3), ExportFormat::Gif);
    EXPECT_EQ(ExportFormatAt(4), ExportFormat::Bmp);
    EXPECT_EQ(ExportFormatAt(5), ExportFormat::PngAlpha);
    EXPECT_EQ(FilterIndexOf(ExportFormat::Gif), 3);
    // Indices start at 1, so formats[0] answers to 1, and with eight entries both 0 and 9 are out
    // of range.
    EXPECT_THROW(ExportFormatAt(0), std::out_of_range);
    EXPECT_EQ(ExportFormatAt(6), ExportFormat::Webp);
    EXPECT_EQ(ExportFormatAt(7), ExportFormat::Svg);
    EXPECT_EQ(ExportFormatAt(8), ExportFormat::Pdf);
    EXPECT_THROW(ExportFormatAt(9), std::out_of_range);

    // Qt separates the filters of a file dialog with two semicolons.
    EXPECT_EQ(ExportFilter(), QStringLiteral("Portable Network Graphics (*.png);;JPEG Image File (*.jpg);;"
                                             "GIF Image File (*.gif);;Bitmaps (*.bmp);;"
                                             "PNG with alpha channel (*.png);;WebP Image File (*.webp);;"
                                             "SVG with text outlines (*.svg);;PDF with text outlines (*.pdf)"));
}

// The typed extension is compared, ignoring case, with the filter's single one. So "photo.jpeg"
// under filter 2 becomes "photo.jpg", although FormatFromExtension accepts both spellings.
TEST(CorrectExportFileName, FollowsTheSelectedFilter)
{
    struct Case {
        const char* name;
        int filterIndex;
        const char* expected;
    };
    const Case cases[] = {
        {"picture", 2, "picture.jpg"},
        {"photo.jpeg", 2, "photo.jpg"},
        {"photo.png", 3, "photo.gif"},
        {"Photo.PNG", 1, "Photo.PNG"},                       // matching extension kept as typed
        {"my.folder/picture", 4, "my.folder/picture.bmp"},   // a dot in a folder is no extension
        {"/home/u/my.folder/x.JPG", 2, "/home/u/my.folder/x.JPG"},
        {"archive.tar.gz", 1, "archive.tar.png"},            // only the last extension goes
        {"picture.", 4, "picture.bmp"},
        {"a.b\\c", 1, "a.png"},                              // "\" is a file-name character here
        {"12:30.old", 3, "12:30.gif"},                       // and so is ":"
        {"photo.jpg", 5, "photo.png"},                       // PNG with alpha channel
        {"Photo.PNG", 5, "Photo.PNG"},
        {"banner", 6, "banner.webp"},
        {"banner.png", 7, "banner.svg"},
        {"banner.svg", 8, "banner.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorrectExportFileName(QString::fromUtf8(c.name), c.filterIndex), QString::fromUtf8(c.expected))
            << c.name << " with filter " << c.filterIndex;
    // A bad index throws even when the name already has a known extension.
    EXPECT_THROW(CorrectExportFileName("x.png", 9), std::out_of_range);
}

TEST(FormatFromExtension, KnownExtensionsAnyCase)
{
    // The extension .png gives plain Png, not PngAlpha.
    EXPECT_EQ(FormatFromExtension("a/b.png"), ExportFormat::Png);
    EXPECT_EQ(FormatFromExtension("b.JPG"), ExportFormat::Jpeg);
    EXPECT_EQ(FormatFromExtension("b.Jpeg"), ExportFormat::Jpeg);
    EXPECT_EQ(FormatFromExtension("b.gif"), ExportFormat::Gif);
    EXPECT_EQ(FormatFromExtension("b.BMP"), ExportFormat::Bmp);
}

TEST(FormatFromExtension, UnknownOrMissingExtensionNamesTheFile)
{
    // Caught by hand because the message itself is checked; FAIL leaves the test at once if
    // nothing is thrown.
    try {
        FormatFromExtension("out/picture.tiff");
        FAIL() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_THAT(e.what(), HasSubstr("out/picture.tiff"));
        EXPECT_THAT(e.what(), HasSubstr(".tiff"));
    }
    try {
        // The only dot is in the folder's name, so this must count as having no extension.
        FormatFromExtension("my.folder/picture");
        FAIL() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_THAT(e.what(), HasSubstr("my.folder/picture"));
        EXPECT_THAT(e.what(), HasSubstr("no extension"));
    }
}
