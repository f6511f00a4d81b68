// The numbers a person types: the Specify box of Select Caliber, the magic number box and
// the shooting distance, through the commands that read them, and the number reader under
// them (and its rule for file fields). A number read is finite, a length taken lies inside
// the text (the whole text for a box that holds one number), a calibre radius read fits the
// display, a magic number stored is finite and above 0, a distance taken is finite and at
// least a yard, or its message is bounded.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "MemoryFile.h"
#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "core/NumberParse.h"
#include "core/PrecisionStatistics.h"
#include "view/Canvas.h"

using quillrow::fuzz::require;

namespace {

class NullCanvas : public quillrow::Canvas {
public:
    double width() const override { return 8000; }
    double height() const override { return 8000; }
    void clear() override {}
    void line(double, double, double, double) override {}
    void circle(double, double, double) override {}
};

void checkParsed(const quillrow::ParsedNumber& parsed, std::size_t textSize)
{
    if (parsed.status == quillrow::ParsedNumber::Status::Ok) {
        require(std::isfinite(parsed.value));
        require(parsed.length > 0 && parsed.length <= textSize);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    checkParsed(quillrow::parseTypedNumber(text), size);
    const quillrow::ParsedNumber field = quillrow::parseFileNumber(text);
    checkParsed(field, size);
    require(field.status != quillrow::ParsedNumber::Status::Ok || field.length == size);
    const quillrow::ParsedNumber entered = quillrow::parseEnteredNumber(text);
    checkParsed(entered, size);
    require(entered.status != quillrow::ParsedNumber::Status::Ok || entered.length == size);

    for (const bool inches : {true, false}) {
        const quillrow::Outcome<double> distance = quillrow::parseShootingDistance(text, inches);
        if (distance) {
            // A yard is the least: 36 inches, 91.44 centimetres.
            require(std::isfinite(*distance) && *distance >= (inches ? 36 : 91.44) - 1e-9);
        } else {
            require(!distance.message().empty() && distance.message().size() < 200);
        }
    }

    std::ostringstream messages;
    quillrow::HeadlessUi ui(messages, "fuzz");
    NullCanvas canvas;
    for (const bool inches : {true, false}) {
        quillrow::ProgramState g;
        g.gEnglishUnits = inches;
        quillrow::MainCommands commands(g, canvas, ui);

        commands.selectSpecify(text);
        require(g.gCaliberRadius >= 0);

        const double magicBefore = g.gMagicNumber;
        if (commands.setMagicNumber(text)) {
            require(std::isfinite(g.gMagicNumber) && g.gMagicNumber > 0);
            require(std::isfinite(g.gMagicPerInch) && g.gMagicPerInch > 0);
            require(std::isfinite(g.gMagicPerCm) && g.gMagicPerCm > 0);
            require(std::isfinite(g.gMagicPerInch * 4) && std::isfinite(g.gMagicPerCm * 4));
        } else {
            require(g.gMagicNumber == magicBefore);
        }
    }
    return 0;
}
