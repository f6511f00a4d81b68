/*
 * Keeps a fixed table of the nineteen Cursor-menu entries, one row per index in ascending order,
 * and answers lookups on it. cursorItem maps an index to its row by position, and cursorFilePath
 * builds on that lookup to join the program folder with the row's file name, so the table's order
 * must match its index fields.
 */
#include "scanner/CursorTable.h"

#include <array>

namespace quillrow {

namespace {

// Submenu object names shared by every item of one submenu, so the items of a group agree on their
// parent.
constexpr std::string_view kCircles = "mnuCircles";
constexpr std::string_view kDuplexes = "mnuDuplexs";
constexpr std::string_view kSimplexes = "mnuSimplexes";
constexpr std::string_view kDots = "mnuRedDots";

// Indices 2 and 3 are the two plain rings, large and medium. The program draws them like
// the other sixteen and ships them under these names; their captions keep the names that
// users of the menu know them by.
constexpr std::array<CursorItem, kCursorCount> kItems{{
    {1, "mnuCrossHair", "Cross Hair", "", "", false, ""},
    {2, "mnuLCircle", "Windows Large Circle", kCircles, "Circles...", false, "no_l.cur"},
    {3, "mnuCircle", "Windows Circle", kCircles, "Circles...", false, "no_m.cur"},
    {4, "mnuCircle1", "Large Circle", kCircles, "Circles...", true, "circle1.cur"},
    {5, "mnuCircle2", "Medium Circle", kCircles, "Circles...", false, "circle2.cur"},
    {6, "mnuCircle3", "Small Circle", kCircles, "Circles...", false, "circle3.cur"},
    {7, "mnuCircle4", "Micro Circle", kCircles, "Circles...", false, "circle4.cur"},
    {8, "mnuDuplex1", "Large Duplex", kDuplexes, "Duplex...", false, "duplex1.cur"},
    {9, "mnuDuplex2", "Medium Duplex", kDuplexes, "Duplex...", false, "duplex2.cur"},
    {10, "mnuDuplex3", "Small Duplex", kDuplexes, "Duplex...", false, "duplex3.cur"},
    {11, "mnuDuplex4", "Micro Duplex", kDuplexes, "Duplex...", false, "duplex4.cur"},
    {12, "mnuSimplex1", "Large Simplex", kSimplexes, "Simplex...", false, "simplex1.cur"},
    {13, "mnuSimplex2", "Medium Simplex", kSimplexes, "Simplex...", false, "simplex2.cur"},
    {14, "mnuSimplex3", "Small Simplex", kSimplexes, "Simplex...", false, "simplex3.cur"},
    {15, "mnuSimplex4", "Micro Simplex", kSimplexes, "Simplex...", false, "simplex4.cur"},
    {16, "mnuRedDot1", "Large Dot", kDots, "Dot...", false, "reddot1.cur"},
    {17, "mnuRedDot2", "Medium Dot", kDots, "Dot...", false, "reddot2.cur"},
    {18, "mnuRedDot3", "Small Dot", kDots, "Dot...", false, "reddot3.cur"},
    {19, "mnuRedDot4", "Micro Dot", kDots, "Dot...", false, "reddot4.cur"},
}};

} // namespace

std::span<const CursorItem> cursorItems()
{
    // The span views the namespace-scope array, which lives for the whole program, so callers may
    // keep it.
    return kItems;
}

const CursorItem* cursorItem(int index)
{
    // Rows sit at index - 1 because the table starts at index 1, e.g. index 5 gives kItems[4],
    // "mnuCircle2".
    return isCursorIndex(index) ? &kItems[static_cast<std::size_t>(index - 1)] : nullptr;
}

std::string cursorFilePath(const std::string& programFolder, int index)
{
    const CursorItem* item = cursorItem(index);
    // The cross-hair row has no file name, so it yields an empty path, as does an index outside 1
    // to 19.
    if (item == nullptr || item->fileName.empty()) {
        return {};
    }
    std::string path = programFolder;
    // Only a non-empty folder that lacks a trailing '/' gets one, e.g. "/opt/q" with index 8 gives
    // "/opt/q/duplex1.cur".
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += item->fileName;
    return path;
}

} // namespace quillrow
