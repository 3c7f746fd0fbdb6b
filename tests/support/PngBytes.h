// A PNG file read from its own bytes, independently of any image reader.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <string>

// The big-endian 32-bit number at `at`.
inline std::uint32_t Be32(const QByteArray& b, qsizetype at)
{
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// The chunks of a PNG file: type -> data of the first of that type; none when
// the signature is missing.
inline std::map<std::string, QByteArray> PngChunks(const QByteArray& file)
{
    std::map<std::string, QByteArray> chunks;
    if (!file.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    for (qsizetype at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = Be32(file, at);
        chunks.emplace(file.mid(at + 4, 4).toStdString(), file.mid(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}
