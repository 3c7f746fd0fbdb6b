/*
 * Turns a font and a string into positioned glyphs, and those into a filled outline. ShapeLine
 * finds the face file, sizes the face, shapes the text and records glyph indices and pen
 * positions; PaintShapedLine gets the path from ShapedLinePath and then draws the fallback
 * stretches itself. Faces are shared and keep the size and axes last set, so both shaping and
 * outlining call Prepare under FaceLock before using one. A line must be painted with the font it
 * was shaped with, since its indices and positions fit only that face, size and axes.
 */
#include "platform/ShapedText.h"

#include "platform/FontFiles.h"
#include "platform/GlyphPlacement.h"
#include "platform/QtBridge.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <optional>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace {
// FreeType faces are not to be used from two threads at once: every use of
// the library and its faces holds this lock.
std::mutex FaceLock;

// A FreeType face and the HarfBuzz font that reads from it. A null Face marks a file that could
// not be opened; Font is then null too.
struct TFace {
    FT_Face Face = nullptr;
    hb_font_t* Font = nullptr;
};

// Started on first use; if that fails, the null is kept and no face opens for the rest of the
// process.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The face of a file, opened once and kept for the process.
TFace* OpenFace(const QString& file, int index)
{
    // Never destroyed: its faces live as long as the process, and stay
    // reachable (for the leak checker too) after static destruction.
    static auto& faces = *new std::map<std::pair<QString, int>, TFace>;
    const auto key = std::make_pair(file, index);
    if (const auto found = faces.find(key); found != faces.end())
        return found->second.Face ? &found->second : nullptr;
    // The entry is made before the file is opened, so a failure is remembered and not tried again.
    // Map entries stay put as others are added, which keeps the returned pointers valid.
    TFace& face = faces[key];
    if (Library() && FT_New_Face(Library(), QFile::encodeName(file).constData(), index, &face.Face) != 0)
        face.Face = nullptr;
    if (!face.Face)
        return nullptr;
    face.Font = hb_ft_font_create_referenced(face.Face);
    // ShapedLinePath loads its outlines unhinted as well, so the shapes fit the advances they were
    // laid out with.
    hb_ft_font_set_load_flags(face.Font, FT_LOAD_NO_HINTING);
    return &face;
}

// The face file of a family at a weight and slant: a registered font file,
// else fontconfig's match (the file the toolkit's own font matching finds).
std::pair<QString, int> MatchFaceFile(const TLogFont& log);

// Kept per family, weight and slant: a match costs more than a short line's shaping.
std::pair<QString, int> FaceFileOf(const TLogFont& log)
{
    const QString family = ToQString(log.FaceName);
    // Asked on each call, ahead of the cache, so a match kept from before a font was registered
    // does not hide it.
    const QString registered = RegisteredFontFile(family);
    if (!registered.isEmpty())
        return {registered, 0};
    static std::mutex lock;
    static QHash<QString, std::pair<QString, int>> matched;
    const QString key = family + QLatin1Char('/') + QString::number(log.Weight) + QLatin1Char('/') +
                        QString::number(log.Italic);
    {
        const std::lock_guard guard(lock);
        if (const auto found = matched.constFind(key); found != matched.cend())
            return *found;
    }
    // Matched with the lock released, so other threads can read the cache meanwhile. Two threads
    // may match the same key at once; the later insert replaces the earlier. An empty result is
    // kept as well.
    const std::pair<QString, int> file = MatchFaceFile(log);
    const std::lock_guard guard(lock);
    matched.insert(key, file);
    return file;
}

std::pair<QString, int> MatchFaceFile(const TLogFont& log)
{
    const QString family = ToQString(log.FaceName);
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // fontconfig has a weight scale of its own, so the OpenType-style weight is converted; zero or
    // less asks for normal.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(log.Weight <= 0 ? FW_NORMAL : log.Weight));
    FcPatternAddInteger(pattern, FC_SLANT, log.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::pair<QString, int> found{QString(), 0};
    FcChar8* path = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path belongs to the match pattern, so it is copied into a QString before the pattern
        // is destroyed.
        found = {QFile::decodeName(reinterpret_cast<const char*>(path)), index};
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

// Read back from the QFont, so the shaped glyphs and the toolkit's fallback stretches have the
// same size.
double EmPixels(const TLogFont& log)
{
    return QFontFromLogFont(log).pixelSize();
}

// A tag packs four characters, the first in the highest byte: 0x77676874 gives "wght".
QString TagText(FT_ULong tag)
{
    const char text[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    return QString::fromLatin1(text, 4);
}

// Sizes the face and sets its axes: the font's weight and width where the
// face has those axes, every other axis at its default.
void Prepare(TFace& face, const TLogFont& log)
{
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 13 pixels become 832. The
    // width of 0 means the same as the height.
    FT_Set_Char_Size(face.Face, 0, FT_F26Dot6(std::lround(EmPixels(log) * 64)), 72, 72);
    if (FT_HAS_MULTIPLE_MASTERS(face.Face)) {
        FT_MM_Var* axes = nullptr;
        if (FT_Get_MM_Var(face.Face, &axes) == 0) {
            std::vector<FT_Fixed> coords(axes->num_axis);
            for (FT_UInt i = 0; i < axes->num_axis; ++i) {
                const FT_Var_Axis& axis = axes->axis[i];
                const int asked = TagText(axis.tag) == QLatin1String("wght")   ? log.Features.Weight
                                  : TagText(axis.tag) == QLatin1String("wdth") ? log.Features.Width
                                                                               : 0;
                // Axis values are 16.16 fixed point, so 600 becomes 600 * 65536 before it is
                // clamped to the axis's range. Zero or less means not asked for. Each axis gets a
                // value, its default if nothing else, because the shared face would otherwise keep
                // the one set for an earlier line.
                coords[i] = asked > 0 ? std::clamp<FT_Fixed>(FT_Fixed(asked) << 16, axis.minimum, axis.maximum)
                                      : axis.def;
            }
            FT_Set_Var_Design_Coordinates(face.Face, axes->num_axis, coords.data());
            FT_Done_MM_Var(Library(), axes);
        }
    }
    // HarfBuzz keeps its own copy of the scale and must be told that the face changed, or it would
    // shape at the previous size and axes.
    hb_ft_font_changed(face.Font);
}

// Lists only departures from what HarfBuzz does by default: standard ligatures are on unless
// turned off, the others off unless asked for. Each feature covers the whole line.
std::vector<hb_feature_t> FeaturesOf(const TFontFeatures& features)
{
    std::vector<hb_feature_t> list;
    const auto add = [&](const char* tag, unsigned value) {
        list.push_back(hb_feature_t{hb_tag_from_string(tag, 4), value, HB_FEATURE_GLOBAL_START,
                                    HB_FEATURE_GLOBAL_END});
    };
    if (!features.Ligatures)
        add("liga", 0);
    if (features.SmallCaps)
        add("smcp", 1);
    if (features.Figures == 1)
        add("onum", 1);
    if (features.Figures == 2)
        add("tnum", 1);
    // Set n is bit n - 1: a mask of 4 has bit 2 set, which gives "ss03".
    for (int set = 1; set <= kStylisticSetCount; ++set)
        if (features.StylisticSets & (1u << (set - 1))) {
            const QByteArray tag = QStringLiteral("ss%1").arg(set, 2, 10, QLatin1Char('0')).toLatin1();
            add(tag.constData(), 1);
        }
    return list;
}

// Outline callbacks: FreeType's 26.6 coordinates, y up, into a path, y down.
struct TOutlineSink {
    QPainterPath* Path;
    QPointF At;
    // 64 units make a pixel, so (128, 320) lands 2 to the right of At and 5 above it.
    QPointF Point(const FT_Vector* v) const { return At + QPointF(v->x / 64.0, -v->y / 64.0); }
};
// FreeType contours close implicitly and report no end, so each new one closes the one before;
// ShapedLinePath closes the last. As in the other callbacks, returning 0 lets the decomposition go
// on.
int MoveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->Path->closeSubpath();
    sink->Path->moveTo(sink->Point(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->Path->lineTo(sink->Point(to));
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->Path->quadTo(sink->Point(control), sink->Point(to));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<TOutlineSink*>(user);
    sink->Path->cubicTo(sink->Point(c1), sink->Point(c2), sink->Point(to));
    return 0;
}
} // namespace

TShapedLine ShapeLine(const TLogFont& log, const QString& text)
{
    TShapedLine line;
    // One direction a line: a line with right-to-left letters is left to
    // the toolkit's layout, which orders its runs (without the features).
    for (const QChar c : text)
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return line;
    // Done before FaceLock is taken, so a slow font match does not hold up threads that are
    // shaping or painting.
    const auto [file, index] = FaceFileOf(log);
    if (file.isEmpty())
        return line;
    const QFontMetricsF toolkit(QFontFromLogFont(log));
    const std::lock_guard lock(FaceLock);
    TFace* face = OpenFace(file, index);
    if (!face)
        return line;
    Prepare(*face, log);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    // hb_shape needs a direction and a script, which are taken here from the text itself.
    hb_buffer_guess_segment_properties(buffer);
    const std::vector<hb_feature_t> features = FeaturesOf(log.Features);
    hb_shape(face->Font, buffer, features.data(), unsigned(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);

    // Where each cluster's characters end: at the next cluster's start.
    std::set<int> starts;
    for (unsigned i = 0; i < count; ++i)
        starts.insert(int(infos[i].cluster));
    // Clusters are UTF-16 offsets into the text. If glyphs start at 0, 2 and 3, the cluster at 0
    // ends at 2, so a ligature or surrogate pair counts whole; the last one ends with the text.
    const auto clusterEnd = [&](int cluster) {
        const auto next = starts.upper_bound(cluster);
        return next == starts.end() ? int(text.size()) : *next;
    };

    line.Valid = true;
    line.FaceFile = file;
    line.FaceIndex = index;
    double x = 0;
    for (unsigned i = 0; i < count;) {
        if (infos[i].codepoint != 0) {
            line.Glyphs.push_back({infos[i].codepoint,
                                   QPointF(x + positions[i].x_offset / 64.0, -positions[i].y_offset / 64.0)});
            // Measured before the letter spacing is added. Two glyphs 10 wide with a spacing of -2
            // leave the pen at 16, but the second reaches from 8 to 18, so Furthest is 18.
            line.Furthest = std::max(line.Furthest, x + positions[i].x_advance / 64.0);
            x += positions[i].x_advance / 64.0 + log.CharExtra;
            ++i;
            continue;
        }
        // A stretch the face lacks, drawn by the toolkit.
        int first = int(text.size()), last = 0;
        for (; i < count && infos[i].codepoint == 0; ++i) {
            first = std::min(first, int(infos[i].cluster));
            last = std::max(last, clusterEnd(int(infos[i].cluster)));
        }
        const QString missing = text.mid(first, last - first);
        line.Fallbacks.push_back({missing, x});
        x += toolkit.horizontalAdvance(missing);
        line.Furthest = std::max(line.Furthest, x);
    }
    line.Advance = x;
    hb_buffer_destroy(buffer);
    return line;
}

std::optional<QPainterPath> ShapedLinePath(const TLogFont& log, const TShapedLine& line, const QPointF& baseline)
{
    if (!line.Valid)
        return std::nullopt;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const std::lock_guard lock(FaceLock);
    TFace* face = OpenFace(line.FaceFile, line.FaceIndex);
    if (!face)
        return std::nullopt;
    // Another line may have used this face since ShapeLine ran, so its size and axes are set
    // again.
    Prepare(*face, log);
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    for (const TShapedLine::Glyph& glyph : line.Glyphs) {
        // A glyph that fails to load or has no outline is left out; the others keep their places,
        // since each has its own position.
        if (FT_Load_Glyph(face->Face, glyph.Index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        TOutlineSink sink{&path, baseline + glyph.Position};
        FT_Outline_Decompose(&face->Face->glyph->outline, &funcs, &sink);
        path.closeSubpath();
    }
    return path;
}

void PaintShapedLine(QPainter& painter, const TLogFont& log, const TShapedLine& line, const QPointF& baseline)
{
    // The path comes back as a value with FaceLock already released, so painting does not hold up
    // other threads.
    const std::optional<QPainterPath> path = ShapedLinePath(log, line, baseline);
    if (!path)
        return;
    // The smoothing hint is undone before the fallbacks are drawn, so they follow the painter's
    // own hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(*path, painter.pen().color());
    painter.restore();
    if (!line.Fallbacks.empty()) {
        painter.setFont(QFontFromLogFont(log));
        const bool filled = FilledAsPaths(painter.font(), painter.combinedTransform());
        for (const TShapedLine::Fallback& fallback : line.Fallbacks) {
            if (filled)
                ClearGlyphPlacement(painter.font(), painter.device(), fallback.Text); // GlyphPlacement.h
            painter.drawText(baseline + QPointF(fallback.X, 0), fallback.Text);
        }
    }
}

std::vector<TFontAxis> FontAxes(const TLogFont& log)
{
    std::vector<TFontAxis> list;
    const auto [file, index] = FaceFileOf(log);
    if (file.isEmpty())
        return list;
    const std::lock_guard lock(FaceLock);
    TFace* face = OpenFace(file, index);
    if (!face || !FT_HAS_MULTIPLE_MASTERS(face->Face))
        return list;
    FT_MM_Var* axes = nullptr;
    if (FT_Get_MM_Var(face->Face, &axes) != 0)
        return list;
    // Limits come in 16.16 fixed point: 6553600 is a weight of 100. They describe the face itself,
    // so no Prepare is needed.
    for (FT_UInt i = 0; i < axes->num_axis; ++i)
        list.push_back({TagText(axes->axis[i].tag), axes->axis[i].minimum / 65536.0, axes->axis[i].def / 65536.0,
                        axes->axis[i].maximum / 65536.0});
    FT_Done_MM_Var(Library(), axes);
    return list;
}
