#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillrow {

// One calibre of the Select Caliber dialog, with its bullet diameter in each unit.
struct Caliber {
    const char* name;    // the option button's name, e.g. "opt308"
    const char* caption; // e.g. ".308", "6.5 mm"
    double inches;
    double centimetres;
};

inline constexpr std::array<Caliber, 17> kCalibers = {{
    {"opt22", ".22", 0.22, 0.5588},
    {"opt243", ".243", 0.243, 0.61722},
    {"opt308", ".308", 0.308, 0.7823},
    {"opt357", ".357", 0.357, 0.9068},
    {"opt41", ".41", 0.41, 1.0414},
    {"opt44", ".429", 0.429, 1.0897},
    {"opt45", ".451", 0.451, 1.1455},
    {"opt458", ".458", 0.458, 1.1633},
    {"opt5mm", "5 mm", 0.1969, 0.5},
    {"opt55mm", "5.5 mm", 0.2165, 0.55},
    {"opt6mm", "6 mm", 0.243, 0.6},
    {"opt65mm", "6.5 mm", 0.2559, 0.65},
    {"opt7mm", "7 mm", 0.276, 0.7},
    {"opt75mm", "7.5 mm", 0.2953, 0.75},
    {"opt8mm", "8 mm", 0.3176, 0.8},
    {"opt9mm", "9 mm", 0.3543, 0.9},
    {"opt10mm", "10 mm", 0.3937, 1.0},
}};

// The dialog's eighteenth option, after the seventeen calibres: a diameter typed in.
inline constexpr int kSpecifyOption = static_cast<int>(kCalibers.size());
inline constexpr const char* kDefaultSpecifyText = ".17";

inline constexpr const char* kSpecifyMessage = "Please enter a numeric value in box next to Specify";
inline constexpr const char* kCaliberNotice = "Notice: setting the caliber only defines how big a circle\r\n"
                                              "is drawn on the picture representation of the target.\r\n"
                                              "It has no effect on the group calculations, as all\r\n"
                                              "calculations are done based on the centers of the holes.";

// The index in kCalibers of the calibre with this caption, if any.
std::optional<int> caliberNamed(std::string_view caption);

// The circle radius (display units) of a calibre at gTwipsPerUnit in the current unit.
int16_t caliberRadius(const Caliber& caliber, bool inches, int16_t twipsPerUnit);

// The radius of a typed diameter v > 0: millimetres above 1, inches up to 1 (exactly 1 is
// an inch). Nothing when it would not fit in 16 bits.
std::optional<int16_t> specifiedRadius(double v, bool inches, int16_t twipsPerUnit);

// What a typed diameter gives.
struct SpecifiedCaliber {
    enum class Outcome {
        Radius,   // radius holds the circle's radius
        NoNumber, // empty, not a number, or not above 0
        TooLarge, // its circle would not fit in 16 bits at this scale
    };
    Outcome outcome = Outcome::NoNumber;
    int16_t radius = 0;
};

// Reads a typed diameter (the leading number as parseTypedNumber reads it: "7.62x39" is
// 7.62, "1e400" too large rather than 1) and gives its radius at the current scale.
SpecifiedCaliber readSpecifiedCaliber(std::string_view text, bool inches, int16_t twipsPerUnit);

} // namespace quillrow
