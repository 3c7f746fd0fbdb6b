// Large buffers: the few big blocks of one drawing (the image, the text's
// coverage masks, the raster the text is painted on).
//
// A process that draws again and again (the window, the service's workers, a
// batch) takes them from the heap like any other memory: the heap keeps what
// one drawing frees and hands it to the next without the system mapping and
// clearing new pages. A process that draws one image and ends has no next
// drawing to keep them for. While a TLargeBuffersFromSystem is alive, every
// block of at least kLargeBufferBytes is mapped straight from the system
// instead: aligned to 2 MiB and, from 16 MiB, advised for huge pages, so that a
// 26 MB image faults in a dozen times instead of 6,400; zero from the start
// (fresh pages are); and given back the moment it is freed, so that the
// blocks a drawing no longer needs do not add to its peak.
//
// A block remembers where it came from: the setting may change while blocks
// of either kind are alive. Allocation failure raises std::bad_alloc (the
// image maker returns a null image instead, as QImage's constructor does).
#pragma once

#include <QImage>

#include <cstddef>
#include <new>

inline constexpr std::size_t kLargeBufferBytes = std::size_t(1) << 20;

// Large blocks from the system for as long as it lives (they nest).
class TLargeBuffersFromSystem {
public:
    explicit TLargeBuffersFromSystem(bool on = true);
    ~TLargeBuffersFromSystem();
    TLargeBuffersFromSystem(const TLargeBuffersFromSystem&) = delete;
    TLargeBuffersFromSystem& operator=(const TLargeBuffersFromSystem&) = delete;

private:
    bool FOn;
};

bool LargeBuffersFromSystem();

// A block of `bytes` (at least kLargeBufferBytes), its contents undefined
// when it comes from the heap and zero when from the system; freed by
// FreeLargeBuffer whatever the setting is by then.
void* AllocateLargeBuffer(std::size_t bytes);
void FreeLargeBuffer(void* block) noexcept;

// An image of Qt's own layout (rows of QImage's stride), its pixels undefined:
// QImage(width, height, format), or a block from the system when large ones
// come from there; *zero (if given) says whether its bytes are all zero.
QImage NewImage(int width, int height, QImage::Format format, bool* zero = nullptr);

// For std::vector: large arrays from the blocks above, small ones from new.
template <class T>
struct TLargeBufferAllocator {
    using value_type = T;
    TLargeBufferAllocator() = default;
    template <class U>
    TLargeBufferAllocator(const TLargeBufferAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeBufferBytes)
            return static_cast<T*>(AllocateLargeBuffer(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kLargeBufferBytes)
            FreeLargeBuffer(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const TLargeBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};
