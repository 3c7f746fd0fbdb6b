// The files a render reads (its project, batch file, texture and background
// pictures), so that none of them is replaced by a file the same run writes:
// a batch line named "logo" beside a texture logo.png would otherwise write
// its image over the picture the later lines still draw with.
//
// Files are compared by the file a write would reach: links and "." or ".."
// resolved, and a name that does not exist yet by its resolved folder plus its
// own name. Only inputs that exist are kept; a missing one is nothing to lose.
#pragma once

#include <QString>

#include <vector>

class TRunInputs {
public:
    // `what` names the input in a message: "project", "texture picture", ...
    void Add(const QString& path, const char* what);

    // Raises TUsageError "<output> would replace the run's <what> <input>"
    // when writing output would replace one of the inputs.
    void RequireNotReplacedBy(const QString& output) const;

private:
    struct TInput {
        QString Path;
        QString Resolved;
        const char* What;
    };
    std::vector<TInput> FInputs;
};

// The file a write to `path` replaces or creates, with links, "." and ".."
// resolved as far as the path exists.
QString ResolvedFilePath(const QString& path);
