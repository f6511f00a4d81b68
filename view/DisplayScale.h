#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ShotGroupState.h"

namespace quillrow {

// The five display scales, smallest first: how long one measurement unit is on screen.
enum class ScaleOption { Quarter, Half, LifeSize, Double, Quadruple };

inline constexpr std::array<ScaleOption, 5> kScaleOptions = {ScaleOption::Quarter, ScaleOption::Half,
                                                             ScaleOption::LifeSize, ScaleOption::Double,
                                                             ScaleOption::Quadruple};

// What the radius is rescaled by: 360 to 5760 display units per inch, or 141.732 times
// 1 to 16 per centimetre.
double scaleMultiplier(ScaleOption option, bool inches);
// What gTwipsPerUnit becomes: the multiplier, rounded in centimetres (142 to 2268).
int16_t scaleTwipsPerUnit(ScaleOption option, bool inches);
// The option's caption: 1/4" = 1" in inches, "1/4cm = 1cm" in centimetres.
std::string scaleCaption(ScaleOption option, bool inches);
// The option whose scale is in force, if any.
std::optional<ScaleOption> scaleOptionFor(int16_t twipsPerUnit, bool inches);
// The option named on a command line: "1/4", "1/2", "1", "2" or "4".
std::optional<ScaleOption> scaleOptionNamed(const std::string& name);

// A radius in display units as a 16-bit value: rounded with ties to even, or nothing
// when it does not fit (negative, above 32767, not a number).
std::optional<int16_t> radiusFrom(double displayUnits);

// Makes the option the scale in force in the current unit of g: the radius is rescaled
// from its stored value (rounding carries over), and gTwipsPerUnit takes the option's
// value. False, with nothing changed, when the rescaled radius would not fit.
bool applyScale(ProgramState& g, ScaleOption option);

} // namespace quillrow
