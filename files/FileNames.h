#pragma once

#include <cstddef>
#include <string>

namespace quillrow {

// Text before the last separator ('/' or '\'), or the whole text when there is none.
std::string folderPart(const std::string& path);
// Text after the last separator ('/' or '\'), or the whole text when there is none.
std::string fileNamePart(const std::string& path);

// The name as the open dialog would give it: an absolute path. Nothing is normalised
// away: after a symbolic link, ".." leads where the system takes it.
std::string absoluteName(const std::string& file);

// Whether the name ends in exactly ".bmp" or ".BMP": a Windows bitmap, always read as one.
bool isBitmapName(const std::string& name);

// Whether Open takes the name for a scanned target: it ends in ".bmp", ".png", ".jpg",
// ".jpeg", ".tif" or ".tiff", all in lower case or all in upper case. Mixed case (".Bmp",
// ".Png") names a group file.
bool isScanName(const std::string& name);
// The number of characters of the scan extension that ends name (4 for ".bmp", 5 for
// ".jpeg"), or 0 when isScanName(name) is false.
std::size_t scanExtensionLength(const std::string& name);

// The name Save and Save As propose for a name that does not end in ".qrw": a scan's
// extension replaced by ".qrw" ("a.jpeg" gives "a.qrw"), ".qrw" appended to anything else.
std::string qrwNameFor(const std::string& name);
// The Shot Scanner's Save As target: ".qrw" appended unless the name ends in it.
std::string scannerSaveTarget(const std::string& dialogName);
// The automatic save's target: the scan's path without its extension (as isScanName knows
// it; else without its last four characters) + ".qrw".
std::string autoSaveTarget(const std::string& scanPath);

} // namespace quillrow
