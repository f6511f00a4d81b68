#pragma once

#include <functional>

class QButtonGroup;

namespace quillrow {

// Calls choose with an option's id whenever the person selects an option of the group:
// a click or a key that selects it, and also a click on the option already selected,
// which toggles nothing. Selections made by code while the group's signals are blocked
// report nothing.
void onOptionChosen(QButtonGroup& group, const std::function<void(int id)>& choose);

} // namespace quillrow
