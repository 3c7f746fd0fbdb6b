// A zlib stream of bytes packed by run-length matching only, as zlib's
// Z_RLE strategy packs them: a byte repeated three times or more right after
// its first is one match at distance 1 (up to 258 bytes), every other byte a
// literal, in blocks of 16383 symbols, each with the Huffman codes that suit
// it (fixed codes where those come out shorter, as for a short last block,
// and the bytes as they are where nothing packs them).
// On noisy pictures, where no search for longer matches pays, this is the
// PNG encoder's RunLength packing: the same parse and blocks as zlib's,
// with each block's codes described in the fewer bits of two equally short
// codes, so a few bytes smaller, and in half of zlib's time (a quarter on
// long runs).
//
// The bytes come in pieces (rows) and the compressed stream goes out as it
// grows, so a large image never has to be held packed whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// How many of the `size` bytes from `data` on repeat `value`, compared eight
// at a time.
std::size_t RepeatLength(const std::uint8_t* data, std::size_t size, std::uint8_t value);

// The deflate length symbol (257 ... 285) of a match of 3 ... 258 bytes, and
// its extra bits.
int DeflateLengthSymbol(int length, int& extraBits);

class TRunLengthDeflater {
public:
    TRunLengthDeflater();

    void Write(const std::uint8_t* data, std::size_t size);
    // Ends the stream: the last block and the checksum.
    void Finish();

    // The stream written so far and not yet taken; TakeOutput empties it.
    const std::vector<std::uint8_t>& Output() const { return FOutput; }
    void TakeOutput()
    {
        FOutput.clear();
        FWritten = 0;
    }

private:
    void Literal(std::uint8_t value);
    void Match(int length);
    void EndRun();
    void WriteBlock(bool last);
    void WriteStored(bool last, std::uint64_t size);
    void EndBlock();
    void Put(std::uint32_t bits, int count);

    std::vector<std::uint16_t> FSymbols; // 0-255 a literal, 256 + length - 3 a match
    std::array<std::uint32_t, 286> FCounts{};
    int FPrevious = -1; // the last byte taken, -1 before the first
    int FRun = 0;       // repeats of FPrevious not yet written as symbols
    std::uint8_t FBlockPrevious = 0; // the byte before the block's first, which a match there repeats
    std::uint32_t FAdler = 1;
    std::uint64_t FBits = 0;
    int FBitCount = 0;
    std::vector<std::uint8_t> FOutput;
    std::size_t FWritten = 0; // bytes of FOutput written; a block makes room beyond them
};
