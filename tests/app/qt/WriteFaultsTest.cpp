// Every write the program makes, against the faults a real system gives: a folder that
// this user may not write to, a folder where the file should be, and a write that stops
// half way (as on a full disk). Each must name the file and the reason, leave what was
// there as it was, leave no temporary file behind, and work once the fault is gone.

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ResultsFileCommands.h"
#include "app/qt/ExtendedStatisticsWindow.h"
#include "app/qt/MainWindow.h"
#include "app/qt/PrintDialog.h"
#include "files/GroupFile.h"
#include "files/SettingsFile.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace quillrow {
namespace {

using testkit::FileSizeLimit;
using testkit::ScriptedUi;
using testkit::TempDir;
namespace fs = std::filesystem;

constexpr const char* kOldBytes = "old bytes that must survive\r\n";
constexpr const char* kReportText = "Number of Shots: 12\r\nGroup Size: 1.234\r\n";

void trigger(QObject& window, const char* name)
{
    auto* item = window.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
}

// A group of twelve shots, larger than any file-size limit below.
std::string twelveShots()
{
    std::string text = "Twelve shots\r\n";
    for (int i = 0; i < 12; ++i) {
        text.append(std::to_string(i % 4)).append(".25, ").append(std::to_string(i / 4)).append(".5\r\n");
    }
    return text;
}

// The main window with a group opened, and the results window's file commands, in
// folders of their own: the group comes from src/, every write goes to out/.
struct Session {
    TempDir dir;
    std::string out = dir.file("out");
    ProgramState state;
    ScriptedUi ui;
    std::unique_ptr<MainWindow> window;
    ResultsFileCommands results{ui};
    QPrinter printer{QPrinter::HighResolution};

    Session()
    {
        fs::create_directory(dir.file("src"));
        fs::create_directory(out);
        const std::string group = dir.write("src/group.qrw", twelveShots());
        window = std::make_unique<MainWindow>(state, &ui);
        ui.answer(group);
        trigger(*window, "mnuOpen");
        printer.setOutputFormat(QPrinter::PdfFormat);
        ui.messages.clear();
    }
    std::string file(const std::string& name) const { return out + "/" + name; }
};

struct Write {
    const char* name;
    const char* file;   // in out/
    bool appends;       // adds to the file rather than replacing it
    const char* starts; // how the written file starts
    // Makes the file the write goes to known to the program, as a first write does.
    std::function<void(Session&, const std::string&)> prepare;
    std::function<void(Session&, const std::string&)> run;
};

void nothingToPrepare(Session&, const std::string&) {}

// The settings as the program writes them at close.
void writeSettings(Session& s, const std::string& path)
{
    SettingsValues values;
    values.magicNumber = s.state.gMagicNumber;
    if (Outcome<> written = writeSettingsFile(path, values, "/home/nobody"); !written) {
        s.ui.messageBox(written.message(), "", MessageIcon::Exclamation);
    }
}

const std::vector<Write>& writes()
{
    static const std::vector<Write> table = {
        {"group file Save", "group.qrw", false, "From ",
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             trigger(*s.window, "mnuSaveAs");
         },
         [](Session& s, const std::string&) { trigger(*s.window, "mnuSave"); }},
        {"group file Save As", "group.qrw", false, "From ", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             trigger(*s.window, "mnuSaveAs");
         }},
        {"automatic save at Done", "scan.qrw", false, "From ",
         [](Session& s, const std::string&) {
             s.state.gFileName = s.file("scan.bmp");
             s.state.gAutoSave = true;
         },
         [](Session& s, const std::string&) {
             s.ui.yesNoAnswers = {true}; // the file there is not this scan's group: replace it
             s.window->commands().scanner().done();
         }},
        {"Shot Scanner Save As", "scanned.qrw", false, "From ", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             s.ui.yesNoAnswers = {true}; // replace the file there
             s.window->commands().scanner().saveAs();
         }},
        {"writeSettingsFile", "qrset.reg", false, "900", nothingToPrepare, writeSettings},
        {"settings at the main window's close", "qrset.reg", false, "900", nothingToPrepare,
         [](Session& s, const std::string& target) {
             MainWindow closing(s.state, &s.ui, target);
             closing.show();
             closing.close();
         }},
        {"Extended Statistics distance at the window's close", "Quillrow.conf", false, "[ExtendedStatistics]",
         nothingToPrepare,
         [](Session& s, const std::string& target) {
             DistanceKeeper kept(target, {}, s.ui);
             ExtendedStatisticsWindow window(s.state, kept);
             window.show();
             window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("100"));
             window.close();
         }},
        {"results Save", "report.txt", false, "\"Number",
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             s.results.saveAs("first");
         },
         [](Session& s, const std::string&) { s.results.save(kReportText); }},
        {"results Save As", "report.txt", false, "\"Number", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             s.ui.yesNoAnswers = {true}; // replace the file there
             s.results.saveAs(kReportText);
         }},
        {"results Append", "report.txt", true, "\"Number",
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             s.results.saveAs("first");
         },
         [](Session& s, const std::string&) { s.results.append(kReportText); }},
        {"results Append To", "report.txt", true, "\"Number", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             s.results.appendTo(kReportText);
         }},
        {"Save .bmp", "picture.bmp", false, "BM", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             trigger(*s.window, "mnuSavebmp");
         }},
        {"Save .bmp As", "picture.bmp", false, "BM", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.ui.answer(target);
             trigger(*s.window, "mnuSavebmpAs");
         }},
        {"Print Target to a PDF file", "target.pdf", false, "%PDF", nothingToPrepare,
         [](Session& s, const std::string& target) {
             s.printer.setOutputFileName(QString::fromStdString(target));
             s.ui.printerPage = startPageOn(s.printer);
             s.ui.defaultPrinter = true;
             trigger(*s.window, "mnuPrint");
         }},
    };
    return table;
}

// A fault on out/ or on the file: applied once the old file is in place, lifted after
// the failed write. What the failed write must say after the file's name.
struct Fault {
    const char* name;
    const char* reason;
    std::function<void(Session&, const Write&, const std::string&)> apply;
    std::function<void(Session&, const std::string&)> lift;
    bool limitsFileSize = false; // the write runs under a file-size limit
};

// Appending to a file that exists in a read-only folder is allowed; the folder refuses
// only a new file, so an appending write meets that folder without its file.
void lockFolder(Session& s, const Write& write, const std::string& target)
{
    if (write.appends) {
        fs::remove(target);
    }
    ASSERT_EQ(::chmod(s.out.c_str(), 0555), 0);
}

void putFolderInTheWay(Session&, const Write&, const std::string& target)
{
    fs::remove(target);
    fs::create_directory(target);
    std::ofstream(target + "/inside.txt") << kOldBytes;
}

const std::vector<Fault>& faults()
{
    static const std::vector<Fault> table = {
        {"a folder without write permission", "Permission denied", lockFolder,
         [](Session& s, const std::string&) { ASSERT_EQ(::chmod(s.out.c_str(), 0755), 0); }},
        {"a folder where the file should be", "Is a directory", putFolderInTheWay,
         [](Session&, const std::string& target) { fs::remove_all(target); }},
        {"a write that stops half way", "File too large", [](Session&, const Write&, const std::string&) {},
         [](Session&, const std::string&) {}, true},
    };
    return table;
}

void runUnder(const Fault& fault, const std::function<void()>& write)
{
    if (fault.limitsFileSize) {
        const FileSizeLimit limit(16);
        ASSERT_TRUE(limit.inForce()) << "cannot limit the size of files here";
        write();
    } else {
        write();
    }
}

// One write against one fault, start to end.
void checkWriteUnderFault(const Write& write, const Fault& fault)
{
    SCOPED_TRACE(std::string(write.name) + ", " + fault.name);
    Session s;
    const std::string target = s.file(write.file);
    write.prepare(s, target);
    // The file as it was before (a remembered name was written by the program itself).
    {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << kOldBytes;
    }
    const std::string before = TempDir::listingOf(s.out);
    s.ui.messages.clear();

    fault.apply(s, write, target);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    const bool folderInTheWay = fs::is_directory(target);
    const bool existed = fs::exists(target);
    const std::string during = TempDir::listingOf(s.out);
    runUnder(fault, [&] { write.run(s, target); });

    // One message that names the file and says why.
    const std::string verb = write.appends ? "Cannot append to " : "Cannot save ";
    ASSERT_EQ(s.ui.messages.size(), 1u) << (s.ui.messages.empty() ? "no message" : s.ui.messages[0].text);
    EXPECT_EQ(s.ui.messages[0].text, verb + target + ": " + fault.reason);
    EXPECT_EQ(s.ui.messages[0].icon, MessageIcon::Exclamation);
    // What was there is there as it was, and nothing else was left.
    if (folderInTheWay) {
        EXPECT_EQ(TempDir::read(target + "/inside.txt"), kOldBytes);
        EXPECT_EQ(TempDir::listingOf(target), "inside.txt");
    } else if (existed) {
        EXPECT_EQ(TempDir::read(target), kOldBytes);
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_EQ(TempDir::listingOf(s.out), during);

    // Once the fault is gone, the same command on the same state writes the file.
    fault.lift(s, target);
    s.ui.messages.clear();
    write.run(s, target);
    EXPECT_EQ(s.ui.messages.size(), 0u) << s.ui.messages[0].text;
    const std::string written = TempDir::read(target);
    const std::string kept = write.appends && existed && !folderInTheWay ? kOldBytes : "";
    EXPECT_EQ(written.substr(0, kept.size()), kept);
    EXPECT_EQ(written.substr(kept.size(), std::string(write.starts).size()), write.starts) << written;
    EXPECT_EQ(TempDir::listingOf(s.out), before);
}

TEST(WriteFaults, EveryWriteSurvivesAFolderWithoutWritePermission)
{
    // As a user whom the system refuses: root would write anywhere.
    testkit::runAsUnprivilegedUser([] {
        for (const Write& write : writes()) {
            checkWriteUnderFault(write, faults()[0]);
        }
    });
}

TEST(WriteFaults, EveryWriteSurvivesAFolderWhereTheFileShouldBe)
{
    for (const Write& write : writes()) {
        checkWriteUnderFault(write, faults()[1]);
    }
}

TEST(WriteFaults, EveryWriteSurvivesAWriteThatStopsHalfWay)
{
    for (const Write& write : writes()) {
        checkWriteUnderFault(write, faults()[2]);
    }
}

} // namespace
} // namespace quillrow
