// Noticing that the scenario file changed.
#include "ScenarioFile.h"

#include "Printing.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

// A failed ASSERT leaves only this helper; the calling test goes on.
void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// Read() sets the state that Changed() compares with, so Changed() stays true after a change until
// the new state is read. A missing file counts as a state too: once its absence has been read,
// nothing has changed.
TEST(ScenarioFile, NoticesEachChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"scenario.txt"_s);
    ScenarioFile scenario(path);

    ScenarioFile::Content content = scenario.Read();
    EXPECT_FALSE(content.Exists);
    EXPECT_FALSE(scenario.Changed());

    Write(path, "wan-mode down\n");
    EXPECT_TRUE(scenario.Changed());
    content = scenario.Read();
    EXPECT_TRUE(content.Exists);
    EXPECT_EQ(content.Text, "wan-mode down\n");
    EXPECT_FALSE(scenario.Changed());

    // Same size, written at once: often the same modification time.
    Write(path, "wan-mode dyna\n");
    // Both texts have 14 bytes, so a comparison of sizes alone would miss this.
    EXPECT_TRUE(scenario.Changed());
    EXPECT_EQ(scenario.Read().Text, "wan-mode dyna\n");
    EXPECT_FALSE(scenario.Changed());

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(scenario.Changed());
    EXPECT_FALSE(scenario.Read().Exists);
    EXPECT_FALSE(scenario.Changed());
}

TEST(ScenarioFile, NoFileNameNeverChanges) {
    EXPECT_FALSE(ScenarioFile().Changed());
}

} // namespace
