#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "files/FileNames.h"

using namespace quillrow;

TEST(FileNames, SplitAtTheLastSlashOrBackslash)
{
    const struct {
        const char* path;
        const char* folder;
        // A name with no separator gives the whole name for both parts; a separator at the end
        // gives an empty file name, and one right after a drive or at the very start is dropped,
        // leaving C: or an empty folder.
        const char* fileName;
    } cases[] = {
        {"C:\\targets\\g1.qrw", "C:\\targets", "g1.qrw"},
        {"C:\\g1.qrw", "C:", "g1.qrw"},
        {"C:\\targets\\", "C:\\targets", ""},
        {"g1.qrw", "g1.qrw", "g1.qrw"},
        {"", "", ""},
        {"/home/u/targets/g1.qrw", "/home/u/targets", "g1.qrw"},
        {"/g1.qrw", "", "g1.qrw"},
        {"/home/u/targets/", "/home/u/targets", ""},
        {"/home/u\\t/g1.qrw", "/home/u\\t", "g1.qrw"},
        {"C:/t\\a b.qrw", "C:/t", "a b.qrw"},
    };
    // The last separator decides, whichever kind it is: in /home/u\t/g1.qrw the backslash stays
    // inside the folder.
    for (const auto& c : cases) {
        EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNamePart(c.path), c.fileName) << c.path;
    }
}

TEST(FileNames, TakesScanExtensionsInLowerOrUpperCaseOnly)
{
    const struct {
        const char* name;
        std::size_t extension; // characters of the scan extension, 0 for a group file
    } cases[] = {
        {"a.bmp", 4},  {"a.BMP", 4},  {"a.png", 4},     {"a.PNG", 4},  {"a.jpg", 4},  {"a.JPG", 4},
        {"a.jpeg", 5}, {"a.JPEG", 5}, {"a.tif", 4},     {"a.TIF", 4},  {"a.tiff", 5}, {"a.TIFF", 5},
        {".png", 4},   {"a.Bmp", 0},  {"a.Png", 0},     {"a.jPEG", 0}, {"a.Tiff", 0}, {"a.qrw", 0},
        {"a.gif", 0},  {"a.png ", 0}, {"a.png.qrw", 0}, {"apng", 0},   {"a.jpe", 0},  {"", 0},
    };
    for (const auto& c : cases) {
        // Only all-lower or all-upper extensions count, matched at the very end: a trailing space,
        // a later extension, a missing dot or jpe gives 0.
        EXPECT_EQ(scanExtensionLength(c.name), c.extension) << c.name;
        EXPECT_EQ(isScanName(c.name), c.extension > 0) << c.name;
    }
}

TEST(FileNames, ProposesTargetNamesForEachWriter)
{
    const struct {
        std::string (*rule)(const std::string&);
        const char* rulename;
        const char* name;
        // qrwNameFor swaps a recognised scan extension for .qrw and otherwise appends .qrw, so
        // a.Bmp and a.QRW gain a second extension. scannerSaveTarget keeps a name already ending
        // in lower-case .qrw and appends to any other, scan names included.
        const char* target;
    } cases[] = {
        {qrwNameFor, "save", "C:\\t\\a.bmp", "C:\\t\\a.qrw"},
        {qrwNameFor, "save", "C:\\t\\a.BMP", "C:\\t\\a.qrw"},
        {qrwNameFor, "save", "C:\\t\\a.Bmp", "C:\\t\\a.Bmp.qrw"},
        {qrwNameFor, "save", "C:\\t\\a.txt", "C:\\t\\a.txt.qrw"},
        {qrwNameFor, "save", "C:\\t\\a.QRW", "C:\\t\\a.QRW.qrw"},
        {qrwNameFor, "save", "/t/a", "/t/a.qrw"},
        {qrwNameFor, "save", ".bmp", ".qrw"},
        {qrwNameFor, "save", "/t/a.jpeg", "/t/a.qrw"},
        {qrwNameFor, "save", "/t/a.JPEG", "/t/a.qrw"},
        {qrwNameFor, "save", "/t/a.TIF", "/t/a.qrw"},
        {qrwNameFor, "save", "/t/a.tiff", "/t/a.qrw"},
        {qrwNameFor, "save", "/t/a.png", "/t/a.qrw"},
        {qrwNameFor, "save", "/t/IMG_1.JPG", "/t/IMG_1.qrw"},
        {qrwNameFor, "save", "/t/a.Png", "/t/a.Png.qrw"},
        {qrwNameFor, "save", "/t/a.tiff.txt", "/t/a.tiff.txt.qrw"},
        {scannerSaveTarget, "scanner", "/t/a", "/t/a.qrw"},
        {scannerSaveTarget, "scanner", "/t/a.qrw", "/t/a.qrw"},
        {scannerSaveTarget, "scanner", "/t/a.QRW", "/t/a.QRW.qrw"},
        {scannerSaveTarget, "scanner", "/t/a.bmp", "/t/a.bmp.qrw"},
        {autoSaveTarget, "auto", "C:\\t\\a.bmp", "C:\\t\\a.qrw"},
        {autoSaveTarget, "auto", "/t/a.BMP", "/t/a.qrw"},
        {autoSaveTarget, "auto", "/t/a.dib", "/t/a.qrw"},
        {autoSaveTarget, "auto", "/t/a.jpeg", "/t/a.qrw"},
        {autoSaveTarget, "auto", "/t/a.TIF", "/t/a.qrw"},
        {autoSaveTarget, "auto", "/t/a.TIFF", "/t/a.qrw"},
        {autoSaveTarget, "auto", "/t/a.png", "/t/a.qrw"},
        {autoSaveTarget, "auto", ".jpeg", ".qrw"},
        {autoSaveTarget, "auto", "abcd", ".qrw"},
        {autoSaveTarget, "auto", "abc", "abc.qrw"}, // too short to hold an extension
        {autoSaveTarget, "auto", "", ".qrw"},
    };
    // autoSaveTarget swaps a recognised scan extension whole; otherwise it replaces the last four
    // characters when there are four, as a.dib and abcd show, and appends to shorter names.
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule(c.name), c.target) << c.rulename << " \"" << c.name << '"';
    }
}
