#pragma once

#include "core/Version.h"

namespace quillrow {

// The fixed texts of the Help menus. Lines end in CR LF.

// How to Use the Quillrow: 55 lines, shown in the results window.
inline constexpr const char* kHowToCaption = "Quillrow - Help";
extern const char* const kHowToText;

// Identifying Fliers: 13 lines.
inline constexpr const char* kFlierHelpTitle = "Identifying and Specifying Fliers";
extern const char* const kFlierHelpText;

// Options, Help: 5 lines and an empty one.
inline constexpr const char* kAutoSaveHelpTitle = "AutoSave Help";
extern const char* const kAutoSaveHelpText;

inline constexpr const char* kAboutTitle = "About Quillrow";
inline constexpr const char* kAboutText = "Quillrow Program - V" QUILLROW_VERSION;

// Help, Setting Magic Number: how to calibrate, in the results window.
inline constexpr const char* kMagicHelpCaption = "Help - Setting Your Magic Number";
extern const char* const kMagicNumberHelpText;

// Outer width of the results window while it shows a help text, display units.
inline constexpr double kHelpWindowWidth = 7000;

} // namespace quillrow
