/*
 * Appends a trailer to a resource file's bytes and later checks it against them. Both directions
 * run the same checksum over the resource bytes alone, so the trailer never covers itself. A
 * passing check copies nothing: it returns a view into the caller's buffer, which must outlive
 * that view.
 */
#include "LanguageFileSeal.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr char SealMark[] = "ORVSEAL1";
// Without the literal's closing zero: 9 - 1 = 8 bytes.
constexpr qsizetype SealMarkSize = sizeof SealMark - 1;
static_assert(SealMarkSize + 8 == LanguageFileSealSize);

quint32 Crc32(QByteArrayView bytes) {
    // zlib takes the length as an unsigned int: walk a long buffer in parts.
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    while (left > 0) {
        const auto part = static_cast<uInt>(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, data, part);
        data += part;
        left -= part;
    }
    return static_cast<quint32>(crc);
}

} // namespace

QByteArray SealedLanguageFile(QByteArrayView resourceFile) {
    QByteArray sealed = resourceFile.toByteArray();
    sealed.append(SealMark, SealMarkSize);
    char numbers[8];
    qToBigEndian<quint32>(Crc32(resourceFile), numbers);
    qToBigEndian<quint32>(static_cast<quint32>(resourceFile.size()), numbers + 4);
    sealed.append(numbers, sizeof numbers);
    return sealed;
}

std::optional<QByteArrayView> UnsealedLanguageFile(QByteArrayView sealedFile) {
    if (sealedFile.size() < LanguageFileSealSize) {
        return std::nullopt;
    }
    const QByteArrayView resourceFile = sealedFile.first(sealedFile.size() - LanguageFileSealSize);
    const char* seal = sealedFile.data() + resourceFile.size();
    // The cheap comparisons come first, so a wrong mark or length is refused without walking the
    // buffer. For a 116-byte file the stored length must be 100.
    if (std::memcmp(seal, SealMark, SealMarkSize) != 0 ||
        qFromBigEndian<quint32>(seal + SealMarkSize + 4) != static_cast<quint64>(resourceFile.size()) ||
        qFromBigEndian<quint32>(seal + SealMarkSize) != Crc32(resourceFile)) {
        return std::nullopt;
    }
    return resourceFile;
}
