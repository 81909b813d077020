#include "support/LanguageFiles.h"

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
    ASSERT_GT(names.size(), omitted.size());

    QFile qrcFile(work.filePath(QStringLiteral("copy.qrc")));
    ASSERT_TRUE(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc.toUtf8());
    qrcFile.close();

    QProcess rcc;
    rcc.start(QStringLiteral(ORVANE_TEST_RCC), {QStringLiteral("--binary"), qrcFile.fileName(),
                                                QStringLiteral("-o"), QDir(folder).filePath(fileName)});
    ASSERT_TRUE(rcc.waitForFinished(60000));
    ASSERT_EQ(rcc.exitCode(), 0) << rcc.readAllStandardError().toStdString();
}

} // namespace testsupport
