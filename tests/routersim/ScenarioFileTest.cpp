// Noticing that the scenario file changed.
#include "ScenarioFile.h"

#include "Printing.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

TEST(ScenarioFile, NoticesEachChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"scenario.txt"_s);
    ScenarioFile scenario(path);

    ScenarioFile::Content content = scenario.read();
    EXPECT_FALSE(content.exists);
    EXPECT_FALSE(scenario.changed());

    write(path, "wan-mode down\n");
    EXPECT_TRUE(scenario.changed());
    content = scenario.read();
    EXPECT_TRUE(content.exists);
    EXPECT_EQ(content.text, "wan-mode down\n");
    EXPECT_FALSE(scenario.changed());

    // Same size, written at once: often the same modification time.
    write(path, "wan-mode dyna\n");
    EXPECT_TRUE(scenario.changed());
    EXPECT_EQ(scenario.read().text, "wan-mode dyna\n");
    EXPECT_FALSE(scenario.changed());

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(scenario.changed());
    EXPECT_FALSE(scenario.read().exists);
    EXPECT_FALSE(scenario.changed());
}

TEST(ScenarioFile, NoFileNameNeverChanges) {
    EXPECT_FALSE(ScenarioFile().changed());
}

} // namespace
