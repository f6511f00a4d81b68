// The settings file reader: every record present keeps to its rule.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "app/Settings.h"
#include "files/SettingsFile.h"

using quillrow::fuzz::require;

namespace {

void checkWindow(const quillrow::WindowRecords& window)
{
    for (const auto& size : {window.height, window.width, window.scaleHeight, window.scaleWidth}) {
        require(!size || *size > 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const quillrow::SettingsRecords records = quillrow::readSettingsFile(quillrow::fuzz::memoryFile(data, size));
    require(!records.magicNumber || (std::isfinite(*records.magicNumber) && *records.magicNumber > 0));
    checkWindow(records.main);
    checkWindow(records.scanner);
    require(!records.cursorIndex || (*records.cursorIndex >= 1 && *records.cursorIndex <= 19));
    if (records.lastDir) {
        require(records.lastDir->size() + 2 <= size);
        require(records.lastDir->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
        require(records.lastDir->size() <= quillrow::kMaxSettingsLineLength);
    }
    // What the program takes from them: a magic number above 0 and finite in both units.
    quillrow::ProgramState g;
    const quillrow::CalibrationRead read = quillrow::applySettingsToState(records, g);
    require(g.gMagicPerInch > 0 && std::isfinite(g.gMagicPerInch * 4));
    // The magic number is never taken without its unit, and a file that held one line or
    // more never loses it in silence.
    require(read != quillrow::CalibrationRead::Applied || records.englishUnits);
    require(records.englishUnits || (g.gEnglishUnits && g.gMagicPerInch == 900));
    require((read == quillrow::CalibrationRead::Absent) == (records.linesRead == 0));
    require(g.gMagicPerCm > 0 && std::isfinite(g.gMagicPerCm * 4));
    require(g.gMagicNumber == (g.gEnglishUnits ? g.gMagicPerInch : g.gMagicPerCm));

    // Nothing past the end of the file is present: an empty file gives no record.
    if (size == 0) {
        require(!records.magicNumber && !records.main.top && !records.cursorIndex && !records.lastDir &&
                !records.autoSave && !records.englishUnits);
    }
    return 0;
}
