#pragma once

#include "core/Version.h"

namespace quillrow {

// The fixed texts of the Help menus. Lines end in CR LF.

// How to Use the Quillrow: the user guide, shown in the results window.
inline constexpr const char* kHowToCaption = "Quillrow - Help";
extern const char* const kHowToText;

// Identifying Fliers: how fliers are found, marked and taken back, in a message box.
inline constexpr const char* kFlierHelpTitle = "Identifying and Specifying Fliers";
extern const char* const kFlierHelpText;

// Options, Help: what Auto Save writes and when, in a message box; it ends with an
// empty line.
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
