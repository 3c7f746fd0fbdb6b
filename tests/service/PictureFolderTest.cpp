// The pictures folder of the render service: a picture is inside only when
// its resolved path lies under the folder itself, never in a sibling whose
// name begins with the folder's, and messages name pictures from the folder.
#include "support/TestFiles.h"
#include "service/PictureFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PictureFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath("pics/sub"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("pics-private"));
        for (const char* name : {"pics/x.png", "pics/sub/y.png", "pics-private/x.png", "picsx.png"})
            WriteFile(folder.filePath(name), "a picture");
        ASSERT_TRUE(QFile::link(folder.filePath("pics-private/x.png"), folder.filePath("pics/private-link.png")));
        ASSERT_TRUE(QFile::link(folder.filePath("pics-private"), folder.filePath("pics/private-folder")));
    }
    QString Canonical(const char* name) const { return QFileInfo(folder.filePath(name)).canonicalFilePath(); }

    QTemporaryDir folder;
};

TEST_F(PictureFolderTest, ASiblingWhoseNameBeginsWithTheFoldersIsOutside)
{
    const TPictureFolder pictures(folder.filePath("pics"));
    struct Case {
        QString path;
        QString resolved; // empty: refused
    };
    const Case cases[] = {
        {"x.png", Canonical("pics/x.png")},
        {"sub/y.png", Canonical("pics/sub/y.png")},
        {folder.filePath("pics/sub/y.png"), Canonical("pics/sub/y.png")},
        {"../pics-private/x.png", {}},
        {"sub/../../pics-private/x.png", {}},
        {folder.filePath("pics-private/x.png"), {}},
        {folder.filePath("pics/../pics-private/x.png"), {}},
        {folder.filePath("picsx.png"), {}},
        {"../picsx.png", {}},
        {"private-link.png", {}},
        {"private-folder/x.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(pictures.Resolve(c.path).value_or(QString()), c.resolved);
    }
}

TEST_F(PictureFolderTest, MessagesNamePicturesFromTheFolder)
{
    const TPictureFolder pictures(folder.filePath("pics"));
    const QString inside = Canonical("pics/sub/y.png");
    const QString sibling = Canonical("pics-private/x.png");
    EXPECT_EQ(pictures.RelativeNames("Cannot read picture " + inside + ": damaged"),
              "Cannot read picture sub/y.png: damaged");
    // A sibling's path is not the folder's: left as it is, not cut to "-private/x.png".
    EXPECT_EQ(pictures.RelativeNames("Cannot read picture " + sibling), "Cannot read picture " + sibling);
    EXPECT_EQ(TPictureFolder({}).RelativeNames("Cannot read picture " + inside), "Cannot read picture " + inside);
}

} // namespace
