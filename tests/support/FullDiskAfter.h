// A disk that fills up part-way through a save, for as long as one scope
// lives.
#pragma once

#include "platform/AtomicFile.h"

#include <cstddef>
#include <optional>

// Makes every atomic write fail after `bytes` bytes (never with nullopt)
// while it lives, as a full disk does; writes succeed again afterwards.
class FullDiskAfter {
public:
    explicit FullDiskAfter(std::optional<std::size_t> bytes) { SetAtomicWriteFailureAfter(bytes); }
    ~FullDiskAfter() { SetAtomicWriteFailureAfter(std::nullopt); }
    FullDiskAfter(const FullDiskAfter&) = delete;
    FullDiskAfter& operator=(const FullDiskAfter&) = delete;
};
