/*
 * Checks that BlankLargePicture places pixels in 2 MB blocks, that a block stays mapped while a
 * picture or a copy still uses it, and that sizes and formats it does not take give a null image.
 * The evidence comes from the kernel: a test hands a picture's pixel address to MappingOf, which
 * looks up the mapping around it in /proc/self/smaps. The last test goes through TPictureControl
 * instead and compares the painted window with the same picture decoded by Qt.
 */
#include "ui/PictureMemory.h"

#include "ui/PictureControl.h"

#include <QFile>
#include <QTest>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Mapping {
    std::uintptr_t Start = 0;
    // The first address after the mapping, so End - Start is its length in bytes.
    std::uintptr_t End = 0;
    bool HugePagesAsked = false; // "hg": the system was asked to back it with huge pages
};

// The mapping of this process that holds `address`, as the system lists it; none when none does.
std::optional<Mapping> MappingOf(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::optional<Mapping> found;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // An entry opens with a line like "7f0000000000-7f0000200000 rw-p ..."; its detail lines,
        // such as "Size:", hold no such pair of hexadecimal numbers. value() gives an empty array
        // for an absent part, so a short line fails the conversion instead of reading out of
        // range.
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        bool startOk = false;
        bool endOk = false;
        const std::uintptr_t start = range.value(0).toULongLong(&startOk, 16);
        const std::uintptr_t end = range.value(1).toULongLong(&endOk, 16);
        if (range.size() == 2 && startOk && endOk) {
            // The next entry's header ends the one that was found, so a later VmFlags line cannot
            // be taken for its own.
            if (found) {
                return found;
            }
            if (start <= wanted && wanted < end) {
                found = Mapping{start, end, false};
            }
        } else if (found && line.startsWith("VmFlags:")) {
            found->HugePagesAsked = line.split(' ').contains("hg");
        }
    }
    return found;
}

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;

TEST(PictureMemory, LargePicturesShareABlockOfHugePagesThatGoesWithTheLastOfThem) {
    QImage background = BlankLargePicture(QSize(720, 480), QImage::Format_RGB32);
    // At 4 bytes a pixel the two take 1,382,400 and 416,000 bytes, 1,798,400 together, which fits
    // in one block of 2,097,152.
    QImage step = BlankLargePicture(QSize(520, 200), QImage::Format_RGB32);
    ASSERT_FALSE(background.isNull());
    ASSERT_FALSE(step.isNull());
    EXPECT_EQ(background.bytesPerLine(), 720 * 4);
    background.fill(Qt::blue);
    // Filled second, so a step lying over the end of the background would turn the background's
    // last pixel green.
    step.fill(Qt::green);
    EXPECT_EQ(background.pixelColor(719, 479), QColor(Qt::blue));
    EXPECT_EQ(step.pixelColor(0, 0), QColor(Qt::green));

    const std::optional<Mapping> block = MappingOf(background.constBits());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Start % HugePage, 0u);
    EXPECT_EQ(block->End - block->Start, HugePage);
    // Asked where the system has huge pages at all.
    EXPECT_EQ(block->HugePagesAsked, QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage")));
    const auto stepStart = reinterpret_cast<std::uintptr_t>(step.constBits());
    EXPECT_TRUE(block->Start <= stepStart && stepStart + step.sizeInBytes() <= block->End);

    // A copy keeps the memory as the picture does; the block goes with the last picture in it.
    QImage copy = step;
    background = QImage();
    step = QImage();
    // Only an address to look up once the last picture is gone; nothing is read through it.
    const void* bits = copy.constBits();
    EXPECT_TRUE(MappingOf(bits));
    copy = QImage();
    const std::optional<Mapping> after = MappingOf(bits);
    // The freed address may already belong to another mapping, so one without the flag passes too.
    EXPECT_TRUE(!after || !after->HugePagesAsked);
}

TEST(PictureMemory, APictureLargerThanABlockHasBlocksOfItsOwn) {
    const QImage twice = BlankLargePicture(QSize(1440, 960), QImage::Format_RGB32); // 5.3 MB
    ASSERT_FALSE(twice.isNull());
    const std::optional<Mapping> blocks = MappingOf(twice.constBits());
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->Start % HugePage, 0u);
    // 1440 x 960 x 4 is 5,529,600 bytes, about 2.6 blocks, rounded up to three.
    EXPECT_EQ(blocks->End - blocks->Start, 3 * HugePage);
}

TEST(PictureMemory, SmallAndImpossiblePicturesAreLeftToQt) {
    EXPECT_TRUE(BlankLargePicture(QSize(180, 262), QImage::Format_RGB32).isNull()); // 184 KB
    EXPECT_TRUE(BlankLargePicture(QSize(), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(BlankLargePicture(QSize(720, 480), QImage::Format_Invalid).isNull());
    EXPECT_TRUE(BlankLargePicture(QSize(100000, 100000), QImage::Format_RGB32).isNull());
    EXPECT_TRUE(BlankLargePicture(QSize(-720, 480), QImage::Format_RGB32).isNull());
}

// The window's background, decoded into that memory when it is painted or ahead of the paint, shows
// as Qt reads it.
TEST(PictureMemory, ALargePictureShowsAsQtReadsIt) {
    const QString background = QStringLiteral(":/design/InstallDeviceBG0IB");
    const QImage read = QImage(background).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(read.size(), QSize(720, 480));
    for (const bool ahead : {false, true}) {
        QWidget window;
        window.resize(720, 480);
        auto* control = new TPictureControl(&window);
        ASSERT_TRUE(control->SetPictureResource(background));
        control->SetDesignGeometry(0, 0, 720, 480);
        if (ahead) {
            control->StartScreenPicture();
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.grab().toImage().convertToFormat(QImage::Format_RGB32), read) << "ahead " << ahead;
    }
}

} // namespace
