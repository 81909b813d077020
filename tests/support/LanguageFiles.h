#pragma once

#include <QString>
#include <QStringList>

// Language files for tests.
namespace testsupport {

// The folder of the built wizard and its language files.
QString BinFolder();

// Writes a copy of the built English language file to `folder` under `fileName`, without the pictures
// named in `omitted`, sealed as the build seals its files. Fails the running test when it cannot.
void WriteLanguageFileWithout(const QString& folder, const QString& fileName, const QStringList& omitted);

} // namespace testsupport
