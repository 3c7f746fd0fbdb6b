// The field table and a design's equality: every row is a field of its own
// that equality sees, every key is named once, and pictures compare by their
// pixels.
#include "engine/Design.h"
#include "document/DesignTable.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace {
// Holds the table of design fields against the equality of designs: each row is used to change one
// field of a fresh design, and both the comparison and the list of differing rows must notice it.
// Other tests go through the table's key names, ranges and picture links, and compare pictures
// that were loaded separately. The pictures are small one-colour files written to a temporary
// folder and read back through TPicture, so each read yields an object of its own.
TDesignPicture ReadPicture(const QString& path)
{
    auto picture = std::make_shared<TPicture>();
    picture->LoadFromFile(FromQString(path));
    return picture;
}

QString WritePicture(const QTemporaryDir& folder, const QString& name, QColor colour)
{
    // PNG, the format used by the callers, is lossless, so the pixels read back are exactly the
    // colour filled in here.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}
} // namespace

// Changing one field changes exactly its own row, and the designs are then
// unequal: a field that equality or the table left out, or two rows on one
// member, would show here.
TEST(DesignTable, EachRowIsAFieldOfItsOwnThatEqualitySees)
{
    QTemporaryDir folder;
    const TDesignPicture picture = ReadPicture(WritePicture(folder, "p.png", Qt::red));
    const TDesign startUp;
    for (const TDesignRow& row : DesignRows()) {
        SCOPED_TRACE(QString::fromStdU16String(row.Name).toStdString());
        // A fresh design for each row, so that the changes of earlier rows do not add up.
        TDesign changed;
        VisitField(row, changed, [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The branches must be chosen at compile time: the lambda is built for each field
            // type, and adding text, for example, would not compile for a picture. Fixed counts as
            // a change only while the start-up mode is a different one. The last branch takes the
            // pictures, so a new field type needs a branch of its own.
            if constexpr (std::is_same_v<T, QString>)
                value += QStringLiteral("x");
            else if constexpr (std::is_same_v<T, bool>)
                value = !value;
            else if constexpr (std::is_same_v<T, int>)
                value += 1;
            else if constexpr (std::is_same_v<T, TDesignSizeMode>)
                value = TDesignSizeMode::Fixed;
            else
                value = picture;
        });
        EXPECT_FALSE(changed == startUp);
        const std::vector<const TDesignRow*> differing = DifferingRows(changed, startUp);
        // Fatal, because the next line reads the first element. That line compares addresses, so
        // the loop must hold the rows by reference and not copy them.
        ASSERT_EQ(differing.size(), 1u);
        EXPECT_EQ(differing[0], &row);
        EXPECT_TRUE(TDesign(changed) == changed); // a copy is equal
    }
}

TEST(DesignTable, EveryKeyIsNamedOnceAndEveryPictureHasItsPath)
{
    const TDesign startUp;
    std::set<std::u16string> keys;
    for (const TDesignRow& row : DesignRows()) {
        SCOPED_TRACE(QString::fromStdU16String(row.Name).toStdString());
        // A row without a key is a picture. It must point to the path member that goes with it,
        // and that member must have a row of kind Path.
        if (!row.IsKey()) {
            ASSERT_NE(row.PicturePath, nullptr);
            EXPECT_EQ(DesignRowOf(row.PicturePath)->Kind, TDesignFieldKind::Path);
            continue;
        }
        // Section and key are joined and put in lower case, so two names that differ only in
        // capitals count as the same key.
        std::u16string key = QString::fromStdU16String(std::u16string(row.Section) + u"/" + row.Key)
                                 .toLower()
                                 .toStdU16String();
        // insert() reports false in second when the key is already in the set.
        EXPECT_TRUE(keys.insert(key).second) << "named twice";
        // A start-up value inside its range.
        if (row.Kind == TDesignFieldKind::Number || row.Kind == TDesignFieldKind::ListItem) {
            VisitField(row, startUp, [&](const auto& value) {
                // The visitor is compiled for all field types, but only an int is compared with
                // Min and Max.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
                    EXPECT_GE(value, row.Min);
                    EXPECT_LE(value, row.Max);
                }
            });
        }
    }
}

TEST(DesignTable, PicturesCompareByTheirPixels)
{
    QTemporaryDir folder;
    const QString red = WritePicture(folder, "red.png", Qt::red);
    const QString alsoRed = WritePicture(folder, "also red.png", Qt::red);
    const QString blue = WritePicture(folder, "blue.png", Qt::blue);

    // Each ReadPicture call makes a new object, so the equal rows cannot pass by comparing
    // pointers. No picture at all and a picture with nothing loaded must count as the same.
    const struct {
        const char* name;
        TDesignPicture a, b;
        bool same;
    } cases[] = {
        {"none and none", nullptr, nullptr, true},
        {"none and an empty picture", nullptr, std::make_shared<TPicture>(), true},
        {"none and a picture", nullptr, ReadPicture(red), false},
        {"one file read twice", ReadPicture(red), ReadPicture(red), true},
        {"two files of the same pixels", ReadPicture(red), ReadPicture(alsoRed), true},
        {"other pixels", ReadPicture(red), ReadPicture(blue), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDesign a, b;
        // The texture is set alone first, so an unequal pair has to be noticed through that one
        // field; the background then gets the same pair, and the result must not change.
        a.TexturePicture = c.a;
        b.TexturePicture = c.b;
        EXPECT_EQ(a == b, c.same);
        a.BackgroundPicture = c.a;
        b.BackgroundPicture = c.b;
        EXPECT_EQ(a == b, c.same);
    }
}
