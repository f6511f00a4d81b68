#pragma once

#include <string>

#include "app/UserInterface.h"

namespace quillrow {

inline constexpr const char* kResultsSaveTitle = "Save Drop Table As...";

// The Save, Save As, Append and Append To commands of the results window. The file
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
