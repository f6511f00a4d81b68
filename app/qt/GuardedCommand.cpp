#include "app/qt/GuardedCommand.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

namespace quillrow {

void runGuarded(UserInterface& ui, const std::function<void()>& command)
{
    std::optional<std::string> failure;
    try {
        command();
    } catch (const std::bad_alloc&) {
        failure = "not enough memory";
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "an unknown error";
    }
    if (!failure) {
        return;
    }
    try {
        ui.messageBox(std::string(kAppTitle) + " could not finish the command: " + *failure, "",
                      MessageIcon::Exclamation);
    } catch (...) {
        // Even the message failed (no memory left for it): there is nobody else to tell.
    }
}

} // namespace quillrow
