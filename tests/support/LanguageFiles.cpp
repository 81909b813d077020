/*
 * Packs a copy of the English language file with some pictures left out. The built file is mounted
 * as a Qt resource, its files are copied to a temporary folder and listed in a new resource list,
 * and rcc packs that list into the output. The packed bytes are then sealed in place. A step that
 * fails ends the function early with a test failure.
 */
#include "support/LanguageFiles.h"

#include "LanguageFileSeal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

QString BinFolder() {
    return QStringLiteral(ORVANE_TEST_BIN_DIR);
}

void WriteLanguageFileWithout(const QString& folder, const QString& fileName, const QStringList& omitted) {
    const QString source = QDir(BinFolder()).filePath(QStringLiteral("ResEN.rcc"));
    // A root of its own keeps the mounted copy apart from language resources that are registered
    // elsewhere.
    const QString root = QStringLiteral("/test-copy-source");
    ASSERT_TRUE(QResource::registerResource(source, root)) << "cannot read " << source.toStdString();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    const QStringList names = QDir(QStringLiteral(":") + root).entryList(QDir::Files);
    for (const QString& name : names) {
        if (omitted.contains(name)) {
            continue;
        }
        const QString copy = work.filePath(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":") + root + u'/' + name, copy));
        qrc += QStringLiteral("<file alias=\"%1\">%1</file>\n").arg(name);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    QResource::unregisterResource(source, root);
    // Fails when nothing would be left to pack, and also on an empty listing: with no files and
    // nothing omitted, 0 > 0 is false.
    ASSERT_GT(names.size(), omitted.size());

    QFile qrcFile(work.filePath(QStringLiteral("copy.qrc")));
    ASSERT_TRUE(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc.toUtf8());
    qrcFile.close();

    QProcess rcc;
    const QString output = QDir(folder).filePath(fileName);
    rcc.start(QStringLiteral(ORVANE_TEST_RCC),
              {QStringLiteral("--binary"), qrcFile.fileName(), QStringLiteral("-o"), output});
    ASSERT_TRUE(rcc.waitForFinished(60000));
    ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();

    // Sealed as the build seals its own files: whole and undamaged, only without those pictures.
    QFile packed(output);
    ASSERT_TRUE(packed.open(QIODevice::ReadWrite));
    const QByteArray sealed = SealedLanguageFile(packed.readAll());
    // Reading left the position at the end, so without this the sealed bytes would follow the
    // unsealed ones.
    ASSERT_TRUE(packed.seek(0));
    ASSERT_EQ(packed.write(sealed), sealed.size());
}

} // namespace testsupport
