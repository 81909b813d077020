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

void CopyEnglishTwins(const QString& folder) {
    ASSERT_TRUE(QFile::copy(QDir(testsupport::BinFolder()).filePath(QStringLiteral("ResEN@2x.rcc")),
                            QDir(folder).filePath(QStringLiteral("ResEN@2x.rcc"))));
}

void WriteDamaged(const QString& path) {
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a resource file");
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

// The read ahead (started before the application object exists, on a thread of its own) is what the
// matching Load registers: the same file, and nothing for a damaged one; a Load of another file or from
// other folders reads for itself.
TEST(LanguageResources, ALoadTakesTheReadAheadOfTheSameFileFromTheSameFolders) {
    QTemporaryDir folder;
    CopyEnglishFile(folder.path(), QStringLiteral("ResEN.rcc"));
    CopyEnglishFile(folder.path(), QStringLiteral("ResFR.rcc"));
    QFile damaged(QDir(folder.path()).filePath(QStringLiteral("ResDK.rcc")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a resource file");
    damaged.close();

    LanguageResources::ReadAhead(QStringLiteral("ResEN.rcc"), {folder.path()});
    auto resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->FilePath(), QDir(folder.path()).filePath(QStringLiteral("ResEN.rcc")));
    EXPECT_FALSE(QImage(QStringLiteral(":/lang/BTNNEXT")).isNull());
    resources.reset();

    LanguageResources::ReadAhead(QStringLiteral("ResDK.rcc"), {folder.path()});
    EXPECT_EQ(LanguageResources::Load(QStringLiteral("ResDK.rcc"), {folder.path()}), nullptr);

    QTemporaryDir empty;
    LanguageResources::ReadAhead(QStringLiteral("ResEN.rcc"), {empty.path()});
    resources = LanguageResources::Load(QStringLiteral("ResFR.rcc"), {folder.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->FilePath(), QDir(folder.path()).filePath(QStringLiteral("ResFR.rcc")));
}

// The pictures drawn at 2x lie in the twin file beside the language file; they are readable only once a
// screen has asked for them, from that folder alone, and go with the language file.
TEST(LanguageResources, TheTwinsBesideTheFileAreRegisteredWhenAskedFor) {
    EXPECT_EQ(LanguageResources::TwinFileName(QStringLiteral("ResCz.rcc")), QStringLiteral("ResCz@2x.rcc"));
    QTemporaryDir folder;
    CopyEnglishFile(folder.path(), QStringLiteral("ResEN.rcc"));
    CopyEnglishTwins(folder.path());

    auto resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(QImage(QStringLiteral(":/lang/BTNNEXT@2x")).isNull()) << "read before any screen asked";
    ASSERT_TRUE(LanguageResources::UseTwins());
    const QImage single(QStringLiteral(":/lang/BTNNEXT"));
    const QImage twin(QStringLiteral(":/lang/BTNNEXT@2x"));
    ASSERT_FALSE(twin.isNull());
    EXPECT_EQ(twin.size(), single.size() * 2);
    EXPECT_EQ(twin.devicePixelRatio(), 2.0);
    EXPECT_TRUE(LanguageResources::UseTwins()) << "asked again";

    resources.reset();
    EXPECT_TRUE(QImage(QStringLiteral(":/lang/BTNNEXT@2x")).isNull());
    EXPECT_FALSE(LanguageResources::UseTwins()) << "no language file registered";

    // Read ahead by a window that knows its screen, then taken.
    resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()});
    ASSERT_NE(resources, nullptr);
    resources->ReadTwinsAhead();
    EXPECT_TRUE(LanguageResources::UseTwins());
    EXPECT_FALSE(QImage(QStringLiteral(":/lang/BTNNEXT@2x")).isNull());
}

// Without its twins (missing, damaged, or only in a later folder) the language file still serves every
// picture at 1x, which the picture control enlarges.
TEST(LanguageResources, MissingOrDamagedTwinsLeaveThePicturesAtTheirSize) {
    QTemporaryDir folder;
    QTemporaryDir later;
    CopyEnglishFile(folder.path(), QStringLiteral("ResEN.rcc"));
    CopyEnglishTwins(later.path());

    auto resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path(), later.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_FALSE(LanguageResources::UseTwins());
    EXPECT_TRUE(QImage(QStringLiteral(":/lang/BTNNEXT@2x")).isNull());
    EXPECT_FALSE(QImage(QStringLiteral(":/lang/BTNNEXT")).isNull());
    resources.reset();

    WriteDamaged(QDir(folder.path()).filePath(QStringLiteral("ResEN@2x.rcc")));
    resources = LanguageResources::Load(QStringLiteral("ResEN.rcc"), {folder.path()});
    ASSERT_NE(resources, nullptr);
    EXPECT_FALSE(LanguageResources::UseTwins());
    EXPECT_FALSE(QImage(QStringLiteral(":/lang/BTNNEXT")).isNull());
}

} // namespace
