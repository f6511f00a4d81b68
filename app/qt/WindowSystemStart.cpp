#include "app/qt/WindowSystemStart.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace quillrow {

namespace {

struct HeldNote {
    QtMsgType type;
    std::string category;
    QString message;
};

// The one start under way; Qt's message handler is a plain function.
std::vector<HeldNote> heldNotes;
const WindowSystemChoice* startingOn = nullptr;

void holdNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string category = context.category != nullptr ? context.category : "default";
    if (type != QtFatalMsg) {
        heldNotes.push_back({type, category, message});
        return;
    }
    // Qt gives up: no window system could be started.
    std::vector<std::string> notes;
    for (const HeldNote& note : heldNotes) {
        // As Qt writes them, with the category in front unless it is the default one.
        const bool named = note.category != "default";
        notes.push_back((named ? note.category + ": " : std::string()) + note.message.toStdString());
    }
    std::cout.flush();
    std::cerr << windowSystemFailure(*startingOn, notes) << std::flush;
    // Nothing else has started yet: nothing to save or close.
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> startWindowSystem(int& argc, char* argv[], const WindowSystemChoice& choice)
{
    startingOn = &choice;
    const QtMessageHandler previous = qInstallMessageHandler(holdNote);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    startingOn = nullptr;
    for (const HeldNote& note : heldNotes) {
        const QMessageLogContext context(nullptr, 0, nullptr, note.category.c_str());
        qt_message_output(note.type, context, note.message);
    }
    heldNotes.clear();
    return app;
}

} // namespace quillrow
