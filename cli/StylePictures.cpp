// lettrivex-style-pictures: draws the textures and backgrounds that the
// built-in styles use, from nothing but arithmetic and a fixed seed.
//
//   lettrivex-style-pictures FOLDER
//
// writes wood.png, marble.png, brushed-metal.png, stripes.png, starry-sky.png,
// paper.png, chalkboard.png and flames.png into FOLDER. The output is
// committed in app/styles/pictures; run this again only to change a picture.
// Textures tile seamlessly (the noise lattice wraps at the picture's edge),
// so a tiled texture shows no seams. Exit status 0, or 1 when a file cannot
// be written.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed generator, so every run draws the same pictures.
class TPictureRandom {
public:
    explicit TPictureRandom(std::uint32_t seed) : FState(seed) {}
    std::uint32_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 17;
        FState ^= FState << 5;
        return FState;
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

private:
    std::uint32_t FState;
};

// Value noise on a lattice that wraps every `period` cells, smoothly
// interpolated: tiles without a seam when the picture spans whole periods.
class TTileNoise {
public:
    TTileNoise(int period, std::uint32_t seed) : FPeriod(period), FValues(period * period)
    {
        TPictureRandom random(seed);
        for (double& value : FValues)
            value = random.Unit();
    }
    // x, y in lattice cells.
    double At(double x, double y) const
    {
        const int x0 = int(std::floor(x));
        const int y0 = int(std::floor(y));
        const double fx = Smooth(x - x0);
        const double fy = Smooth(y - y0);
        const double top = Mix(Cell(x0, y0), Cell(x0 + 1, y0), fx);
        const double bottom = Mix(Cell(x0, y0 + 1), Cell(x0 + 1, y0 + 1), fx);
        return Mix(top, bottom, fy);
    }
    // Octaves of the same lattice at doubled frequency: the period still
    // divides every octave's, so the sum tiles too.
    double Fractal(double x, double y, int octaves) const
    {
        double sum = 0, weight = 0.5, total = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += At(x, y) * weight;
            total += weight;
            x *= 2;
            y *= 2;
            weight *= 0.5;
        }
        return sum / total;
    }

private:
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    static double Mix(double a, double b, double t) { return a + (b - a) * t; }
    double Cell(int x, int y) const
    {
        const int wx = ((x % FPeriod) + FPeriod) % FPeriod;
        const int wy = ((y % FPeriod) + FPeriod) % FPeriod;
        return FValues[wy * FPeriod + wx];
    }
    int FPeriod;
    std::vector<double> FValues;
};

QColor Blend(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage Fill(int width, int height, const std::function<QColor(int, int)>& pixel)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, pixel(x, y));
    return image;
}

// Rings of a log cut lengthwise: bands bent by noise, lighter early wood and
// darker late wood.
QImage Wood()
{
    const int size = 128;
    const TTileNoise noise(8, 11);
    const QColor light(214, 160, 100), dark(128, 76, 38);
    return Fill(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double bend = noise.Fractal(u * 8, v * 8, 3);
        const double rings = 6 * v + 1.6 * bend; // whole cycles across the tile
        const double band = 0.5 + 0.5 * std::sin(2 * kPi * rings);
        const double fibre = noise.At(u * 8 * 8, v * 8) * 0.15;
        return Blend(light, dark, std::pow(band, 2.2) + fibre);
    });
}

QImage Marble()
{
    const int size = 128;
    const TTileNoise noise(8, 23);
    const QColor white(244, 242, 238), vein(92, 98, 112);
    return Fill(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double turbulence = noise.Fractal(u * 8, v * 8, 5);
        const double veins = std::abs(std::sin(2 * kPi * (2 * u + v + 2.5 * turbulence)));
        return Blend(vein, white, std::pow(veins, 0.35));
    });
}

// Fine horizontal streaks over a soft vertical sheen.
QImage BrushedMetal()
{
    const int width = 128, height = 64;
    const TTileNoise streaks(64, 37);
    return Fill(width, height, [&](int x, int y) {
        const double u = double(x) / width, v = double(y) / height;
        const double streak = streaks.Fractal(u * 2, v * 64, 3);
        const double sheen = 0.5 + 0.5 * std::cos(2 * kPi * v);
        const double level = 0.45 + 0.3 * sheen + 0.25 * (streak - 0.5) * 2;
        return Blend(QColor(70, 74, 80), QColor(235, 238, 242), level);
    });
}

// Red and white candy stripes at 45 degrees, tiling.
QImage Stripes()
{
    const int size = 32;
    return Fill(size, size, [&](int x, int y) {
        const double phase = double(x + y) / size * 2; // two stripe pairs per tile
        const double t = phase - std::floor(phase);
        const double edge = std::clamp((std::abs(t - 0.5) - 0.25) * size / 2 + 0.5, 0.0, 1.0);
        return Blend(QColor(224, 30, 60), QColor(255, 250, 250), edge);
    });
}

// Night sky: deep blue to violet, stars of varied brightness, a faint band.
QImage StarrySky()
{
    const int width = 480, height = 200;
    const TTileNoise haze(8, 41);
    QImage image = Fill(width, height, [&](int x, int y) {
        const double v = double(y) / height;
        const double band = haze.Fractal(double(x) / width * 8, v * 4, 4);
        const QColor sky = Blend(QColor(6, 10, 38), QColor(40, 22, 78), v);
        return Blend(sky, QColor(90, 80, 150), std::max(0.0, band - 0.5) * 0.8);
    });
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TPictureRandom random(53);
    for (int i = 0; i < 260; ++i) {
        const QPointF at(random.Unit() * width, random.Unit() * height);
        const double brightness = std::pow(random.Unit(), 3);
        const double radius = 0.5 + 1.6 * brightness;
        QRadialGradient glow(at, radius * 2.5);
        glow.setColorAt(0, QColor(255, 255, 240, int(140 + 115 * brightness)));
        glow.setColorAt(0.35, QColor(220, 230, 255, int(80 * brightness + 30)));
        glow.setColorAt(1, QColor(200, 210, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(at, radius * 2.5, radius * 2.5);
    }
    return image;
}

// Warm paper: fibres and blotches, tiling.
QImage Paper()
{
    const int size = 128;
    const TTileNoise blotch(4, 61), fibre(64, 67);
    return Fill(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double level = 0.7 * blotch.Fractal(u * 4, v * 4, 3) + 0.3 * fibre.At(u * 64, v * 16);
        return Blend(QColor(214, 196, 158), QColor(246, 236, 210), level);
    });
}

// A dusty green chalkboard, tiling.
QImage Chalkboard()
{
    const int size = 128;
    const TTileNoise smudge(4, 71), grain(64, 73);
    return Fill(size, size, [&](int x, int y) {
        const double u = double(x) / size, v = double(y) / size;
        const double level = 0.6 * smudge.Fractal(u * 4, v * 4, 4) + 0.4 * grain.At(u * 64, v * 64);
        return Blend(QColor(28, 48, 38), QColor(62, 86, 72), level);
    });
}

// Flames for the text: white-yellow at the bottom through orange to deep red,
// licked upward by noise. Tiles horizontally; meant for the Stretched layout.
QImage Flames()
{
    const int width = 128, height = 128;
    const TTileNoise tongues(8, 83);
    return Fill(width, height, [&](int x, int y) {
        const double u = double(x) / width, v = double(y) / height; // v: 0 top
        const double lick = tongues.Fractal(u * 8, v * 4, 4);
        const double heat = std::clamp(v * 1.25 + (lick - 0.5) * 0.9 - 0.15, 0.0, 1.0);
        if (heat < 0.33)
            return Blend(QColor(110, 0, 10), QColor(220, 40, 0), heat / 0.33);
        if (heat < 0.66)
            return Blend(QColor(220, 40, 0), QColor(255, 160, 0), (heat - 0.33) / 0.33);
        return Blend(QColor(255, 160, 0), QColor(255, 250, 190), (heat - 0.66) / 0.34);
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // QPainter's gradients need the GUI side
    if (argc != 2) {
        std::fprintf(stderr, "usage: lettrivex-style-pictures FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char*, std::function<QImage()>> pictures[] = {
        {"wood.png", Wood},        {"marble.png", Marble},   {"brushed-metal.png", BrushedMetal},
        {"stripes.png", Stripes},  {"starry-sky.png", StarrySky}, {"paper.png", Paper},
        {"chalkboard.png", Chalkboard}, {"flames.png", Flames},
    };
    for (const auto& [name, draw] : pictures) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (!draw().save(path, "PNG", 0)) {
            std::fprintf(stderr, "lettrivex-style-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
