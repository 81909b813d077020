#include "ui/PictureMemory.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/mman.h>

namespace {

constexpr std::size_t HugePageSize = std::size_t{2} << 20;
constexpr qint64 SmallestLargePicture = qint64{256} << 10;
// Far beyond any picture of the wizard (twice the window's size is 5.3 MB).
constexpr qint64 LargestPicture = qint64{1} << 30;
// Each picture starts on a cache line of its own.
constexpr std::size_t PictureAlignment = 64;

std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Memory mapped whole pages at a time, starting on a huge page's boundary, with the system asked to
// back it with huge pages.
class Block {
public:
    static std::shared_ptr<Block> Map(std::size_t size) {
        // Mapped one huge page larger, then cut to the boundary: the system places a mapping on any
        // page.
        const std::size_t mapped = size + HugePageSize;
        void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED) {
            return nullptr;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        const std::uintptr_t aligned = RoundUp(address, HugePageSize);
        if (aligned > address) {
            munmap(start, aligned - address);
        }
        if (aligned + size < address + mapped) {
            munmap(reinterpret_cast<void*>(aligned + size), address + mapped - (aligned + size));
        }
        auto* data = reinterpret_cast<uchar*>(aligned);
        // Without huge pages in the system, the block is ordinary memory.
        madvise(data, size, MADV_HUGEPAGE);
        return std::shared_ptr<Block>(new Block(data, size));
    }
    ~Block() { munmap(data_, size_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // `size` bytes of the block not given out yet; null when too few are left.
    uchar* Take(std::size_t size) {
        if (size > size_ - used_) {
            return nullptr;
        }
        uchar* taken = data_ + used_;
        used_ = std::min(size_, RoundUp(used_ + size, PictureAlignment));
        return taken;
    }

private:
    Block(uchar* data, std::size_t size) : data_(data), size_(size) {}
    uchar* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

std::mutex gBlockMutex;
// The block pictures are taken from until it is full; it is gone once its pictures are.
std::weak_ptr<Block> gCurrentBlock;

void LetGo(void* holder) {
    delete static_cast<std::shared_ptr<Block>*>(holder);
}

} // namespace

QImage BlankLargePicture(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid) {
        return {};
    }
    // Lines of whole 32-bit words, as QImage lays them out.
    const qint64 bitsPerLine = qint64{size.width()} * QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (bitsPerLine + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    // A line is never longer than the whole picture, so the cap keeps it within QImage's limits too.
    if (bytes < SmallestLargePicture || bytes > LargestPicture) {
        return {};
    }
    const auto wanted = static_cast<std::size_t>(bytes);
    std::shared_ptr<Block> block;
    uchar* data = nullptr;
    {
        const std::lock_guard<std::mutex> lock(gBlockMutex);
        block = gCurrentBlock.lock();
        data = block ? block->Take(wanted) : nullptr;
        if (data == nullptr) {
            // A picture larger than a block has blocks of its own; a smaller one starts a new block
            // and leaves the old one to the pictures in it.
            block = Block::Map(RoundUp(wanted, HugePageSize));
            data = block ? block->Take(wanted) : nullptr;
            if (block && wanted < HugePageSize) {
                gCurrentBlock = block;
            }
        }
    }
    if (data == nullptr) {
        return {};
    }
    return QImage(data, size.width(), size.height(), static_cast<qsizetype>(bytesPerLine), format, LetGo,
                  new std::shared_ptr<Block>(std::move(block)));
}
