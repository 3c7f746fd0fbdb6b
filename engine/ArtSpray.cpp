#include "engine/ArtSpray.h"

#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"

#include "platform/Random.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

namespace {
std::atomic<int> gGuessRanges{2};

int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

// A mask worth sharing the drawing of its picks: smaller ones are sprayed
// before another thread would have woken.
constexpr std::int64_t SharedFromPixels = 1 << 16;

// The mask, its ink kept current as rows are sprayed (rows above hold their
// new ink), and what every row's work depends on.
struct Spraying {
    MaskView Mask;
    std::int32_t DrawRange; // range + 1, handed to the generator as a 32-bit range
    std::int64_t Reach;     // the farthest a pick lands
    bool WideReach;         // beyond a few rows of reach, all the ink bounds every neighbourhood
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
        const auto sprayAt = [&](int x) {
            const auto [along, down] = steps(x);
            row[x] = Mask.Row(Clamp(std::int64_t(y) + down, 0, Mask.Height - 1))[Clamp(std::int64_t(x) + along, 0,
                                                                                     Mask.Width - 1)];
        };
        for (int x = work.First; x <= work.Last; ++x)
            sprayAt(x);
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
};

// One thread, drawing straight from the generator.
void SprayInOrder(Spraying& spray, TRandom& random)
{
    const int W = spray.Mask.Width;
    std::vector<std::uint32_t> seeds(std::size_t(W) * 3);
    for (int y = 0; y < spray.Mask.Height; ++y) {
        const InkSpan work = spray.Work(y);
        if (work.Empty()) {
            random.Skip(std::uint64_t(W) * 3);
            continue;
        }
        random.Skip(std::uint64_t(work.First) * 3);
        random.NextSeeds(seeds.data(), std::size_t(work.Last - work.First + 1) * 3);
        const int last = spray.SprayRow(y, work, [&](int x) {
            std::int64_t along = 0, down = 0;
            if (x > work.Last) {
                // Past the work, in order: the generator stands at this pixel's draws.
                std::uint32_t more[3];
                random.NextSeeds(more, 3);
                spray.Pick(more, along, down);
            } else {
                spray.Pick(&seeds[3 * std::size_t(x - work.First)], along, down);
            }
            return std::pair{along, down};
        });
        random.Skip(std::uint64_t(W - 1 - last) * 3);
    }
}

// The picks of a block of rows, drawn over each row's likely stretch.
struct PickBlock {
    struct Step {
        std::int16_t Along, Down;
    };
    std::vector<Step> Steps;
    std::vector<InkSpan> Spans;      // each row's stretch
    std::vector<std::size_t> Starts; // where each row's steps begin
    std::vector<std::uint32_t> Seeds;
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
        block.Steps.resize(std::size_t(rows) * std::size_t(W));
        block.Spans.resize(std::size_t(rows));
        block.Starts.resize(std::size_t(rows));
        block.Seeds.resize(rowDraws);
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
            NextSeedsFrom(seed, block.Seeds.data(), std::size_t(span.Last - span.First + 1) * 3);
            for (int x = span.First; x <= span.Last; ++x) {
                PickBlock::Step& step = block.Steps[at + std::size_t(x - span.First)];
                spray.Pick(&block.Seeds[3 * std::size_t(x - span.First)], step.Along, step.Down);
            }
            at += std::size_t(span.Last - span.First + 1);
        }
    };
    std::vector<std::uint32_t> ownSeeds(rowDraws);
    const auto sprayBlock = [&](int index, const PickBlock& block) {
        for (int i = 0; i < rows && index * rows + i < H; ++i) {
            const int y = index * rows + i;
            const InkSpan work = spray.Work(y);
            if (work.Empty())
                continue;
            const InkSpan span = block.Spans[std::size_t(i)];
            if (!span.Empty() && span.First <= work.First && work.Last <= span.Last) {
                const PickBlock::Step* steps = block.Steps.data() + block.Starts[std::size_t(i)];
                spray.SprayRow(y, work, [&](int x) {
                    std::int64_t along = 0, down = 0;
                    if (x <= span.Last) {
                        along = steps[x - span.First].Along;
                        down = steps[x - span.First].Down;
                    } else {
                        spray.PickAt(start, y, x, along, down);
                    }
                    return std::pair{along, down};
                });
                continue;
            }
            // The work reaches past the guess: this row draws for itself.
            std::uint32_t seed = SeedAfter(start, rowDraws * std::uint64_t(y) + 3 * std::uint64_t(work.First));
            NextSeedsFrom(seed, ownSeeds.data(), std::size_t(work.Last - work.First + 1) * 3);
            spray.SprayRow(y, work, [&](int x) {
                std::int64_t along = 0, down = 0;
                if (x <= work.Last)
                    spray.Pick(&ownSeeds[3 * std::size_t(x - work.First)], along, down);
                else
                    spray.PickAt(start, y, x, along, down);
                return std::pair{along, down};
            });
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
} // namespace

void SprayMask(const MaskView& mask, std::int32_t range, TRandom& random) { SprayMask(mask, range, random, {}); }

std::vector<InkSpan> SprayMask(const MaskView& mask, std::int32_t range, TRandom& random, std::vector<InkSpan> ink)
{
    if (mask.Width <= 0 || mask.Height <= 0 || !mask.Top)
        return std::vector<InkSpan>(std::size_t(std::max(mask.Height, 0)));
    Spraying spray(mask, range, std::move(ink));
    // Steps are kept in 16 bits: a range beyond that sprays in order.
    const bool shared = ParallelThreads() > 1 && range >= 0 && range <= std::numeric_limits<std::int16_t>::max() &&
                        std::int64_t(mask.Width) * mask.Height >= SharedFromPixels;
    if (shared)
        SprayShared(spray, random);
    else
        SprayInOrder(spray, random);
    return std::move(spray.Ink);
}

void SetSprayGuessRanges(int ranges) { gGuessRanges.store(ranges < 0 ? 2 : ranges); }
