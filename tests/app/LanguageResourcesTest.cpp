#include "app/LanguageResources.h"

#include "support/LanguageFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void CopyEnglishFile(const QString& folder, const QString& asName) {
    ASSERT_TRUE(QFile::copy(QDir(testsupport::BinFolder()).filePath(QStringLiteral("ResEN.rcc")),
                            QDir(folder).filePath(asName)));
}

TEST(LanguageResources, RegistersTheFirstFolderHoldingTheFileAndUnregistersWhenDropped) {
    QTemporaryDir empty;
    QTemporaryDir holding;
    CopyEnglishFile(holding.path(), QStringLiteral("ResEN.rcc"));

    auto resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {empty.path(), holding.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->FilePath(), QDir(holding.path()).filePath(QStringLiteral("ResEN.rcc")));
    EXPECT_FALSE(QImage(QStringLiteral(":/lang/BTNNEXT")).isNull());

    resources.reset();
    EXPECT_TRUE(QImage(QStringLiteral(":/lang/BTNNEXT")).isNull());
}

TEST(LanguageResources, TheNameMustMatchExactlyIncludingCase) {
    QTemporaryDir folder;
    CopyEnglishFile(folder.path(), QStringLiteral("ResCZ.rcc"));
    EXPECT_EQ(LanguageResources::Load(QStringLiteral("ResCz.rcc"), {folder.path()}), nullptr);
}

TEST(LanguageResources, MissingOrDamagedFileGivesNothing) {
    QTemporaryDir folder;
    EXPECT_EQ(LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()}), nullptr);

    QFile damaged(QDir(folder.path()).filePath(QStringLiteral("ResEN.rcc")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a resource file");
    damaged.close();
    EXPECT_EQ(LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()}), nullptr);
}

} // namespace
