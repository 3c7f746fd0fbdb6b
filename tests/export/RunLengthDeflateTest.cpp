// The run-length packer (export/RunLengthDeflate.h): every stream inflates
// back to its bytes through zlib, whole or written in pieces, across the
// edges of its matches (3 and 258 repeats) and blocks (16383 symbols), with
// codes that have to be cut to deflate's longest and bytes that are stored
// as they are; and noise packs no larger than zlib's own run-length strategy
// makes it.
#include "export/RunLengthDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A fixed generator, so a failure shows again on the next run.
std::uint32_t Hash(std::uint32_t i, std::uint32_t salt)
{
    std::uint32_t h = i * 73856093u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

TBytes Runs(std::initializer_list<std::pair<std::uint8_t, int>> runs)
{
    TBytes bytes;
    for (const auto& [value, count] : runs)
        bytes.insert(bytes.end(), size_t(count), value);
    return bytes;
}

// As spray leaves rows: black, with one byte in four a value round 128.
TBytes Noise(size_t size)
{
    TBytes bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        if (Hash(std::uint32_t(i), 1) % 4 == 0)
            bytes[i] = std::uint8_t(100 + Hash(std::uint32_t(i), 2) % 56);
    return bytes;
}

// Every byte value as often, in no order: nothing packs them.
TBytes Incompressible(size_t size)
{
    TBytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(Hash(std::uint32_t(i), 3));
    return bytes;
}

// A block that ends inside a run of 7s (the 16381 bytes before the run each
// differ from the one before, so the run's first match is the block's last
// symbol), and the next block, stored, starts with the rest of the run.
TBytes RunAcrossIntoStored()
{
    TBytes bytes;
    for (std::uint32_t i = 0; bytes.size() < 16381; ++i) {
        const std::uint8_t value = std::uint8_t(Hash(i, 4));
        if (value != 7 && (bytes.empty() || value != bytes.back()))
            bytes.push_back(value);
    }
    bytes.insert(bytes.end(), 1 + 258 + 3, 7);
    const TBytes rest = Incompressible(30000);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Bytes 0 ... 16 as often as the Fibonacci numbers 2, 3, 5, ..., 4181, never
// twice in a row: their Huffman code is a chain 17 deep, deeper than
// deflate's 15 bits allow.
TBytes SkewedLiterals()
{
    std::vector<int> left = {2, 3};
    while (left.size() < 17)
        left.push_back(left[left.size() - 1] + left[left.size() - 2]);
    int commonest = left.back();
    left.pop_back();
    TBytes others;
    for (bool any = true; any;) {
        any = false;
        for (size_t k = 0; k < left.size(); ++k)
            if (left[k] > 0) {
                others.push_back(std::uint8_t(k));
                --left[k];
                any = true;
            }
    }
    // The commonest after the others from the end on, where the last of
    // them repeat.
    TBytes bytes;
    for (auto other = others.rbegin(); other != others.rend(); ++other) {
        if (commonest-- > 0)
            bytes.push_back(16);
        bytes.push_back(*other);
    }
    return TBytes(bytes.rbegin(), bytes.rend());
}

TBytes Packed(const TBytes& bytes, size_t piece)
{
    TRunLengthDeflater deflater;
    TBytes out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        deflater.Write(bytes.data() + at, std::min(piece, bytes.size() - at));
        out.insert(out.end(), deflater.Output().begin(), deflater.Output().end());
        deflater.TakeOutput();
    }
    deflater.Finish();
    out.insert(out.end(), deflater.Output().begin(), deflater.Output().end());
    return out;
}

size_t ZlibRunLengthSize(const TBytes& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
    TBytes out(deflateBound(&stream, uLong(bytes.size())));
    stream.next_in = const_cast<std::uint8_t*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

} // namespace

TEST(RunLengthDeflate, EveryStreamInflatesBackToItsBytes)
{
    const struct {
        const char* Name;
        TBytes Bytes;
    } cases[] = {
        {"nothing", {}},
        {"one byte", {7}},
        {"two repeats", Runs({{5, 3}, {6, 1}})},
        {"three repeats", Runs({{5, 4}, {6, 1}})},
        {"258 repeats", Runs({{9, 259}, {1, 1}})},
        {"259 repeats", Runs({{9, 260}, {1, 1}})},
        {"260 repeats", Runs({{9, 261}, {1, 1}})},
        {"a long run", Runs({{0, 1}, {255, 100000}, {0, 2}})},
        {"noise over many blocks", Noise(300000)},
        {"incompressible, stored", Incompressible(100000)},
        {"a run across into a stored block", RunAcrossIntoStored()},
        {"codes cut to fit", SkewedLiterals()},
    };
    for (const auto& c : cases)
        for (const size_t piece : {size_t(1), size_t(7), size_t(1) << 30}) {
            SCOPED_TRACE(std::string(c.Name) + ", in pieces of " + std::to_string(piece));
            const TBytes packed = Packed(c.Bytes, piece);
            TBytes back(c.Bytes.size() + 1);
            uLongf size = uLongf(back.size());
            ASSERT_EQ(uncompress(back.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
            back.resize(size);
            EXPECT_EQ(back, c.Bytes);
            // Where the pieces end does not change the stream.
            EXPECT_EQ(packed, Packed(c.Bytes, c.Bytes.size() + 1));
        }
}

TEST(RunLengthDeflate, NoiseIsNoLargerThanZlibsRunLengthStrategyMakesIt)
{
    for (const TBytes& bytes : {Noise(1 << 20), Incompressible(1 << 20)}) {
        const size_t zlib = ZlibRunLengthSize(bytes);
        EXPECT_LE(Packed(bytes, 4096).size(), zlib + zlib / 1000);
    }
}
