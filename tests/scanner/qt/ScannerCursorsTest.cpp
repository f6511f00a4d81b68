/*
 * Checks how scannerCursor turns a menu index into a pointer: index 1 and indices outside the menu
 * give Qt's cross hair, and the other indices load a cursor file from the folder given, taking its
 * image and hot spot. A file that is missing, malformed, too large, a folder or a fifo falls back
 * to the cross hair with loaded set false. Each test starts loaded at the opposite of what it
 * expects, so a flag that scannerCursor never writes fails.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QCursor>
#include <QPixmap>
#include <QString>

#include "scanner/CursorFile.h"
#include "scanner/CursorTable.h"
#include "scanner/qt/ScannerCursors.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

// QUILLROW_PROGRAM_FOLDER is fixed when the tests are built, so these tests read the cursor files
// that sit beside the program.
QString programFolder()
{
    return QString::fromUtf8(QUILLROW_PROGRAM_FOLDER);
}

// A 20 x 12 cursor with its hot spot at (5, 7).
std::string smallCursor()
{
    // Every pixel is the same opaque colour, so any pixel, such as the last at (19, 11), shows
    // whether the image was decoded.
    const std::vector<std::uint32_t> pixels(20 * 12, 0xff112233u);
    return makeCursorFile(20, 12, 5, 7, pixels);
}

TEST(ScannerCursors, CrossHairForIndexOneAndForIndicesOutsideTheMenu)
{
    for (int index : {1, 0, 20, -1, 32767}) {
        bool loaded = false;
        EXPECT_EQ(scannerCursor(index, programFolder(), &loaded).shape(), Qt::CrossCursor) << index;
        EXPECT_TRUE(loaded) << index;
    }
}

TEST(ScannerCursors, EveryMenuFileBesideTheProgramGivesItsOwnPointer)
{
    // Each installed file is expected to put its hot spot at its centre: a 32 x 32 pointer would
    // have it at (16, 16).
    for (int index = 2; index <= kCursorCount; ++index) {
        bool loaded = false;
        const QCursor cursor = scannerCursor(index, programFolder(), &loaded);
        EXPECT_TRUE(loaded) << index;
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << index;
        const QSize size = cursor.pixmap().size();
        EXPECT_GE(size.width(), 16) << index;
        EXPECT_EQ(cursor.hotSpot(), QPoint(size.width() / 2, size.height() / 2)) << index;
    }
}

TEST(ScannerCursors, APointerTakesTheImageAndHotSpotOfItsFile)
{
    testkit::TempDir dir;
    dir.write("duplex1.cur", smallCursor());
    bool loaded = false;
    // Index 8 reads duplex1.cur; the pointer keeps the file's own size and hot spot instead of
    // centring it.
    const QCursor cursor = scannerCursor(8, QString::fromStdString(dir.path()), &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 7));
    EXPECT_EQ(cursor.pixmap().size(), QSize(20, 12));
    EXPECT_EQ(cursor.pixmap().toImage().pixel(19, 11), 0xff112233u);
    // A folder given with its closing slash is the same folder.
    EXPECT_EQ(scannerCursor(8, QString::fromStdString(dir.path() + "/")).shape(), Qt::BitmapCursor);
}

TEST(ScannerCursors, CrossHairWhenTheFileCannotBeUsed)
{
    const std::string good = smallCursor();
    // A sound directory in front of bytes that are no image.
    std::string undecodable = good;
    // Offset 22 is just past the 6-byte header and one 16-byte directory entry of the icon format,
    // so only the image bytes become 0xff.
    std::fill(undecodable.begin() + 22, undecodable.end(), '\xff');

    struct Case {
        const char* what;
        std::string bytes; // empty: no file at all
        bool loads;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"text", "not a cursor at all", false},
        {"an icon", std::string(good).replace(2, 1, 1, '\x01'), false},
        {"cut short", good.substr(0, good.size() - 10), false},
        {"no image behind the directory", undecodable, false},
        {"exactly the largest size", good + std::string(kMaxCursorFileBytes - good.size(), '\0'), true},
        {"one byte too large", good + std::string(kMaxCursorFileBytes - good.size() + 1, '\0'), false},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        if (!c.bytes.empty()) {
            dir.write("simplex2.cur", c.bytes);
        }
        bool loaded = !c.loads;
        const QCursor cursor = scannerCursor(13, QString::fromStdString(dir.path()), &loaded);
        EXPECT_EQ(loaded, c.loads) << c.what;
        EXPECT_EQ(cursor.shape(), c.loads ? Qt::BitmapCursor : Qt::CrossCursor) << c.what;
    }
}

TEST(ScannerCursors, CrossHairWhenTheFileIsAFolderOrAFifo)
{
    testkit::TempDir dir;
    std::filesystem::create_directory(dir.file("reddot1.cur"));
    ASSERT_EQ(mkfifo(dir.file("reddot2.cur").c_str(), 0600), 0);
    for (int index : {16, 17}) {
        bool loaded = true;
        EXPECT_EQ(scannerCursor(index, QString::fromStdString(dir.path()), &loaded).shape(), Qt::CrossCursor)
            << index;
        EXPECT_FALSE(loaded) << index;
    }
}

} // namespace
} // namespace quillrow
