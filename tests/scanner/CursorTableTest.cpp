/*
 * Checks the cursor menu table: nineteen items reached by one-based index, their submenu runs and
 * single separator, and the match between their file names and the comma-separated
 * QUILLROW_CURSOR_FILES list the build supplies. It also checks the size numbering of the sized
 * items, refusal of indices outside the menu, and how cursorFilePath joins a folder and a file
 * name. kCrossHairCursor is the only item without a file, so the file checks skip it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "scanner/CursorTable.h"

namespace quillrow {
namespace {

TEST(CursorTable, NineteenItemsNumberedInMenuOrderWithDistinctNamesAndFiles)
{
    // ASSERT ends the test on a wrong count, so the loop below never indexes past the table.
    ASSERT_EQ(cursorItems().size(), 19u);
    std::set<std::string_view> names;
    std::set<std::string_view> files;
    for (int index = 1; index <= 19; ++index) {
        const CursorItem* item = cursorItem(index);
        ASSERT_NE(item, nullptr) << index;
        // cursorItem points into the table itself, and entry index - 1 holds item index, so table
        // order is menu order.
        EXPECT_EQ(item, &cursorItems()[static_cast<std::size_t>(index - 1)]);
        EXPECT_EQ(item->index, index);
        // insert returns false for a name already seen, so a duplicate fails here.
        EXPECT_TRUE(names.insert(item->name).second) << item->name;
        if (index == kCrossHairCursor) {
            EXPECT_TRUE(item->fileName.empty());
            continue;
        }
        // A bare file name: the program folder is put in front of it.
        EXPECT_TRUE(files.insert(item->fileName).second) << item->fileName;
        EXPECT_TRUE(item->fileName.ends_with(".cur")) << item->fileName;
        EXPECT_EQ(item->fileName.find_first_of("/\\"), std::string_view::npos) << item->fileName;
    }
}

TEST(CursorTable, SubmenusFollowEachOtherWithOneSeparatorBeforeLargeCircle)
{
    // Each run of items that share a submenu, in menu order.
    struct Run {
        std::string_view submenu;
        std::string_view caption;
        int items;
    };
    std::vector<Run> runs;
    std::vector<int> separators;
    for (const CursorItem& item : cursorItems()) {
        // A new run begins whenever the submenu changes, so a submenu split over two places shows
        // as two runs and fails the count below.
        if (runs.empty() || runs.back().submenu != item.submenu) {
            runs.push_back({item.submenu, item.submenuCaption, 0});
        }
        EXPECT_EQ(item.submenuCaption, runs.back().caption) << item.name;
        ++runs.back().items;
        if (item.separatorBefore) {
            separators.push_back(item.index);
        }
    }
    // 1 + 6 + 4 + 4 + 4 = 19, so every item falls in one of these runs.
    const std::vector<std::pair<std::string_view, int>> expected{
        {"", 1}, {"mnuCircles", 6}, {"mnuDuplexs", 4}, {"mnuSimplexes", 4}, {"mnuRedDots", 4}};
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].submenu, expected[i].first);
        EXPECT_EQ(runs[i].items, expected[i].second) << runs[i].submenu;
    }
    EXPECT_EQ(runs[1].caption, "Circles...");
    EXPECT_EQ(runs[2].caption, "Duplex...");
    EXPECT_EQ(runs[3].caption, "Simplex...");
    EXPECT_EQ(runs[4].caption, "Dot...");
    EXPECT_EQ(separators, std::vector<int>{4});
    EXPECT_EQ(cursorItem(4)->caption, "Large Circle");
}

TEST(CursorTable, EveryFileNamedIsOneThatTheBuildDraws)
{
    // The files that the build has the cursor drawing program write beside quillrow.
    std::set<std::string> drawn;
    const std::string list = QUILLROW_CURSOR_FILES;
    // Splits on commas. "a.cur,b.cur" gives "a.cur" (end 5, start 6), then "b.cur" (end 11, start
    // 12, which ends the loop). A trailing comma or an empty list yields an empty name that no
    // item has.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        drawn.insert(list.substr(start, end - start));
        start = end + 1;
    }
    std::set<std::string> named;
    for (const CursorItem& item : cursorItems()) {
        if (!item.fileName.empty()) {
            named.insert(std::string(item.fileName));
        }
    }
    // Set equality checks both ways: no item names an undrawn file, and no drawn file goes
    // unnamed.
    EXPECT_EQ(named, drawn);
}

TEST(CursorTable, EachSizedCursorIsNumberedLargestFirstInNameFileAndCaption)
{
    // Items 4 to 19: four sizes of each kind, 1 the largest, the number in the object
    // name and in the file name alike.
    const std::string_view sizes[] = {"Large ", "Medium ", "Small ", "Micro "};
    for (int index = 4; index <= kCursorCount; ++index) {
        const CursorItem& item = *cursorItem(index);
        SCOPED_TRACE(item.name);
        // The size number is the object name's last character, from 1 for Large to 4 for Micro.
        const char number = item.name.back();
        ASSERT_TRUE(number >= '1' && number <= '4');
        EXPECT_EQ(item.fileName.substr(item.fileName.size() - 5), std::string(1, number) + ".cur");
        EXPECT_TRUE(item.caption.starts_with(sizes[number - '1'])) << item.caption;
        // The caption's kind is the submenu's ("Duplex..." holds "Large Duplex").
        const std::string_view kind = item.submenuCaption.substr(0, item.submenuCaption.size() - 3);
        // "Duplex..." minus three dots is "Duplex". "Large Circle" leaves "Circle", which
        // "Circles" begins with, so singular captions pass under plural submenus.
        EXPECT_TRUE(std::string_view(kind).starts_with(item.caption.substr(sizes[number - '1'].size())))
            << item.caption;
    }
}

TEST(CursorTable, IndicesOutsideTheMenuHaveNoItem)
{
    // Values just either side of 1 to 19, and the limits of 16-bit and 32-bit int.
    for (int index : {0, -1, 20, 32767, -32768, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(isCursorIndex(index)) << index;
        EXPECT_EQ(cursorItem(index), nullptr) << index;
    }
    EXPECT_TRUE(isCursorIndex(1));
    EXPECT_TRUE(isCursorIndex(19));
}

TEST(CursorTable, FilePathJoinsTheProgramFolderAndTheFileName)
{
    struct Case {
        std::string folder;
        int index;
        std::string path;
    };
    // A trailing slash is not doubled and spaces pass through. An empty folder gives the bare
    // name, and index 1 and indices outside the menu give an empty string.
    const Case cases[] = {
        {"/opt/quillrow", 8, "/opt/quillrow/duplex1.cur"},
        {"/opt/quillrow/", 8, "/opt/quillrow/duplex1.cur"},
        {"/", 19, "/reddot4.cur"},
        {"/home/a b/Quillrow", 2, "/home/a b/Quillrow/no_l.cur"},
        {"", 4, "circle1.cur"},
        {"/opt/quillrow", 1, ""},
        {"/opt/quillrow", 0, ""},
        {"/opt/quillrow", 20, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorFilePath(c.folder, c.index), c.path) << "'" << c.folder << "' " << c.index;
    }
}

} // namespace
} // namespace quillrow
