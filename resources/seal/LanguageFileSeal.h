#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The seal of a language file: the build appends it to each file that Qt's resource compiler made,
// and the wizard takes a file only when its seal matches, so that a damaged file (any byte changed,
// cut short, grown) is refused as a whole before Qt reads anything of it. It guards against damage,
// not against someone who can write the files: the seal is a check sum, not a signature.
//
// The seal is 16 bytes after the resource file's own bytes, which Qt does not read: "ORVSEAL1", the
// CRC-32 (zlib's) of the resource bytes, then their length, both as 32-bit big-endian numbers.
inline constexpr qsizetype LanguageFileSealSize = 16;

// The resource file's bytes followed by their seal.
QByteArray SealedLanguageFile(QByteArrayView resourceFile);

// The resource file's bytes of a sealed file, when its seal is there and matches them; none otherwise.
std::optional<QByteArrayView> UnsealedLanguageFile(QByteArrayView sealedFile);
