#pragma once

namespace quillrow {

// The Shot Scanner's pointer is kept as an index from 1 to 19: the entries of its Cursor
// menu (scanner/CursorTable.h lists them). The settings file stores the index too, so the
// range lives here, below both.
inline constexpr int kCrossHairCursor = 1;
inline constexpr int kCursorCount = 19;

// Whether index is one of the menu's 1 to 19. Any other index stands for the cross-hair.
constexpr bool isCursorIndex(int index)
{
    return index >= 1 && index <= kCursorCount;
}

} // namespace quillrow
