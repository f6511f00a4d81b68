/*
 * Reports an option chosen in a button group, both when a button newly becomes checked and when
 * the person clicks the option that was already checked.
 */
#include "app/qt/OptionGroup.h"

#include <memory>
#include <utility>

#include <QAbstractButton>
#include <QButtonGroup>

namespace quillrow {

void onOptionChosen(QButtonGroup& group, const std::function<void(int id)>& choose)
{
    // Whether the option being pressed was selected before the press.
    auto wasSelected = std::make_shared<bool>(false);
    QObject::connect(&group, &QButtonGroup::idPressed, &group,
                     [&group, wasSelected](int id) { *wasSelected = group.button(id)->isChecked(); });
    QObject::connect(&group, &QButtonGroup::idToggled, &group, [choose](int id, bool checked) {
        if (checked) {
            choose(id);
        }
    });
    QObject::connect(&group, &QButtonGroup::idClicked, &group, [choose, wasSelected](int id) {
        // A click on the option that was already checked toggles nothing, so only this path
        // reports it; the exchange also clears the flag for the next press.
        if (std::exchange(*wasSelected, false)) {
            choose(id);
        }
    });
}

} // namespace quillrow
