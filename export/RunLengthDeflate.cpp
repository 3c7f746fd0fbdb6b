#include "export/RunLengthDeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// zlib's block at its default memory level: a block ends after this many
// symbols, so the two make the same blocks of the same rows.
constexpr std::size_t kBlockSymbols = 16383;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which a block's header gives the code lengths' own code.
constexpr int kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

std::uint32_t Reversed(std::uint32_t code, int bits)
{
    std::uint32_t out = 0;
    for (int i = 0; i < bits; ++i, code >>= 1)
        out = (out << 1) | (code & 1);
    return out;
}

// The numbers of codes of each length, at most `limit` bits, of the
// cheapest prefix code for `leaves` weights in ascending order
// (package-merge): for the rare block whose Huffman code runs too deep.
void LimitedCodeLengths(const std::uint64_t* weights, int leaves, int limit, int* lengthCount)
{
    struct TItem {
        std::uint64_t Weight;
        int Leaf;        // a leaf's index, or -1 for a package of the two below
        int First, Second;
    };
    std::vector<TItem> items;
    std::vector<int> list, merged;
    for (int k = 0; k < leaves; ++k) {
        items.push_back({weights[k], k, -1, -1});
        list.push_back(k);
    }
    for (int level = 2; level <= limit; ++level) {
        merged.clear();
        std::size_t leaf = 0, pair = 0;
        while (leaf < std::size_t(leaves) || pair + 1 < list.size()) {
            const bool takeLeaf = pair + 1 >= list.size() ||
                                  (leaf < std::size_t(leaves) &&
                                   weights[leaf] <= items[size_t(list[pair])].Weight + items[size_t(list[pair + 1])].Weight);
            if (takeLeaf) {
                merged.push_back(int(leaf++));
            } else {
                items.push_back({items[size_t(list[pair])].Weight + items[size_t(list[pair + 1])].Weight, -1,
                                 list[pair], list[pair + 1]});
                merged.push_back(int(items.size()) - 1);
                pair += 2;
            }
        }
        list.swap(merged);
    }
    // Each leaf's code is as long as the number of chosen items holding it.
    std::vector<int> codeLength(size_t(leaves), 0), pending;
    for (std::size_t k = 0; k < std::size_t(2 * leaves - 2); ++k)
        pending.push_back(list[k]);
    while (!pending.empty()) {
        const TItem item = items[size_t(pending.back())];
        pending.pop_back();
        if (item.Leaf >= 0) {
            ++codeLength[size_t(item.Leaf)];
        } else {
            pending.push_back(item.First);
            pending.push_back(item.Second);
        }
    }
    for (int bits = 0; bits <= limit; ++bits)
        lengthCount[bits] = 0;
    for (int length : codeLength)
        ++lengthCount[length];
}

// Huffman code lengths of at most `limit` bits for `n` symbols of the given
// counts; unused symbols get 0. At least two symbols get a code, as deflate
// decoders expect (an unused one is given a count of 1).
// laterFirst: among symbols of equal count, the later ones get the longer
// codes (else the earlier): either is as short for the data, but one may
// describe itself in fewer bits.
void CodeLengths(const std::uint32_t* counts, int n, int limit, std::uint8_t* lengths, bool laterFirst = false)
{
    std::array<std::uint64_t, 288> weights{};
    std::array<int, 288> order{};
    int used = 0;
    for (int i = 0; i < n; ++i) {
        lengths[i] = 0;
        weights[size_t(i)] = counts[i];
        if (counts[i])
            ++used;
    }
    for (int i = 0; used < 2 && i < n; ++i)
        if (!weights[size_t(i)]) {
            weights[size_t(i)] = 1;
            ++used;
        }
    // Sorted by weight, then by symbol (or the other way round): one key.
    std::array<std::uint64_t, 288> keys{};
    int leaves = 0;
    for (int i = 0; i < n; ++i)
        if (weights[size_t(i)])
            keys[size_t(leaves++)] = weights[size_t(i)] << 9 | std::uint64_t(laterFirst ? 511 - i : i);
    std::sort(keys.begin(), keys.begin() + leaves);
    for (int k = 0; k < leaves; ++k)
        order[size_t(k)] = laterFirst ? 511 - int(keys[size_t(k)] & 511) : int(keys[size_t(k)] & 511);
    // Two queues: the leaves in order of weight, and the inner nodes, which
    // are made in order of weight too.
    std::array<std::uint64_t, 2 * 288> weight{};
    std::array<int, 2 * 288> parent{};
    for (int k = 0; k < leaves; ++k)
        weight[size_t(k)] = weights[size_t(order[size_t(k)])];
    int leaf = 0, inner = leaves;
    const auto lightest = [&](int next) {
        if (leaf < leaves && (inner >= next || weight[size_t(leaf)] <= weight[size_t(inner)]))
            return leaf++;
        return inner++;
    };
    for (int next = leaves; next < 2 * leaves - 1; ++next) {
        const int a = lightest(next);
        const int b = lightest(next);
        weight[size_t(next)] = weight[size_t(a)] + weight[size_t(b)];
        parent[size_t(a)] = parent[size_t(b)] = next;
    }
    std::array<int, 2 * 288> depth{};
    std::array<int, 2 * 288> lengthCount{};
    int deepest = 0;
    for (int k = 2 * leaves - 3; k >= 0; --k) {
        depth[size_t(k)] = depth[size_t(parent[size_t(k)])] + 1;
        if (k < leaves) {
            ++lengthCount[size_t(depth[size_t(k)])];
            deepest = std::max(deepest, depth[size_t(k)]);
        }
    }
    if (deepest > limit) {
        LimitedCodeLengths(weight.data(), leaves, limit, lengthCount.data());
        deepest = limit;
    }
    // The lightest symbols get the longest codes.
    int k = 0;
    for (int bits = deepest; bits >= 1; --bits)
        for (int c = 0; c < lengthCount[size_t(bits)]; ++c)
            lengths[order[size_t(k++)]] = std::uint8_t(bits);
}

// The canonical codes of those lengths, bit-reversed: deflate sends codes
// from their first bit on, and bits go out from the lowest.
void Codes(const std::uint8_t* lengths, int n, std::uint16_t* codes)
{
    int lengthCount[kMaxCodeBits + 1] = {};
    for (int i = 0; i < n; ++i)
        ++lengthCount[lengths[i]];
    lengthCount[0] = 0;
    int next[kMaxCodeBits + 1] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int i = 0; i < n; ++i)
        codes[i] = lengths[i] ? std::uint16_t(Reversed(std::uint32_t(next[lengths[i]]++), lengths[i])) : 0;
}

// A run-length token of a block's header: a code length, or a repeat.
struct TLengthToken {
    std::uint8_t Symbol; // 0-15 a length, 16 the previous again, 17 and 18 zeros
    std::uint8_t Extra;
};

constexpr int TokenExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

int Tokenise(const std::uint8_t* lengths, int n, TLengthToken* tokens)
{
    int count = 0;
    for (int i = 0; i < n;) {
        const std::uint8_t length = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == length)
            ++run;
        i += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min(run, 138))
                tokens[count++] = {18, std::uint8_t(std::min(run, 138) - 11)};
            if (run >= 3) {
                tokens[count++] = {17, std::uint8_t(run - 3)};
                run = 0;
            }
        } else {
            tokens[count++] = {length, 0};
            --run;
            for (; run >= 3; run -= std::min(run, 6))
                tokens[count++] = {16, std::uint8_t(std::min(run, 6) - 3)};
        }
        for (; run > 0; --run)
            tokens[count++] = {length, 0};
    }
    return count;
}

// A block's own codes and the header that describes them.
struct TDynamicCodes {
    std::uint8_t Lengths[286 + 2]; // the literal and length codes', then the two distance codes'
    int LiteralCodes = 257;
    TLengthToken Tokens[286 + 2];
    int TokenCount = 0;
    std::uint8_t TokenLengths[19];
    int TokenCodes = 4;
    std::uint64_t HeaderBits = 0; // the block's first three bits included

    void Plan(const std::uint32_t* counts, bool laterFirst)
    {
        CodeLengths(counts, 286, kMaxCodeBits, Lengths, laterFirst);
        LiteralCodes = 286;
        while (LiteralCodes > 257 && Lengths[LiteralCodes - 1] == 0)
            --LiteralCodes;
        Lengths[LiteralCodes] = 1;
        Lengths[LiteralCodes + 1] = 1;
        TokenCount = Tokenise(Lengths, LiteralCodes + 2, Tokens);
        std::uint32_t tokenCounts[19] = {};
        for (int t = 0; t < TokenCount; ++t)
            ++tokenCounts[Tokens[t].Symbol];
        CodeLengths(tokenCounts, 19, kMaxCodeLengthBits, TokenLengths);
        TokenCodes = 19;
        while (TokenCodes > 4 && TokenLengths[kCodeLengthOrder[TokenCodes - 1]] == 0)
            --TokenCodes;
        HeaderBits = 3 + 5 + 5 + 4 + 3 * std::uint64_t(TokenCodes);
        for (int t = 0; t < TokenCount; ++t)
            HeaderBits += TokenLengths[Tokens[t].Symbol] + TokenExtraBits(Tokens[t].Symbol);
    }
};

struct TLengthSymbols {
    std::array<std::uint8_t, 259> Index{}; // length -> its symbol's index (0 = 257)
    TLengthSymbols()
    {
        for (int s = 0; s < 28; ++s)
            for (int length = kLengthBase[s]; length < kLengthBase[s] + (1 << kLengthExtra[s]) && length < 258; ++length)
                Index[size_t(length)] = std::uint8_t(s);
        Index[258] = 28;
    }
};
const TLengthSymbols kLengthSymbols;

} // namespace

std::size_t RepeatLength(const std::uint8_t* data, std::size_t size, std::uint8_t value)
{
    const std::uint64_t pattern = 0x0101010101010101ull * value;
    std::size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + n, 8);
        if (const std::uint64_t differ = word ^ pattern)
            return n + std::size_t(std::countr_zero(differ) / 8); // little-endian: the first byte is the lowest
    }
    while (n < size && data[n] == value)
        ++n;
    return n;
}

int DeflateLengthSymbol(int length, int& extraBits)
{
    const int index = kLengthSymbols.Index[size_t(length)];
    extraBits = kLengthExtra[index];
    return 257 + index;
}

TRunLengthDeflater::TRunLengthDeflater()
{
    FSymbols.reserve(kBlockSymbols);
    FOutput = {0x78, 0x01}; // deflate, 32 KiB window, no dictionary
    FWritten = FOutput.size();
}

[[gnu::always_inline]] inline void TRunLengthDeflater::Literal(std::uint8_t value)
{
    FSymbols.push_back(value);
    ++FCounts[value];
    if (FSymbols.size() == kBlockSymbols)
        WriteBlock(false);
}

inline void TRunLengthDeflater::Match(int length)
{
    FSymbols.push_back(std::uint16_t(256 + length - 3));
    ++FCounts[size_t(257 + kLengthSymbols.Index[size_t(length)])];
    if (FSymbols.size() == kBlockSymbols)
        WriteBlock(false);
}

// Repeats too few for a match (zlib's are at least 3) stay literals.
inline void TRunLengthDeflater::EndRun()
{
    if (FRun >= 3)
        Match(FRun);
    else
        for (int k = 0; k < FRun; ++k)
            Literal(std::uint8_t(FPrevious));
    FRun = 0;
}

// Into the room WriteBlock makes for the block.
inline void TRunLengthDeflater::Put(std::uint32_t bits, int count)
{
    FBits |= std::uint64_t(bits) << FBitCount;
    FBitCount += count;
    if (FBitCount >= 32) {
        const std::uint32_t word = std::uint32_t(FBits);
        const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                       std::uint8_t(word >> 24)};
        std::memcpy(FOutput.data() + FWritten, bytes, 4);
        FWritten += 4;
        FBits >>= 32;
        FBitCount -= 32;
    }
}

void TRunLengthDeflater::Write(const std::uint8_t* data, std::size_t size)
{
    FAdler = libdeflate_adler32(FAdler, data, size);
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t value = data[i];
        if (int(value) == FPrevious) [[unlikely]] {
            const std::size_t repeats = 1 + RepeatLength(data + i + 1, size - i - 1, value);
            i += repeats;
            std::size_t run = std::size_t(FRun) + repeats;
            for (; run >= 258; run -= 258)
                Match(258);
            FRun = int(run);
            continue;
        }
        EndRun();
        Literal(value);
        FPrevious = value;
        ++i;
    }
}

void TRunLengthDeflater::Finish()
{
    EndRun();
    WriteBlock(true);
    while (FBitCount > 0) {
        FOutput.push_back(std::uint8_t(FBits));
        FBits >>= 8;
        FBitCount -= 8;
    }
    FBitCount = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        FOutput.push_back(std::uint8_t(FAdler >> shift));
    FWritten = FOutput.size();
}

// The block with its own Huffman codes, or with deflate's fixed ones when
// those come out smaller (a short last block). Every match is at distance
// 1, distance code 0.
void TRunLengthDeflater::WriteBlock(bool last)
{
    FCounts[256] = 1; // the end of the block
    std::uint32_t matches = 0;
    std::uint64_t extraBits = 0;
    for (int s = 0; s < 29; ++s) {
        matches += FCounts[size_t(257 + s)];
        extraBits += std::uint64_t(FCounts[size_t(257 + s)]) * std::uint64_t(kLengthExtra[s]);
    }
    // Dynamic codes: distance codes 0 and 1 of one bit each, as zlib makes
    // them when only one is used. Of the two ways to share out equal
    // counts' lengths, the one with the shorter header.
    TDynamicCodes dynamic;
    dynamic.Plan(FCounts.data(), false);
    {
        TDynamicCodes other;
        other.Plan(FCounts.data(), true);
        if (other.HeaderBits < dynamic.HeaderBits)
            dynamic = other;
    }
    std::uint8_t* lengths = dynamic.Lengths;
    const int literalCodes = dynamic.LiteralCodes;
    const TLengthToken* tokens = dynamic.Tokens;
    const int tokenCount = dynamic.TokenCount;
    const std::uint8_t* tokenLengths = dynamic.TokenLengths;
    const int tokenCodes = dynamic.TokenCodes;
    std::uint64_t dynamicBits = dynamic.HeaderBits + extraBits + matches;
    for (int s = 0; s < literalCodes; ++s)
        dynamicBits += std::uint64_t(FCounts[size_t(s)]) * lengths[s];
    // Fixed codes: 8 bits for literals 0-143, 9 for 144-255, 7 for symbols
    // 256-279, 8 for 280-287; distances 5.
    std::uint8_t fixedLengths[288];
    for (int s = 0; s < 288; ++s)
        fixedLengths[s] = std::uint8_t(s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8);
    std::uint64_t fixedBits = 3 + extraBits + 5 * std::uint64_t(matches);
    for (int s = 0; s < 286; ++s)
        fixedBits += std::uint64_t(FCounts[size_t(s)]) * fixedLengths[s];

    // Stored, the bytes as they are, where nothing packs them (noise that
    // fills every byte value): up to the next whole byte, then the length and
    // its complement, then the bytes.
    std::uint64_t blockBytes = 0;
    for (const std::uint16_t symbol : FSymbols)
        blockBytes += symbol < 256 ? 1 : symbol - 256 + 3;
    const std::uint64_t storedBits = 3 + (8 - (std::uint64_t(FBitCount) + 3) % 8) % 8 + 32 + 8 * blockBytes;
    const bool stored = blockBytes <= 65535 && storedBits < std::min(dynamicBits, fixedBits);

    // Room for the block and the bits left from the last, written straight
    // in; trimmed to what was written at the end.
    FOutput.resize(FWritten + std::size_t(std::max({dynamicBits, fixedBits, storedBits}) / 8) + 16);
    if (stored) {
        WriteStored(last, blockBytes);
        return;
    }
    std::uint16_t codes[288];
    std::uint16_t distanceCode = 0;
    int distanceBits = 1;
    const std::uint8_t* symbolLengths = lengths;
    Put(last ? 1 : 0, 1);
    if (fixedBits <= dynamicBits) {
        Put(1, 2);
        Codes(fixedLengths, 288, codes);
        symbolLengths = fixedLengths;
        distanceBits = 5;
    } else {
        Put(2, 2);
        Put(std::uint32_t(literalCodes - 257), 5);
        Put(2 - 1, 5);
        Put(std::uint32_t(tokenCodes - 4), 4);
        for (int i = 0; i < tokenCodes; ++i)
            Put(tokenLengths[kCodeLengthOrder[i]], 3);
        std::uint16_t tokenCodeBits[19];
        Codes(tokenLengths, 19, tokenCodeBits);
        for (int t = 0; t < tokenCount; ++t) {
            Put(tokenCodeBits[tokens[t].Symbol], tokenLengths[tokens[t].Symbol]);
            if (const int extra = TokenExtraBits(tokens[t].Symbol))
                Put(tokens[t].Extra, extra);
        }
        Codes(lengths, literalCodes, codes);
        std::uint16_t distanceCodes[2];
        Codes(lengths + literalCodes, 2, distanceCodes);
        distanceCode = distanceCodes[0];
    }
    for (const std::uint16_t symbol : FSymbols) {
        if (symbol < 256) {
            Put(codes[symbol], symbolLengths[symbol]);
            continue;
        }
        const int length = symbol - 256 + 3;
        const int index = kLengthSymbols.Index[size_t(length)];
        Put(codes[257 + index], symbolLengths[257 + index]);
        if (kLengthExtra[index])
            Put(std::uint32_t(length - kLengthBase[index]), kLengthExtra[index]);
        Put(distanceCode, distanceBits);
    }
    Put(codes[256], symbolLengths[256]);
    EndBlock();
}

void TRunLengthDeflater::WriteStored(bool last, std::uint64_t size)
{
    Put(last ? 1 : 0, 1);
    Put(0, 2);
    Put(0, (8 - FBitCount % 8) % 8);
    for (; FBitCount > 0; FBitCount -= 8, FBits >>= 8)
        FOutput[FWritten++] = std::uint8_t(FBits);
    FBits = 0;
    FBitCount = 0;
    const std::uint8_t lengths[4] = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(~size),
                                     std::uint8_t(~size >> 8)};
    std::memcpy(FOutput.data() + FWritten, lengths, 4);
    FWritten += 4;
    // The bytes again from the symbols: a match repeats the byte before it.
    std::uint8_t byte = FBlockPrevious;
    for (const std::uint16_t symbol : FSymbols) {
        if (symbol < 256) {
            byte = std::uint8_t(symbol);
            FOutput[FWritten++] = byte;
        } else {
            const std::size_t length = symbol - 256 + 3;
            std::memset(FOutput.data() + FWritten, byte, length);
            FWritten += length;
        }
    }
    EndBlock();
}

void TRunLengthDeflater::EndBlock()
{
    FOutput.resize(FWritten);
    // The block's last byte: its last literal, which any match after it
    // repeats.
    for (auto symbol = FSymbols.rbegin(); symbol != FSymbols.rend(); ++symbol)
        if (*symbol < 256) {
            FBlockPrevious = std::uint8_t(*symbol);
            break;
        }
    FSymbols.clear();
    FCounts.fill(0);
}
