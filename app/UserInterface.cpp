#include "app/UserInterface.h"

#include <filesystem>
#include <system_error>

namespace quillrow {

bool confirmReplace(UserInterface& ui, const std::string& target, const std::string& title)
{
    std::error_code ignored;
    switch (std::filesystem::symlink_status(target, ignored).type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::symlink:
        return ui.askYesNo(target + " already exists. Do you want to replace it?", title);
    default:
        // Nothing there, or what no save replaces (a folder, a FIFO, a device): the
        // write says why, and a question first would only delay that.
        return true;
    }
}

} // namespace quillrow
