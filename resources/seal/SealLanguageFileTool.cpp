// orvane-seal-language FILE: appends the seal (LanguageFileSeal.h) to a resource file that Qt's
// resource compiler has just written. A build tool.
#include "LanguageFileSeal.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: orvane-seal-language FILE\n", stderr);
        // 2 means a wrong call; a file that cannot be read, recognised or written gives 1.
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvane-seal-language: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray resourceFile = input.readAll();
    input.close();
    // Checked before anything is written, so a wrong path given to the tool leaves that file as it
    // was.
    if (!resourceFile.startsWith("qres")) {
        std::fprintf(stderr, "orvane-seal-language: %s is not a resource file\n", argv[1]);
        return 1;
    }
    // Writes to a temporary file that replaces the input only at commit, so a failed write leaves
    // the unsealed input in place.
    QSaveFile output(path);
    const QByteArray sealed = SealedLanguageFile(resourceFile);
    if (!output.open(QIODevice::WriteOnly) || output.write(sealed) != sealed.size() || !output.commit()) {
        std::fprintf(stderr, "orvane-seal-language: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
