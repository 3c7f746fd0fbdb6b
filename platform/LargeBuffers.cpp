#include "platform/LargeBuffers.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {
std::atomic<int> gFromSystem{0};

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;
// Blocks advised for huge pages. A huge page is found and cleared whole when
// it is first touched, which after other programs have just freed much
// memory may take long: measured here, blocks of a few MiB lost more than
// they gained, and so did the large scene's 11 MB text raster (its median
// one-shot 37 ms without, 38 to 39 ms with, and one run in three 15 to 20 ms
// longer), while the turned scene's 26 MB image gains (56 against 66 ms).
constexpr std::size_t kHugePagesFrom = std::size_t(16) << 20;

// Every large block starts with this, just before the caller's bytes: how to
// give it back. The caller's bytes are aligned as the heap aligns them.
struct TBlockHeader {
    void* Base;         // what was mapped or allocated
    std::size_t Length; // the mapping's length; 0: from the heap
};
static_assert(sizeof(TBlockHeader) % alignof(std::max_align_t) == 0);

void* MapBlock(std::size_t length)
{
    // Mapped a huge page longer and cut to a 2 MiB boundary: only whole
    // aligned huge pages inside the mapping can be huge. A tail shorter than
    // one stays in small pages, so the block takes no more memory than asked.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* block = reinterpret_cast<void*>(aligned);
    if (length >= kHugePagesFrom)
        madvise(block, length, MADV_HUGEPAGE); // advice: without it the pages are small
    return block;
}
} // namespace

TLargeBuffersFromSystem::TLargeBuffersFromSystem(bool on)
    : FOn(on)
{
    if (FOn)
        gFromSystem.fetch_add(1, std::memory_order_relaxed);
}

TLargeBuffersFromSystem::~TLargeBuffersFromSystem()
{
    if (FOn)
        gFromSystem.fetch_sub(1, std::memory_order_relaxed);
}

bool LargeBuffersFromSystem() { return gFromSystem.load(std::memory_order_relaxed) > 0; }

void* AllocateLargeBuffer(std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(TBlockHeader) - 2 * kHugePage)
        throw std::bad_alloc();
    const std::size_t total = bytes + sizeof(TBlockHeader);
    TBlockHeader header{nullptr, 0};
    if (LargeBuffersFromSystem()) {
        header.Length = (total + kPage - 1) & ~(kPage - 1);
        header.Base = MapBlock(header.Length);
        if (!header.Base)
            throw std::bad_alloc();
    } else {
        header.Base = ::operator new(total);
    }
    auto* at = static_cast<TBlockHeader*>(header.Base);
    *at = header;
    return at + 1;
}

void FreeLargeBuffer(void* block) noexcept
{
    if (!block)
        return;
    const TBlockHeader header = static_cast<TBlockHeader*>(block)[-1];
    if (header.Length > 0)
        munmap(header.Base, header.Length);
    else
        ::operator delete(header.Base);
}

QImage NewImage(int width, int height, QImage::Format format, bool* zero)
{
    if (zero)
        *zero = false;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!LargeBuffersFromSystem() || width <= 0 || height <= 0 || depth <= 0)
        return QImage(width, height, format);
    // QImage's own stride: rows of whole 32-bit words.
    const std::int64_t stride = ((std::int64_t(width) * depth + 31) >> 5) << 2;
    const std::int64_t bytes = stride * height;
    if (bytes < std::int64_t(kLargeBufferBytes) || stride > std::numeric_limits<int>::max() ||
        bytes > std::numeric_limits<qsizetype>::max() / 2)
        return QImage(width, height, format);
    void* block = nullptr;
    try {
        block = AllocateLargeBuffer(std::size_t(bytes));
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    QImage image(static_cast<uchar*>(block), width, height, qsizetype(stride), format, FreeLargeBuffer, block);
    if (image.isNull())
        FreeLargeBuffer(block);
    else if (zero)
        *zero = true; // fresh pages
    return image;
}
