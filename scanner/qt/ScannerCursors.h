#pragma once

#include <QCursor>
#include <QString>

namespace quillrow {

// The largest cursor file the Shot Scanner reads; real ones are a few kilobytes.
inline constexpr qint64 kMaxCursorFileBytes = 1024 * 1024;

// The Shot Scanner's pointer for a Cursor menu index (1 to 19, see CursorTable.h). Index 1,
// and any index outside 1 to 19, is the standard cross-hair. Indices 2 to 19 read their
// file from programFolder: a pixmap pointer with the file's first image and hot spot.
// When that file is missing, not a regular file, larger than kMaxCursorFileBytes, not a
// well-formed cursor or not an image Qt can decode, the pointer is the cross-hair instead.
// loaded, when given, tells whether the pointer is the one asked for: false only when a
// file was to be read and could not be. Needs a QGuiApplication, as every pixmap does.
QCursor scannerCursor(int index, const QString& programFolder, bool* loaded = nullptr);

} // namespace quillrow
