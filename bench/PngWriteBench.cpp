// Time and size of the PNG encoder (export/PngEncoder.h) on pictures given on
// the command line, each loaded into a pf24bit bitmap and written into memory
// as the render service writes its answers; the bytes of one image are the
// "bytes" counter.
// Run: lettrivex-png-bench [benchmark options] PICTURE.png...
// (for example lettrivex-render's own output of the badge, the start-up
// design, the styles and the large scene).
#include "export/PngEncoder.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    for (int i = 1; i < argc; ++i) {
        const QImage picture(QString::fromLocal8Bit(argv[i]));
        if (picture.isNull()) {
            std::fprintf(stderr, "lettrivex-png-bench: cannot read %s\n", argv[i]);
            return 1;
        }
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromImage(picture.convertToFormat(QImage::Format_RGB32));
        bitmap->SetPixelFormat(pf24bit);
        const TBitmap* source = bitmap.get();
        bitmaps.push_back(std::move(bitmap));
        const std::string name = "WritePng/" + QFileInfo(QString::fromLocal8Bit(argv[i])).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [source](benchmark::State& state) {
            QByteArray bytes;
            for (auto _ : state) {
                bytes.clear();
                WritePng(*source, TImageTarget::InMemory(bytes, QStringLiteral("bench.png")), std::nullopt);
            }
            state.counters["bytes"] = double(bytes.size());
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
