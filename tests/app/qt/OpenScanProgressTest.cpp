// Opening a scan that takes long to read, in the real window: the program's own loading,
// which reads the scan on a thread of its own and, after a second, shows a progress dialog
// whose Cancel stops the reading and leaves the group held before as it was.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/QtUserInterface.h"
#include "scanner/ScanImageCheck.h"
#include "support/MadeImages.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::TempDir;

// The program's own user interface, loading included; only the file dialog, the message
// boxes and the Shot Scanner's visit, which would wait for a person, are scripted.
class LoadingUi : public QtUserInterface {
public:
    explicit LoadingUi(ProgramState& state) : QtUserInterface(state, nullptr) {}

    void messageBox(const std::string& text, const std::string&, MessageIcon) override { messages.push_back(text); }
    std::optional<std::string> openFileDialog(const FileDialogRequest&) override
    {
        if (answers.empty()) {
            return std::nullopt;
        }
        std::string name = answers.front();
        answers.pop_front();
        return name;
    }
    void visitScanner(ScannerCommands&) override { ++visits; }

    std::deque<std::string> answers;
    std::vector<std::string> messages;
    int visits = 0;
};

TEST(OpenScanProgress, CancelStopsALongLoadAndKeepsTheGroupHeld)
{
    TempDir dir;
    const std::string group = dir.write("held.qrw", "Held group\r\n1, 1\r\n2, 2\r\n-1, 0.5\r\n");
    // Thousands of passes over four million pixels: far longer to decode than to cancel.
    const std::string slow = dir.write("slow.jpg", testkit::slowProgressiveJpeg(5000, 5000, kMaxJpegScans));
    ProgramState state;
    LoadingUi ui(state);
    MainWindow window(state, &ui);
    window.show();
    QAction* open = window.findChild<QAction*>(QStringLiteral("mnuOpen"));
    ui.answers.push_back(group);
    open->trigger();
    ASSERT_EQ(state.gShotCount, 3);
    const QString label = window.findChild<QLabel*>(QStringLiteral("lblFile"))->text();

    // Cancel as soon as the progress dialog is up.
    QString shown;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress == nullptr || !progress->isVisible()) {
            return;
        }
        shown = progress->labelText();
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    person.start(20);
    ui.answers.push_back(slow);
    open->trigger();
    person.stop();

    EXPECT_EQ(shown, QStringLiteral("Opening slow.jpg..."));
    EXPECT_EQ(ui.visits, 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(state.gShotCount, 3);
    EXPECT_DOUBLE_EQ(state.gShotX[2], -1);
    EXPECT_EQ(state.gFileName, group);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblFile"))->text(), label);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
}

} // namespace
} // namespace quillrow
