// Time and memory of reading a project file of the largest size the reader
// takes (16 MiB), in shapes that once cost gigabytes or minutes (tiny
// sections, keys by the million, one key repeated) and in shapes that are
// read in full (long values, blank lines, lines that are neither header nor
// key, bytes that are not UTF-8, UTF-16).
// Target: every shape read or refused in under 2 s and 200 MB.
//
// Each shape reports peak_growth_MB: how far the process's peak resident size
// rose above its size before the read. The peak is reset before each shape
// (/proc/self/clear_refs), so one run measures every shape on its own.
//   lettrivex-ini-bench [--benchmark_filter=IniRead/tiny-sections]
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <malloc.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(TIniFile::MaxFileSize);

// Lines made by `line(i)` for i = 0, 1, ... until the next would pass `limit`.
QByteArray Filled(const QByteArray& head, const std::function<QByteArray(qsizetype)>& line,
                  qsizetype limit = FileSize)
{
    QByteArray bytes = head;
    bytes.reserve(limit);
    for (qsizetype i = 0;; ++i) {
        const QByteArray next = line(i);
        if (bytes.size() + next.size() > limit)
            return bytes;
        bytes += next;
    }
}

QByteArray Hex(qsizetype i) { return QByteArray::number(i, 16); }

// As many section headers and keys as a file may hold, each value made of
// `unit` repeated as often as `limit` bytes allow.
QByteArray MostSectionsAndKeys(const QByteArray& unit, qsizetype limit)
{
    const std::size_t keysPerSection = TIniFile::MaxKeys / TIniFile::MaxSections;
    const qsizetype valueBytes = (limit - 100000) / qsizetype(TIniFile::MaxKeys);
    const QByteArray value = unit.repeated(valueBytes / unit.size());
    QByteArray bytes;
    bytes.reserve(limit);
    for (std::size_t s = 0; s < TIniFile::MaxSections; ++s) {
        bytes += "[s" + QByteArray::number(qulonglong(s)) + "]\n";
        for (std::size_t k = 0; k < keysPerSection; ++k)
            bytes += "Key" + QByteArray::number(qulonglong(k)) + "=" + value + "\n";
    }
    return bytes;
}

struct Shape {
    const char* name;
    std::function<QByteArray()> content;
};

const Shape Shapes[] = {
    {"tiny-sections", [] { return Filled({}, [](qsizetype i) { return "[" + Hex(i) + "]\nk=\n"; }); }},
    {"million-keys", [] { return Filled("[text]\n", [](qsizetype i) { return Hex(i) + "=\n"; }); }},
    {"most-sections-and-keys-long-values", [] { return MostSectionsAndKeys("v", FileSize); }},
    {"one-value", [] { return "[text]\nText=" + QByteArray(FileSize - 13, 'x'); }},
    {"one-key-repeated", [] { return Filled({}, [](qsizetype) { return QByteArray("[Text]\nTEXT=a\n"); }); }},
    {"shortest-key-lines", [] { return Filled("[s]\n", [](qsizetype) { return QByteArray("k=\n"); }); }},
    {"blank-lines", [] { return QByteArray(FileSize, '\n'); }},
    {"lines-without-equals", [] { return Filled("[text]\n", [](qsizetype) { return QByteArray("[ no header\n"); }); }},
    {"not-utf8", [] { return MostSectionsAndKeys("\xC3\xBC\xFF\x80 \xE2\x82", FileSize); }},
    {"utf16", [] {
         // Four UTF-8 bytes make two UTF-16 units: the file is as large as its UTF-8 would be.
         const QString text = QString::fromUtf8(MostSectionsAndKeys("\xF0\x9F\x98\x80", FileSize - 100000));
         return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
     }},
};

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Lets the next peak be measured from the current size, with the memory that
// earlier shapes freed handed back first (or reusing it would not show).
void ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void ReadShape(benchmark::State& state, const Shape& shape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shape.art");
    {
        const QByteArray bytes = shape.content();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
        state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
    }
    const TString name = FromQString(path);

    ResetPeak();
    const long before = StatusKiB("VmRSS:");
    bool refused = false;
    for (auto _ : state) {
        try {
            TIniFile ini(name);
            benchmark::DoNotOptimize(ini.SectionExists(u"text"));
        } catch (const EPlatformError&) {
            refused = true;
        }
    }
    state.counters["peak_growth_MB"] = double(StatusKiB("VmHWM:") - before) * 1024 / 1e6;
    state.counters["refused"] = refused ? 1 : 0;
}

const bool Registered = [] {
    for (const Shape& shape : Shapes)
        benchmark::RegisterBenchmark((std::string("IniRead/") + shape.name).c_str(), ReadShape, shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
