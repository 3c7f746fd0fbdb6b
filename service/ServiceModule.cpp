#include "service/ServiceModule.h"

#include "service/RenderService.h"

#ifdef LETTRIVEX_HTTP_MODULE
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <dlfcn.h>

namespace {

// Beside the program (the build folder), then where the installation puts it
// relative to the program, so a moved installation still finds its own.
QStringList ModuleCandidates()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(LETTRIVEX_HTTP_MODULE_NAME);
    return {programFolder.filePath(name),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(LETTRIVEX_HTTP_MODULE_DIR) + u'/' + name))};
}

int ModuleFailure(const QString& reason)
{
    std::fprintf(stderr, "lettrivex-render: cannot start the render service: %s\n", reason.toLocal8Bit().constData());
    return 1;
}

} // namespace

int RunServiceFromModule(const QStringList& arguments)
{
    const QStringList candidates = ModuleCandidates();
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        // Kept open until the process ends: the service runs to the end of main.
        void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return ModuleFailure(QString::fromLocal8Bit(::dlerror()));
        using Entry = int (*)(const QStringList*);
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, kServiceModuleEntry));
        if (!entry)
            return ModuleFailure(QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(kServiceModuleEntry)));
        return entry(&arguments);
    }
    return ModuleFailure(QStringLiteral("its module is missing (looked for %1)").arg(candidates.join(QStringLiteral(" and "))));
}

#else

int RunServiceFromModule(const QStringList& arguments)
{
    return RunRenderService(arguments);
}

#endif
