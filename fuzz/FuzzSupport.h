// Shared pieces of the fuzz targets: the one QGuiApplication that fonts,
// palettes and image readers need (offscreen, created once per process and
// kept until it ends), a scratch folder for files the targets write, a
// check that aborts with a message, so libFuzzer records the input as a
// crash when a property of the program does not hold, and the pixel
// comparisons of the drawing targets.
#pragma once

#include "platform/Graphics.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

// Starts the GUI application on the offscreen platform. libFuzzer's argc and
// argv live for the whole process, as Qt requires.
inline void StartGui(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own warnings about damaged pictures would flood the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*=false");
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
}

// A folder for the files an input becomes, in memory where the system offers
// one (every save syncs its file to the disk). libFuzzer ends the process
// without running destructors, so the folder is named after the process and
// folders left by processes that have ended are removed on the way in.
inline const QString& ScratchDir()
{
    static const QString path = [] {
        const QString base =
            QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString prefix = QStringLiteral("lettrivex-fuzz-");
        for (const QFileInfo& old : QDir(base).entryInfoList({prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString pid = old.fileName().mid(prefix.size());
            if (!QFileInfo::exists(QStringLiteral("/proc/") + pid))
                QDir(old.filePath()).removeRecursively();
        }
        const QString own = base + "/" + prefix + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(own);
        return own;
    }();
    return path;
}

inline QString ScratchFile(const QString& name)
{
    return ScratchDir() + "/" + name;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

// A 24-bit bitmap's pixels, row after row without the rows' padding.
inline std::vector<std::uint8_t> Pixels(const TBitmap& bitmap)
{
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < bitmap.Height(); ++r)
        pixels.insert(pixels.end(), bitmap.ScanLine(r), bitmap.ScanLine(r) + 3 * bitmap.Width());
    return pixels;
}

// Whether pixels changed outside the rectangle (x, y, x + width, y + height).
inline bool ChangedOutside(const TBitmap& bitmap, const std::vector<std::uint8_t>& before, std::int64_t x, std::int64_t y,
                    std::int64_t width, std::int64_t height)
{
    const std::vector<std::uint8_t> after = Pixels(bitmap);
    for (int r = 0; r < bitmap.Height(); ++r)
        for (int c = 0; c < bitmap.Width(); ++c) {
            const bool inside = c >= x && c < x + width && r >= y && r < y + height;
            const std::size_t at = (std::size_t(r) * bitmap.Width() + c) * 3;
            if (!inside && std::memcmp(&before[at], &after[at], 3) != 0)
                return true;
        }
    return false;
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                  \
    do {                                                       \
        if (!(condition))                                      \
            ::fuzz::Fail(__FILE__, __LINE__, #condition);      \
    } while (false)
