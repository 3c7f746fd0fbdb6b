// A font file for tests: an installed face (fonts-dejavu-core, which the
// setup script installs) copied into a test's own folder, so a test can move
// it, name it relatively or take it away. Its family differs from the one the
// start-up face ("Arial") is drawn with, so what it draws shows.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

inline const QString kTestFontSource = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
inline const QString kTestFontFamily = QStringLiteral("DejaVu Serif");

// Copies the test font to `path` (its folders made) and gives the path.
inline QString CopyTestFont(const QString& path)
{
    EXPECT_TRUE(QFileInfo(path).dir().mkpath(".")) << path.toStdString();
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(kTestFontSource, path)) << "the test font " << kTestFontSource.toStdString();
    return path;
}
