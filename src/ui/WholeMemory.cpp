/*
 * Wraps an anonymous mapping, populated up front, in a QImage. The image carries a heap-allocated
 * record of the mapping, and Unmap releases both when the last copy goes.
 */
#include "ui/WholeMemory.h"

#include <limits>
#include <sys/mman.h>

namespace {

// munmap needs the length as well as the address, while QImage's cleanup function receives a
// single pointer.
struct Mapping {
    void* Data;
    std::size_t Size;
};

void Unmap(void* mapping) {
    const auto* whole = static_cast<Mapping*>(mapping);
    munmap(whole->Data, whole->Size);
    delete whole;
}

} // namespace

QImage ImageInWholeMemory(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid) {
        return {};
    }
    // Lines of whole 32-bit words, as QImage lays them out.
    const qint64 bitsPerLine = qint64{size.width()} * QImage::toPixelFormat(format).bitsPerPixel();
    // Rounds up to whole 4-byte words: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const qint64 bytesPerLine = (bitsPerLine + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes > qint64{1} << 30) {
        return {};
    }
    void* data = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED) {
        return {};
    }
    auto* mapping = new Mapping{data, static_cast<std::size_t>(bytes)};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(),
                  static_cast<qsizetype>(bytesPerLine), format, Unmap, mapping);
}
