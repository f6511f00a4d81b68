/*
 * Splits and builds the path names the program works with: folder and file parts, absolute names,
 * and the .qrw names that saves propose for scans. Scan detection rests on one extension table
 * whose match length the renaming functions strip, so recognising a scan and renaming it always
 * agree.
 */
#include "files/FileNames.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillrow {

std::string folderPart(const std::string& path)
{
    // Whichever separator comes last wins, so "C:\a/b.bmp" gives the folder "C:\a" and the name
    // "b.bmp".
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string fileNamePart(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string absoluteName(const std::string& file)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(file, error);
    // On failure the name comes back as given rather than empty.
    return error ? file : path.string();
}

bool isBitmapName(const std::string& name)
{
    return name.ends_with(".bmp") || name.ends_with(".BMP");
}

std::size_t scanExtensionLength(const std::string& name)
{
    // Each extension in the two spellings that count: all lower or all upper case.
    constexpr std::array<std::string_view, 12> kScanExtensions = {
        ".bmp", ".BMP", ".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".JPEG", ".tif", ".TIF", ".tiff", ".TIFF"};
    for (const std::string_view extension : kScanExtensions) {
        if (name.ends_with(extension)) {
            return extension.size();
        }
    }
    return 0;
}

bool isScanName(const std::string& name)
{
    return scanExtensionLength(name) > 0;
}

std::string qrwNameFor(const std::string& name)
{
    // With no scan extension nothing is cut: "a.txt" gives "a.txt.qrw".
    return name.substr(0, name.size() - scanExtensionLength(name)).append(".qrw");
}

std::string scannerSaveTarget(const std::string& dialogName)
{
    return dialogName.ends_with(".qrw") ? dialogName : dialogName + ".qrw";
}

std::string autoSaveTarget(const std::string& scanPath)
{
    if (const std::size_t extension = scanExtensionLength(scanPath)) {
        return scanPath.substr(0, scanPath.size() - extension).append(".qrw");
    }
    // A name too short to hold an extension keeps all its characters.
    if (scanPath.size() < 4) {
        return scanPath + ".qrw";
    }
    // Four characters go whatever they are: "shot.gif" gives "shot.qrw", and "notes" gives
    // "n.qrw".
    return scanPath.substr(0, scanPath.size() - 4) + ".qrw";
}

} // namespace quillrow
