// Other ways to open a file than the open dialog: a file named when the program starts, a
// file dropped on the window; and the keys of the main window's commands.

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "app/qt/SetScaleDialog.h"
#include "app/qt/TargetSurface.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

const std::string kThree = std::string(QUILLROW_TEST_DATA) + "/three.qrw";

// One main window with its own state and scripted answers.
struct Session {
    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};

    QAction* item(const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); }
    QString label() { return window.findChild<QLabel*>(QStringLiteral("lblFile"))->text(); }
};

// Runs what the window has queued for the event loop (a drop opens once it has ended).
void runQueued()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A file named on the command line opens exactly as the same name chosen in the open
// dialog: the same messages, label, state and picture, good file or bad.
TEST(OpenGivenFile, OpensAsTheOpenDialogsChoiceWould)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.qrw");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.qrw"));
    const struct {
        const char* name;
        std::string path;
        bool opens;
    } cases[] = {
        {"a group file", kThree, true},
        {"a name with spaces and markup", dir.write("<b>a b<i>.qrw", "X\r\n1, 2\r\n"), true},
        {"a missing file", dir.file("missing.qrw"), false},
        {"a folder", dir.file("folder.qrw"), false},
        {"a FIFO", fifo, false},
        {"a device", "/dev/zero", false},
        {"no line end", dir.write("endless.qrw", std::string(100000, 'x')), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session chosen;
        chosen.ui.answer(c.path);
        chosen.item("mnuOpen")->trigger();

        Session given;
        given.window.openFile(c.path);

        EXPECT_TRUE(given.ui.openRequests.empty()) << "no dialog";
        EXPECT_EQ(given.ui.messageTexts(), chosen.ui.messageTexts());
        EXPECT_EQ(given.label(), chosen.label());
        EXPECT_EQ(given.state.gShotCount, chosen.state.gShotCount);
        EXPECT_EQ(given.state.gFileName, chosen.state.gFileName);
        EXPECT_EQ(given.state.gLastDir, chosen.state.gLastDir);
        EXPECT_EQ(given.window.commands().window().mOpenFailed, !c.opens);
        EXPECT_EQ(given.item("mnuSave")->isEnabled(), c.opens);
        EXPECT_EQ(given.window.targetSurface().canvas().image(),
                  chosen.window.targetSurface().canvas().image());
        if (c.opens) {
            EXPECT_EQ(given.label(), QFile::decodeName(QByteArray::fromStdString(
                                         std::filesystem::path(c.path).filename().string())));
            EXPECT_EQ(given.state.gLastDir, std::filesystem::path(c.path).parent_path().string());
            EXPECT_GT(given.state.gShotCount, 0);
        } else {
            EXPECT_FALSE(given.ui.messages.empty()) << "a refused file is named in a message";
        }

        // Go then follows as usual, offering the file just opened.
        given.ui.answer(c.path);
        given.window.findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();
        ASSERT_EQ(given.ui.openRequests.size(), 1u);
        EXPECT_EQ(given.ui.openRequests[0].proposedName, c.path);
    }
}

QMimeData* urlData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Drags and drops as the window system delivers them; true when the window took the drag.
bool dragAndDrop(MainWindow& window, QMimeData* data)
{
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    runQueued();
    delete data;
    return enter.isAccepted();
}

TEST(DropOnWindow, OneLocalFileOpensAsOpenWould)
{
    TempDir dir;
    const std::string odd = dir.write(std::string("\xc3\xa9 <b> #%.qrw"), "X\r\n1, 2\r\n3, 4\r\n");
    for (const std::string& path : {kThree, odd}) {
        Session s;
        // As a file manager sends it: a URI list, each byte of the name escaped as needed.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"),
                      "file://" + QUrl::toPercentEncoding(QByteArray::fromStdString(path), "/") + "\r\n");
        EXPECT_TRUE(dragAndDrop(s.window, data));
        EXPECT_EQ(s.state.gFileName, path) << "the name's bytes as they are";
        EXPECT_GT(s.state.gShotCount, 0);
        EXPECT_TRUE(s.ui.messages.empty());
        EXPECT_TRUE(s.ui.openRequests.empty());
    }

    // A dropped file that cannot be read says so, as Open does.
    Session s;
    EXPECT_TRUE(
        dragAndDrop(s.window, urlData({QUrl::fromLocalFile(QString::fromStdString(dir.file("gone.qrw")))})));
    EXPECT_EQ(s.ui.messageTexts(), std::vector<std::string>{"Cannot open " + dir.file("gone.qrw") +
                                                            ": No such file or directory"});
}

// Several files, addresses of the web or of another machine and plain text are refused
// as they are dragged in, without a word, and a drop of them does nothing.
TEST(DropOnWindow, AnythingButOneLocalFileIsRefusedQuietly)
{
    const QUrl three = QUrl::fromLocalFile(QString::fromStdString(kThree));
    const std::vector<std::function<QMimeData*()>> drags = {
        [&] {
            return urlData({three, three});
        },
        [] { return urlData({QUrl(QStringLiteral("https://example.org/a.qrw"))}); },
        [] { return urlData({QUrl(QStringLiteral("file://server/share/a.qrw"))}); },
        [] { return urlData({}); },
        [] {
            auto* data = new QMimeData;
            data->setText(QString::fromStdString(kThree));
            return data;
        },
    };
    for (size_t i = 0; i < drags.size(); ++i) {
        Session s;
        EXPECT_FALSE(dragAndDrop(s.window, drags[i]())) << i;
        EXPECT_EQ(s.state.gShotCount, 0) << i;
        EXPECT_TRUE(s.ui.messages.empty()) << i;
        EXPECT_EQ(s.label(), QString()) << i;
    }
}

TEST(MainWindowKeys, StandardKeysShowBesideUnchangedCaptions)
{
    Session s;
    const struct {
        const char* name;
        const char* caption;
        QKeySequence key;
    } items[] = {
        {"mnuOpen", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuSave", "Save .qrw", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuPrint", "Print Target", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuExit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& item : items) {
        QAction* action = s.item(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(action->shortcut(), item.key) << item.name;
    }
}

// Keys reach the main window's commands while it is the active window, and Return runs Go;
// while a dialog is active, Return is the dialog's.
TEST(MainWindowKeys, ReturnRunsGoOnlyInTheMainWindow)
{
    Session s;
    s.window.show();
    s.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));

    QTest::keyClick(&s.window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(s.ui.openRequests.size(), 1u) << "Ctrl+O shows the open dialog";
    EXPECT_EQ(s.ui.messageTexts(), std::vector<std::string>{"No File To Open!"}) << "cancelled";

    s.ui.answer(kThree);
    QTest::keyClick(&s.window, Qt::Key_Return);
    ASSERT_EQ(s.ui.openRequests.size(), 2u) << "Return runs Go, which opens first";
    EXPECT_EQ(s.state.gShotCount, 3);
    ASSERT_TRUE(s.ui.results);
    EXPECT_NE(s.ui.results->text().find("Number of Shots: 3"), std::string::npos) << "and analyses";

    s.ui.answer(kThree);
    QTest::keyClick(s.window.findChild<QPushButton*>(QStringLiteral("cmdGo")), Qt::Key_Enter);
    EXPECT_EQ(s.ui.openRequests.size(), 3u) << "Enter too, wherever the focus is in the window";

    s.item("mnuScale")->trigger();
    SetScaleDialog* dialog = s.window.scaleDialog();
    ASSERT_NE(dialog, nullptr);
    // The offscreen platform leaves the main window active: made so as a window manager would.
    QApplication::setActiveWindow(dialog);
    ASSERT_EQ(QApplication::activeWindow(), dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(s.ui.openRequests.size(), 3u) << "no Go while the dialog is active";
}

} // namespace
} // namespace quillrow
