#include "cli/RunInputs.h"

#include "cli/RenderOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {
// The kernel's own resolution: QFileInfo would drop "x/.." before resolving
// the link x, and so name another file than a write reaches.
QString RealPath(const QString& path)
{
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}
} // namespace

QString ResolvedFilePath(const QString& path)
{
    if (const QString existing = RealPath(path); !existing.isEmpty())
        return existing;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = RealPath(slash < 0 ? QStringLiteral(".") : path.left(slash + 1));
    if (folder.isEmpty()) // no such folder: nothing there to replace
        return QFileInfo(path).absoluteFilePath();
    return QDir(folder).filePath(path.mid(slash + 1));
}

void TRunInputs::Add(const QString& path, const char* what)
{
    if (path.isEmpty() || RealPath(path).isEmpty()) // none there: nothing to lose
        return;
    FInputs.push_back({path, ResolvedFilePath(path), what});
}

void TRunInputs::RequireNotReplacedBy(const QString& output) const
{
    const QString resolved = ResolvedFilePath(output);
    for (const TInput& input : FInputs)
        if (input.Resolved == resolved)
            throw TUsageError(output.toStdString() + " would replace the run's " + input.What + " " +
                              input.Path.toStdString() + ": choose another output name");
}
