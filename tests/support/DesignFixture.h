// Designs in tests: comparing two with the names of the fields that differ,
// and a project file's bytes as the design writer writes them.
#pragma once

#include "engine/Design.h"
#include "document/DesignTable.h"
#include "document/ProjectDesign.h"
#include "support/TestFiles.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Equal designs, or a failure naming each field that differs.
inline ::testing::AssertionResult SameDesign(const TDesign& actual, const TDesign& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    QStringList names;
    for (const TDesignRow* row : DifferingRows(actual, expected))
        names << QString::fromStdU16String(row->Name);
    return ::testing::AssertionFailure() << "the designs differ in: " << names.join(", ").toStdString();
}

// The project file SaveProjectDesign writes for the design, saved at `path`.
inline QByteArray SavedDesign(const TDesign& design, const QString& path)
{
    SaveProjectDesign(path, design);
    return ReadExisting(path);
}
