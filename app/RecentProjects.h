// The projects last opened or saved, newest first, at most Limit of them,
// kept in the user's settings (UserFiles.h) so that they outlive the session.
#pragma once

#include <QStringList>

class TRecentProjects {
public:
    static constexpr int Limit = 10;

    static QStringList Files();
    // Puts a file first (by its full path), dropping an older entry for it
    // and whatever falls past the limit.
    static void Add(const QString& fileName);
    static void Remove(const QString& fileName);
};
