#include "app/ResultsFileCommands.h"

#include "files/AtomicFile.h"

namespace quillrow {

namespace {

const std::string kTextExtension = ".txt";

} // namespace

std::string ResultsFileCommands::targetPath(const std::string& name)
{
    const bool hasExtension =
        name.size() >= kTextExtension.size() &&
        name.compare(name.size() - kTextExtension.size(), kTextExtension.size(), kTextExtension) == 0;
    return hasExtension ? name : name + kTextExtension;
}

void ResultsFileCommands::save(const std::string& text)
{
    write(text, Ask::WhenNoName, Mode::Overwrite);
}

void ResultsFileCommands::saveAs(const std::string& text)
{
    write(text, Ask::Always, Mode::Overwrite);
}

void ResultsFileCommands::append(const std::string& text)
{
    write(text, Ask::WhenNoName, Mode::Append);
}

void ResultsFileCommands::appendTo(const std::string& text)
{
    write(text, Ask::Always, Mode::Append);
}

void ResultsFileCommands::write(const std::string& text, Ask ask, Mode mode)
{
    if (ask == Ask::Always || name_.empty()) {
        FileDialogRequest request;
        request.title = kResultsSaveTitle;
        request.filters = {{"", "*.txt"}};
        request.filterIndex = 1;
        request.proposedName = name_;
        const std::optional<std::string> picked = ui_.saveFileDialog(request);
        if (!picked || picked->empty()) {
            return;
        }
        name_ = *picked;
    }

    const std::string path = targetPath(name_);
    const std::string data = "\"" + text + "\"\r\n";
    std::string error;
    const bool written =
        mode == Mode::Overwrite ? replaceFile(path, data, error) : appendToFile(path, data, error);
    if (!written) {
        ui_.messageBox(error, "", MessageIcon::Exclamation);
    }
}

} // namespace quillrow
