#include "engine/ArtSpray.h"

#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include "platform/Random.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {
std::atomic<int> gGuessRanges{2};

int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

// A mask worth sharing the drawing of its picks: smaller ones are sprayed
// before another thread would have woken.
constexpr std::int64_t SharedFromPixels = 1 << 16;

// The most pixels SprayStretch works out at once.
constexpr int SprayStretchMost = 256;

// Where the picks of `count` pixels of row y from column x land, as offsets
// from the mask's top row, from three seeds a pixel: b = draw(range + 1),
// then b - draw(2 b) along and down, clamped into the mask (as Pick draws).
ART_WIDE_LOOP void PickSources(const std::uint32_t* seeds, int count, int x, int y, std::uint32_t drawRange,
                               int width, int height, std::ptrdiff_t stride, std::ptrdiff_t* sources)
{
    for (int i = 0; i < count; ++i) {
        const std::uint32_t b = std::uint32_t((std::uint64_t(drawRange) * seeds[3 * i]) >> 32);
        const std::uint64_t twice = std::uint32_t(b * 2u);
        const std::int64_t along = std::int64_t(b) - std::int64_t((twice * seeds[3 * i + 1]) >> 32);
        const std::int64_t down = std::int64_t(b) - std::int64_t((twice * seeds[3 * i + 2]) >> 32);
        const std::int64_t column = std::clamp<std::int64_t>(std::int64_t(x) + i + along, 0, width - 1);
        const std::int64_t line = std::clamp<std::int64_t>(std::int64_t(y) + down, 0, height - 1);
        sources[i] = std::ptrdiff_t(line * stride + column);
    }
}

// The same as offsets from the start of row y in 32 bits, twice as many
// lanes at once, drawing the seeds as it goes: `seed` is the generator's
// state before the first pixel's draws and is left after the last one's.
// For a range of at most 32767 on a mask whose rows within reach lie within
// 2^31 bytes of each other (NearOffsets).
ART_WIDE_LOOP void DrawNearSources(std::uint32_t& seed, int count, int x, int y, std::uint32_t drawRange, int width,
                                   int height, std::int32_t stride, std::int32_t* sources)
{
    // Lane j holds the three seeds of pixel j, then of pixel j + Lanes, ...
    constexpr int Lanes = 8;
    const std::uint32_t start = seed;
    std::uint32_t first[3 * Lanes];
    NextSeedsFrom(seed, first, 3 * Lanes);
    std::uint32_t s0[Lanes], s1[Lanes], s2[Lanes];
    for (int j = 0; j < Lanes; ++j) {
        s0[j] = first[3 * j];
        s1[j] = first[3 * j + 1];
        s2[j] = first[3 * j + 2];
    }
    // The generator's step taken 3 * Lanes times: from a pixel's seeds to
    // those of the same lane's next pixel.
    const std::uint32_t add = SeedAfter(0u, 3 * Lanes);
    const std::uint32_t mul = SeedAfter(1u, 3 * Lanes) - add;
    const auto pixel = [&](int i, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
        const std::uint32_t b = std::uint32_t((std::uint64_t(drawRange) * first) >> 32);
        const std::uint64_t twice = std::uint32_t(b * 2u);
        const std::int32_t along = std::int32_t(b) - std::int32_t((twice * second) >> 32);
        const std::int32_t down = std::int32_t(b) - std::int32_t((twice * third) >> 32);
        const std::int32_t column = std::clamp(x + i + along, 0, width - 1);
        const std::int32_t line = std::clamp(y + down, 0, height - 1);
        sources[i] = (line - y) * stride + column;
    };
    int i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (int j = 0; j < Lanes; ++j) {
            pixel(i + j, s0[j], s1[j], s2[j]);
            s0[j] = s0[j] * mul + add;
            s1[j] = s1[j] * mul + add;
            s2[j] = s2[j] * mul + add;
        }
    for (int j = 0; i + j < count; ++j)
        pixel(i + j, s0[j], s1[j], s2[j]);
    seed = SeedAfter(start, 3 * std::uint64_t(count));
}

// Whether DrawNearSources' offsets fit their 32 bits.
bool NearOffsets(const MaskView& mask, std::int32_t range)
{
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    const std::int64_t stride = mask.Stride < 0 ? -std::int64_t(mask.Stride) : std::int64_t(mask.Stride);
    return range >= 0 && range <= std::numeric_limits<std::int16_t>::max() && stride <= most &&
           mask.Width < most - (1 << 16) && std::int64_t(range) * stride + mask.Width < most;
}

// The mask, its ink kept current as rows are sprayed (rows above hold their
// new ink), and what every row's work depends on.
struct Spraying {
    MaskView Mask;
    std::int32_t DrawRange; // range + 1, handed to the generator as a 32-bit range
    std::int64_t Reach;     // the farthest a pick lands
    bool WideReach;         // beyond a few rows of reach, all the ink bounds every neighbourhood
    bool Near;              // NearOffsets
    std::vector<InkSpan> Ink;
    InkSpan AllInk; // the first ink's columns and those of every row sprayed since

    Spraying(const MaskView& mask, std::int32_t range, std::vector<InkSpan> ink)
        : Mask(mask)
        // Computed unsigned so that no value of range overflows.
        , DrawRange(static_cast<std::int32_t>(std::uint32_t(range) + 1u))
        // b <= range, and the pick is b - (0..2b-1). A negative range wraps
        // to a huge one: nothing is out of reach.
        , Reach(range < 0 ? std::int64_t(mask.Width) + mask.Height : std::int64_t(range))
        , WideReach(Reach > 64)
        , Near(NearOffsets(mask, range))
        , Ink(ink.size() == std::size_t(std::max(mask.Height, 0)) ? std::move(ink) : MaskInk(mask))
    {
        for (const InkSpan& span : Ink)
            AllInk = AllInk.Join(span);
    }

    // The columns of row y within reach of ink in the rows within reach
    // (spraying never moves ink outside the whole mask's).
    InkSpan Work(int y) const
    {
        InkSpan near = AllInk;
        if (!WideReach) {
            near = InkSpan{};
            const int top = int(std::max<std::int64_t>(y - Reach, 0));
            const int bottom = int(std::min<std::int64_t>(y + Reach, Mask.Height - 1));
            for (int r = top; r <= bottom; ++r)
                near = near.Join(Ink[std::size_t(r)]);
        }
        return near.Grown(Reach, Mask.Width);
    }

    // How far a pixel's pick lands along and down, from its three seeds:
    // b = draw(range + 1), then b - draw(2 b) each way.
    template <class Step>
    void Pick(const std::uint32_t* s, Step& along, Step& down) const
    {
        const std::int64_t b = std::uint32_t(RandomFromSeed(DrawRange, s[0]));
        const std::int32_t twice = static_cast<std::int32_t>(std::uint32_t(b) * 2u);
        along = static_cast<Step>(b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[1]))));
        down = static_cast<Step>(b - std::int64_t(std::uint32_t(RandomFromSeed(twice, s[2]))));
    }

    // Takes each pixel of the work's stretch of row y from where its pick
    // lands, and of as much of the row after it as this row's own sprayed
    // pixels reach: a pick may take a pixel sprayed just before it in the
    // row, so ink can creep rightwards past the work, pick by pick. steps(x)
    // gives how far a pixel's pick lands, along and down; the row's pixels
    // are asked for in order. Returns the last pixel sprayed.
    template <class Steps>
    int SprayRow(int y, InkSpan work, Steps&& steps)
    {
        std::uint8_t* row = Mask.Row(y);
        for (int x = work.First; x <= work.Last; ++x) {
            const auto [along, down] = steps(x);
            row[x] = Mask.Row(Clamp(std::int64_t(y) + down, 0, Mask.Height - 1))[Clamp(std::int64_t(x) + along, 0,
                                                                                     Mask.Width - 1)];
        }
        return SprayPastWork(y, work, steps);
    }

    // The rest of SprayRow once the work's stretch is sprayed.
    template <class Steps>
    int SprayPastWork(int y, InkSpan work, Steps&& steps)
    {
        std::uint8_t* row = Mask.Row(y);
        const auto sprayAt = [&](int x) {
            const auto [along, down] = steps(x);
            row[x] = Mask.Row(Clamp(std::int64_t(y) + down, 0, Mask.Height - 1))[Clamp(std::int64_t(x) + along, 0,
                                                                                     Mask.Width - 1)];
        };
        // Past the work every other row is empty within reach, and a pick
        // lands at most Reach - 1 pixels back along its own row: the row
        // goes on while it has ink that near.
        int lastInk = -1;
        for (std::int64_t x = work.Last; x >= work.First && work.Last - x < Reach - 1; --x)
            if (row[x] != 0) {
                lastInk = int(x);
                break;
            }
        int x = work.Last + 1;
        for (; x < Mask.Width && lastInk >= 0 && x - lastInk < Reach; ++x) {
            sprayAt(x);
            if (row[x] != 0)
                lastInk = x;
        }
        Ink[std::size_t(y)] = RowInkWithin(row, InkSpan{work.First, x - 1});
        // Ink sprayed beyond the first ink's columns is within reach of the rows below.
        AllInk = AllInk.Join(Ink[std::size_t(y)]);
        return x - 1;
    }

    // The pick of pixel x of row y, drawn from the generator's state at the
    // start of the mask: for the few pixels beyond what was drawn ahead.
    template <class Step>
    void PickAt(std::uint32_t start, int y, int x, Step& along, Step& down) const
    {
        std::uint32_t seed = SeedAfter(start, (std::uint64_t(Mask.Width) * std::uint64_t(y) + std::uint64_t(x)) * 3);
        std::uint32_t seeds[3];
        NextSeedsFrom(seed, seeds, 3);
        Pick(seeds, along, down);
    }

    // Sprays the pixels from..to of row y, in order, drawing three seeds
    // each from `seed` (the generator's state before pixel `from`, left
    // after pixel `to`), and adds what of them is ink to `ink` (the row's
    // ink before `from`).
    void SprayStretch(int y, int from, int to, std::uint32_t& seed, InkSpan& ink) const
    {
        std::uint8_t* row = Mask.Row(y);
        // Where every pick lands, worked out many lanes wide, then the
        // pixels taken in order (a pick may land on a pixel just sprayed).
        for (int at = from; at <= to; at += SprayStretchMost) {
            const int count = std::min(to - at + 1, SprayStretchMost);
            if (Near) {
                std::int32_t sources[SprayStretchMost];
                DrawNearSources(seed, count, at, y, std::uint32_t(DrawRange), Mask.Width, Mask.Height,
                                std::int32_t(Mask.Stride), sources);
                for (int i = 0; i < count; ++i)
                    row[at + i] = row[sources[i]];
            } else {
                std::uint32_t seeds[3 * SprayStretchMost];
                NextSeedsFrom(seed, seeds, 3 * std::size_t(count));
                std::ptrdiff_t sources[SprayStretchMost];
                PickSources(seeds, count, at, y, std::uint32_t(DrawRange), Mask.Width, Mask.Height, Mask.Stride,
                            sources);
                const std::uint8_t* top = Mask.Top;
                for (int i = 0; i < count; ++i)
                    row[at + i] = top[sources[i]];
            }
        }
        // Only the stretch's last ink is new once the row has ink.
        if (ink.Empty()) {
            ink = RowInkWithin(row, InkSpan{from, to});
            return;
        }
        for (int x = to; x >= from; --x)
            if (row[x] != 0) {
                ink.Last = x;
                return;
            }
    }
};

// One thread, drawing straight from the generator.
void SprayInOrder(Spraying& spray, TRandom& random)
{
    const int W = spray.Mask.Width;
    for (int y = 0; y < spray.Mask.Height; ++y) {
        const InkSpan work = spray.Work(y);
        if (work.Empty()) {
            random.Skip(std::uint64_t(W) * 3);
            continue;
        }
        random.Skip(std::uint64_t(work.First) * 3);
        std::uint32_t seed = random.Seed();
        InkSpan ink;
        spray.SprayStretch(y, work.First, work.Last, seed, ink);
        random.SetSeed(seed);
        // Past the work, in order: the generator stands at each pixel's draws.
        const int last = spray.SprayPastWork(y, work, [&](int) {
            std::int64_t along = 0, down = 0;
            std::uint32_t more[3];
            random.NextSeeds(more, 3);
            spray.Pick(more, along, down);
            return std::pair{along, down};
        });
        random.Skip(std::uint64_t(W - 1 - last) * 3);
    }
}

// Where the picks of a block of rows land, drawn over each row's likely
// stretch (DrawNearSources' offsets).
struct PickBlock {
    std::vector<std::int32_t> Sources;
    std::vector<InkSpan> Spans;      // each row's stretch
    std::vector<std::size_t> Starts; // where each row's sources begin
};

// Picks drawn a block of rows ahead on another thread while this one
// sprays; both run as the two chunks of one pool job per block.
void SprayShared(Spraying& spray, TRandom& random)
{
    const int W = spray.Mask.Width;
    const int H = spray.Mask.Height;
    const std::uint32_t start = random.Seed();
    const std::uint64_t rowDraws = std::uint64_t(W) * 3;
    const int guess = std::max(gGuessRanges.load(), 0);
    // The stretches are guessed from the ink before spraying, which the
    // spraying thread changes as it goes.
    const std::vector<InkSpan> before = spray.Ink;
    const InkSpan allBefore = spray.AllInk;
    const auto likely = [&](int y) {
        if (spray.WideReach)
            return allBefore.Grown(spray.Reach, W);
        InkSpan near;
        const int top = int(std::max<std::int64_t>(y - guess * spray.Reach, 0));
        const int bottom = int(std::min<std::int64_t>(y + spray.Reach, H - 1));
        for (int r = top; r <= bottom; ++r)
            near = near.Join(before[std::size_t(r)]);
        return near.Grown(guess * spray.Reach, W);
    };
    // Blocks of at most about 256 K picks.
    const int rows = std::clamp((1 << 18) / W, 1, 64);
    const int blockCount = (H + rows - 1) / rows;
    PickBlock blocks[2];
    for (PickBlock& block : blocks) {
        block.Sources.resize(std::size_t(rows) * std::size_t(W));
        block.Spans.resize(std::size_t(rows));
        block.Starts.resize(std::size_t(rows));
    }
    const auto draw = [&](int index, PickBlock& block) {
        std::size_t at = 0;
        for (int i = 0; i < rows && index * rows + i < H; ++i) {
            const int y = index * rows + i;
            const InkSpan span = likely(y);
            block.Spans[std::size_t(i)] = span;
            block.Starts[std::size_t(i)] = at;
            if (span.Empty())
                continue;
            std::uint32_t seed = SeedAfter(start, rowDraws * std::uint64_t(y) + 3 * std::uint64_t(span.First));
            DrawNearSources(seed, span.Last - span.First + 1, span.First, y, std::uint32_t(spray.DrawRange), W, H,
                            std::int32_t(spray.Mask.Stride), block.Sources.data() + at);
            at += std::size_t(span.Last - span.First + 1);
        }
    };
    // Past the work, the few pixels that ink reaches pick one by one.
    const auto pickPast = [&](int y) {
        return [&spray, start, y](int x) {
            std::int64_t along = 0, down = 0;
            spray.PickAt(start, y, x, along, down);
            return std::pair{along, down};
        };
    };
    const auto sprayBlock = [&](int index, const PickBlock& block) {
        for (int i = 0; i < rows && index * rows + i < H; ++i) {
            const int y = index * rows + i;
            const InkSpan work = spray.Work(y);
            if (work.Empty())
                continue;
            const InkSpan span = block.Spans[std::size_t(i)];
            if (!span.Empty() && span.First <= work.First && work.Last <= span.Last) {
                const std::int32_t* sources = block.Sources.data() + block.Starts[std::size_t(i)] - span.First;
                std::uint8_t* row = spray.Mask.Row(y);
                for (int x = work.First; x <= work.Last; ++x)
                    row[x] = row[sources[x]];
            } else {
                // The work reaches past the guess: this row draws for itself.
                std::uint32_t seed =
                    SeedAfter(start, rowDraws * std::uint64_t(y) + 3 * std::uint64_t(work.First));
                InkSpan ink;
                spray.SprayStretch(y, work.First, work.Last, seed, ink);
            }
            spray.SprayPastWork(y, work, pickPast(y));
        }
    };
    draw(0, blocks[0]);
    for (int index = 0; index < blockCount; ++index)
        ParallelRows(2, 1, [&](int begin, int end) {
            for (int task = begin; task < end; ++task) {
                if (task == 0)
                    sprayBlock(index, blocks[index % 2]);
                else if (index + 1 < blockCount)
                    draw(index + 1, blocks[(index + 1) % 2]);
            }
        });
    random.SetSeed(SeedAfter(start, rowDraws * std::uint64_t(H)));
}

// Rows sprayed on several threads at once, each a stretch behind the row
// above. A pixel reads the rows above as far as `range` to its right, which
// must be final, and the rows below as far as range - 1 to its left, which
// must not be sprayed yet. Each row publishes how many of its columns are
// final and takes column x only once the row above has finished x + range,
// so every row above is at least that far on and every row below more than
// range columns behind: the pixels are those of spraying in order.
//
// A thread takes a band of rows at a time and steps through them in turn, a
// stretch each, so most of what its rows read it wrote itself; only a band's
// first row waits on another thread's row, and keeps a little further back
// from it than the range so that the two never work in the same cache line.
//
// Each row works out for itself which of its columns ink can reach, from
// the ink before spraying of the rows within reach and the ink the rows
// above have published so far; a pixel with no ink within reach would stay
// empty, so working out more of them than needed changes nothing.

// The columns a row sprays at a step, and the gap it keeps behind another
// thread's row beyond the range.
constexpr int WaveStretch = 256;
constexpr int WaveSlack = 64;
constexpr int WaveBandRows = 32;

struct alignas(64) RowWave {
    std::atomic<int> Done{0}; // columns 0..Done-1 are final; the width once the row is finished
    // The row's ink sprayed so far.
    std::atomic<int> First{std::numeric_limits<int>::max()};
    std::atomic<int> Last{-1};
};

void LowerTo(std::atomic<int>& value, int to)
{
    int now = value.load(std::memory_order_relaxed);
    while (to < now && !value.compare_exchange_weak(now, to, std::memory_order_relaxed))
        ;
}

void RaiseTo(std::atomic<int>& value, int to)
{
    int now = value.load(std::memory_order_relaxed);
    while (to > now && !value.compare_exchange_weak(now, to, std::memory_order_relaxed))
        ;
}

// How rows are shared out: bands of Rows rows, up to Threads of them at once.
struct WaveShape {
    int Rows = 1;
    int Threads = 1;
};

// The columns from the first row of a band in flight to that of the next.
int BandSpan(int rows, std::int32_t range)
{
    return rows * (range + 1) + WaveStretch + WaveSlack;
}

// How long the rows' work is, on average over the rows with ink within
// reach: the rows in flight follow each other along it.
int MeanWork(const Spraying& spray)
{
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    for (int y = 0; y < spray.Mask.Height; ++y)
        if (const InkSpan work = spray.Work(y); !work.Empty()) {
            columns += work.Last - work.First + 1;
            ++rows;
        }
    return rows > 0 ? int(columns / rows) : 0;
}

WaveShape ShapeWaves(const Spraying& spray, std::int32_t range, int threads)
{
    const int height = spray.Mask.Height;
    // A row runs a band's span behind the band above: on rows whose work is
    // short (a turned line's, say) the bands would mostly wait.
    const int across = MeanWork(spray);
    WaveShape shape;
    // Two bands a thread (larger bands read less of what other threads
    // wrote), and at least two bands along the work at once.
    shape.Rows = std::clamp(height / (2 * std::max(threads, 1)), 1, WaveBandRows);
    while (shape.Rows > 1 && across < 2 * BandSpan(shape.Rows, range))
        shape.Rows /= 2;
    const int bands = (height + shape.Rows - 1) / shape.Rows;
    shape.Threads = std::min({threads, across / BandSpan(shape.Rows, range), bands});
    return shape;
}

// One row of a band being sprayed: where it stands and what it found.
struct WaveRow {
    explicit WaveRow(int y = 0)
        : Y(y)
    {
    }
    int Y;
    int X = -1; // the next column; -1 before the row has started
    bool Finished = false;
    std::uint32_t Seed = 0;
    InkSpan Ink;
};

void SprayInWaves(Spraying& spray, TRandom& random, WaveShape shape)
{
    const int W = spray.Mask.Width;
    const int H = spray.Mask.Height;
    const int R = int(spray.Reach);
    const std::uint32_t start = random.Seed();
    // The ink before spraying of the rows within reach of each row (beyond a
    // few rows of reach, all of it).
    std::vector<InkSpan> before(std::size_t(H), spray.AllInk);
    if (!spray.WideReach)
        for (int y = 0; y < H; ++y) {
            InkSpan near;
            for (int r = std::max(y - R, 0); r <= std::min(y + R, H - 1); ++r)
                near = near.Join(spray.Ink[std::size_t(r)]);
            before[std::size_t(y)] = near;
        }
    std::vector<RowWave> waves(static_cast<std::size_t>(H));
    // Every row's sprayed ink so far, for a wide reach.
    std::atomic<int> allFirst{std::numeric_limits<int>::max()};
    std::atomic<int> allLast{-1};
    // Where ink can be near row y: before spraying, and what the rows above
    // have published (with a wide reach, every row: more is harmless).
    const auto inkNear = [&](int y) {
        int first = std::numeric_limits<int>::max();
        int last = -1;
        if (spray.WideReach) {
            first = allFirst.load(std::memory_order_relaxed);
            last = allLast.load(std::memory_order_relaxed);
        } else {
            for (int r = std::max(y - R, 0); r < y; ++r) {
                first = std::min(first, waves[std::size_t(r)].First.load(std::memory_order_relaxed));
                last = std::max(last, waves[std::size_t(r)].Last.load(std::memory_order_relaxed));
            }
        }
        return before[std::size_t(y)].Join(first <= last ? InkSpan{first, last} : InkSpan{});
    };

    // Takes a row as far as the row above allows, a stretch at most;
    // returns whether it moved.
    const auto step = [&](WaveRow& row, int slack) {
        RowWave& own = waves[std::size_t(row.Y)];
        const int aboveDone =
            row.Y > 0 ? waves[std::size_t(row.Y) - 1].Done.load(std::memory_order_acquire) : W;
        // The column the row above must have finished for this row to take x.
        const auto allowed = [&](int x) { return aboveDone >= W || aboveDone - 1 - R - slack >= x; };
        if (row.X < 0) {
            // The first column ink can reach. Once the rows above are final
            // that far, any ink of theirs that reaches further left is
            // published.
            const auto firstNear = [&] {
                const InkSpan near = inkNear(row.Y);
                return near.Empty() ? W : int(std::max<std::int64_t>(std::int64_t(near.First) - R, 0));
            };
            if (!allowed(firstNear()))
                return false;
            row.X = firstNear();
            row.Seed = SeedAfter(start, (std::uint64_t(W) * std::uint64_t(row.Y) + std::uint64_t(row.X)) * 3);
            own.Done.store(row.X, std::memory_order_release);
        }
        int to = W - 1;
        if (aboveDone >= W) {
            // Every row above is final: the row ends where no ink is within reach.
            const InkSpan near = inkNear(row.Y).Join(row.Ink);
            if (row.X >= W || near.Empty() || std::int64_t(row.X) > std::int64_t(near.Last) + R) {
                spray.Ink[std::size_t(row.Y)] = row.Ink;
                own.Done.store(W, std::memory_order_release);
                row.Finished = true;
                return true;
            }
            to = int(std::min<std::int64_t>(std::int64_t(near.Last) + R, W - 1));
        } else if (!allowed(row.X)) {
            return false;
        } else {
            to = aboveDone - 1 - R - slack;
        }
        to = std::min(to, row.X + WaveStretch - 1);
        const InkSpan had = row.Ink;
        spray.SprayStretch(row.Y, row.X, to, row.Seed, row.Ink);
        if (row.Ink.First != had.First || row.Ink.Last != had.Last) {
            own.First.store(row.Ink.First, std::memory_order_relaxed);
            own.Last.store(row.Ink.Last, std::memory_order_relaxed);
            if (spray.WideReach) {
                LowerTo(allFirst, row.Ink.First);
                RaiseTo(allLast, row.Ink.Last);
            }
        }
        own.Done.store(to + 1, std::memory_order_release);
        row.X = to + 1;
        return true;
    };

    // Bands are taken in order, so a row waited for is always being
    // sprayed by a running thread.
    const int bands = (H + shape.Rows - 1) / shape.Rows;
    std::atomic<int> nextBand{0};
    ParallelRows(shape.Threads, 1, [&](int begin, int end) {
        // On the stack: the pool's threads allocate nothing (a thread's
        // first allocation would give it a heap of its own).
        WaveRow rows[WaveBandRows];
        for (int task = begin; task < end; ++task)
            for (int band; (band = nextBand.fetch_add(1)) < bands;) {
                const int count = std::min(shape.Rows, H - band * shape.Rows);
                for (int i = 0; i < count; ++i)
                    rows[i] = WaveRow{band * shape.Rows + i};
                int finished = 0;
                for (int idle = 0; finished < count;) {
                    bool moved = false;
                    for (int i = finished; i < count; ++i) {
                        WaveRow& row = rows[i];
                        moved = step(row, i == 0 ? WaveSlack : 0) || moved;
                        if (row.Finished && i == finished)
                            ++finished;
                    }
                    // Waiting on the band above: a short spin, then the
                    // thread yields (the band above's thread may be waiting
                    // for a core).
                    if (moved) {
                        idle = 0;
                    } else if (++idle < 512) {
#if defined(__x86_64__) || defined(__i386__)
                        __builtin_ia32_pause();
#endif
                    } else {
                        std::this_thread::yield();
                    }
                }
            }
    });
    random.SetSeed(SeedAfter(start, std::uint64_t(W) * 3 * std::uint64_t(H)));
}
} // namespace

void SprayMask(const MaskView& mask, std::int32_t range, TRandom& random) { SprayMask(mask, range, random, {}); }

std::vector<InkSpan> SprayMask(const MaskView& mask, std::int32_t range, TRandom& random, std::vector<InkSpan> ink)
{
    if (mask.Width <= 0 || mask.Height <= 0 || !mask.Top)
        return std::vector<InkSpan>(std::size_t(std::max(mask.Height, 0)));
    Spraying spray(mask, range, std::move(ink));
    // The picks shared out are 32-bit offsets (Near): a larger range or
    // mask sprays in order.
    const bool shared = ParallelThreads() > 1 && spray.Near && std::int64_t(mask.Width) * mask.Height >= SharedFromPixels;
    const WaveShape waves = shared ? ShapeWaves(spray, range, ParallelThreads()) : WaveShape{};
    if (waves.Threads > 1)
        SprayInWaves(spray, random, waves);
    else if (shared)
        SprayShared(spray, random);
    else
        SprayInOrder(spray, random);
    return std::move(spray.Ink);
}

void SetSprayGuessRanges(int ranges) { gGuessRanges.store(ranges < 0 ? 2 : ranges); }
