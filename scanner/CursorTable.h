#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/CursorIndex.h"

namespace quillrow {

// The Shot Scanner's Cursor menu: nineteen pointers, numbered 1 to 19 as gCursorIndex
// holds them (core/CursorIndex.h). Index 1 is the standard cross-hair; every other index
// names a cursor file in the program's folder.

// The separator line of the "Circles..." submenu, just before "Large Circle".
inline constexpr std::string_view kCursorSeparatorName = "mnuseparate1";

struct CursorItem {
    int index;                       // 1 to 19
    std::string_view name;           // the menu item's object name, e.g. "mnuDuplex1"
    std::string_view caption;        // e.g. "Large Duplex"
    std::string_view submenu;        // e.g. "mnuDuplexs"; empty for an item of the Cursor menu itself
    std::string_view submenuCaption; // e.g. "Duplex..."; empty likewise
    bool separatorBefore;            // a separator line stands just above the item
    std::string_view fileName;       // e.g. "duplex1.cur"; empty for the cross-hair
};

// The nineteen items in menu order, which is the order of their indices. Items of one
// submenu follow each other; the submenus come in the order of their first items.
std::span<const CursorItem> cursorItems();

// The item of an index from 1 to 19, or nullptr for any other index.
const CursorItem* cursorItem(int index);

// The full path of the cursor file of an index: the program folder, "/" and the file name
// (a folder that already ends with "/" gets no second one; an empty folder gives the file
// name alone). Empty for the cross-hair and for an index outside 1 to 19.
std::string cursorFilePath(const std::string& programFolder, int index);

} // namespace quillrow
