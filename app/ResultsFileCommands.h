#pragma once

#include <string>

#include "app/UserInterface.h"

namespace quillrow {

inline constexpr const char* kResultsSaveTitle = "Save Drop Table As...";

// The Print, Save, Save As, Append and Append To commands of the results window. The file
// name that the user picked is remembered for as long as the object (the window) lives,
// so Save and Append write to the same file again without asking.
class ResultsFileCommands {
public:
    explicit ResultsFileCommands(UserInterface& ui) : ui_(ui) {}

    // Each writes text as one quoted block: '"', text unchanged, '"', CR LF.
    // Save and Append ask for a name only when none is remembered; Save As and
    // Append To always ask. Save and Save As overwrite; Append and Append To add.
    void save(const std::string& text);
    void saveAs(const std::string& text);
    void append(const std::string& text);
    void appendTo(const std::string& text);

    // Print: asks for a printer each time (the choice is remembered for the target's pages
    // too), then prints report in 10 point Courier from the printable area's corner, so
    // that no text falls under the printer's margin, lowered by textHeight: the height in
    // the window's pixels that the report's lines take, used as that many display units on
    // paper. A page that would replace openFile is refused with a message.
    void print(const std::string& report, double textHeight, const std::string& openFile);

    // The name as the user gave it, without the ".txt" that writing may add.
    const std::string& rememberedName() const { return name_; }

    // The file written for a remembered name: the name itself when it ends in ".txt"
    // (case-sensitive), else the name with ".txt" added.
    static std::string targetPath(const std::string& name);

private:
    enum class Ask { WhenNoName, Always };
    enum class Mode { Overwrite, Append };

    void write(const std::string& text, Ask ask, Mode mode);

    UserInterface& ui_;
    std::string name_;
};

} // namespace quillrow
