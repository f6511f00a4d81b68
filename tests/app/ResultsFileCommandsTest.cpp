/*
 * Exercises the results-file commands and printing through a scripted UI that answers file dialogs
 * and yes/no questions and records every request, question and message. Save and Append reuse a
 * remembered name once there is one, while Save As and Append To open the dialog every time. Each
 * command writes the report wrapped in double quotes and closed by CRLF. The file written is the
 * typed name with a lower-case ".txt" added when it is missing. The commands themselves ask before
 * replacing an existing file, a failed write only shows a message, and printing draws the report
 * below the printer's printable corner and stops at each refusal.
 */
#include "app/ResultsFileCommands.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/Printing.h"
#include "support/RecordingPage.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

namespace fs = std::filesystem;
using testkit::PageRecord;
using testkit::RecordingPage;
using testkit::ScriptedUi;
using testkit::TempDir;

// Each test gets a fresh temporary directory and scripted UI. commands_ is declared after ui_
// because it is built from it.
class ResultsFileCommandsTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.file(name); }
    static std::string read(const std::string& file) { return TempDir::read(file); }
    void write(const std::string& name, const std::string& data) const { dir_.write(name, data); }

    TempDir dir_;
    ScriptedUi ui_;
    ResultsFileCommands commands_{ui_};
};

using Command = void (ResultsFileCommands::*)(const std::string&);

// One row per command for the loops below: whether it opens the dialog once a name is remembered,
// whether it keeps old contents, and how many replace questions are expected.
struct CommandCase {
    const char* name;
    Command command;
    bool asksWhenNamed;
    bool appends;
    size_t replaceQuestions; // over the two runs below, an existing file each time
};

// Save asks once. Its first run has no name and opens the dialog onto an existing file, and its
// second writes to the remembered name unasked. Save As asks on both runs, and the Append commands
// never ask.
const CommandCase kCommands[] = {
    {"Save", &ResultsFileCommands::save, false, false, 1},
    {"Save As", &ResultsFileCommands::saveAs, true, false, 2},
    {"Append", &ResultsFileCommands::append, false, true, 0},
    {"Append To", &ResultsFileCommands::appendTo, true, true, 0},
};

// Each row uses a fresh UI and fresh commands, so no name carries over from the previous command.
// out.txt is reset to OLD before each row.
TEST_F(ResultsFileCommandsTest, EachCommandAsksWhenItShouldAndOverwritesOrAppends)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ResultsFileCommands commands(ui);
        const std::string target = path("out.txt");
        write("out.txt", "OLD\r\n");
        // Two Yes answers cover the most any command asks here, which is Save As's two replace
        // questions.
        ui.yesNoAnswers = {true, true};

        // No name yet: every command asks.
        ui.answer(target);
        (commands.*c.command)("A\r\n");
        ASSERT_EQ(ui.saveRequests.size(), 1u);
        EXPECT_EQ(ui.saveRequests[0].title, "Save Drop Table As...");
        ASSERT_EQ(ui.saveRequests[0].filters.size(), 1u);
        EXPECT_EQ(ui.saveRequests[0].filters[0].description, "");
        EXPECT_EQ(ui.saveRequests[0].filters[0].pattern, "*.txt");
        // The report goes between double quotes and is ended by CRLF, so A\r\n becomes
        // "A\r\n"\r\n. Appending keeps OLD ahead of it.
        EXPECT_EQ(read(target), std::string(c.appends ? "OLD\r\n" : "") + "\"A\r\n\"\r\n");

        // A name is remembered: only Save As and Append To ask, offering that name.
        ui.answer(target);
        (commands.*c.command)("B\r\n");
        ASSERT_EQ(ui.saveRequests.size(), c.asksWhenNamed ? 2u : 1u);
        if (c.asksWhenNamed) {
            EXPECT_EQ(ui.saveRequests[1].proposedName, target);
        }
        // Overwriting leaves only the B block, while appending leaves OLD followed by both blocks.
        EXPECT_EQ(read(target), c.appends ? "OLD\r\n\"A\r\n\"\r\n\"B\r\n\"\r\n" : "\"B\r\n\"\r\n");
        EXPECT_EQ(ui.questions.size(), c.replaceQuestions);
        EXPECT_TRUE(ui.messages.empty());
        fs::remove(target);
    }
}

// The suffix check is exact and case-sensitive. REPORT.TXT and report.Txt gain another .txt,
// report.txt.bak does not end in .txt, and a bare txt gains one. .txt stays as it is, and a
// Windows-style path is only suffixed.
TEST_F(ResultsFileCommandsTest, TxtIsAddedUnlessTheNameEndsInLowerCaseTxt)
{
    const struct {
        const char* name;
        const char* target;
    } cases[] = {
        {"report", "report.txt"},
        {"report.txt", "report.txt"},
        {"REPORT.TXT", "REPORT.TXT.txt"},
        {"report.Txt", "report.Txt.txt"},
        {"report.txt.bak", "report.txt.bak.txt"},
        {"txt", "txt.txt"},
        {".txt", ".txt"},
        {"C:\\t\\a", "C:\\t\\a.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultsFileCommands::targetPath(c.name), c.target) << c.name;
    }
}

// The file written is the name typed with ".txt" added: Save and Save As ask about that
// file, never about the name as typed, and the dialog is told not to ask about the name as
// typed. Append and Append To replace nothing and ask nothing. Answered No, nothing is
// written and the name is not remembered, so a later Save cannot write there unasked.
TEST_F(ResultsFileCommandsTest, ReplacingAsksAboutTheFileWrittenAndAppendingNeverAsks)
{
    const struct {
        const char* what;
        Command command;
        const char* typed;
        std::vector<const char*> present; // files there before, each holding "OLD"
        bool asks;                        // about results.txt
        const char* written;              // results.txt as written (answered Yes when asked)
    } cases[] = {
        {"Save As, typed without .txt",
         &ResultsFileCommands::saveAs,
         "results",
         {"results.txt"},
         true,
         "\"new\r\n\"\r\n"},
        {"Save As, typed with .txt",
         &ResultsFileCommands::saveAs,
         "results.txt",
         {"results.txt"},
         true,
         "\"new\r\n\"\r\n"},
        {"Save with no name yet",
         &ResultsFileCommands::save,
         "results",
         {"results.txt"},
         true,
         "\"new\r\n\"\r\n"},
        {"Save As, only the name as typed there",
         &ResultsFileCommands::saveAs,
         "results",
         {"results"},
         false,
         "\"new\r\n\"\r\n"},
        {"Save As, nothing there", &ResultsFileCommands::saveAs, "results", {}, false, "\"new\r\n\"\r\n"},
        {"Append To, typed without .txt",
         &ResultsFileCommands::appendTo,
         "results",
         {"results.txt", "results"},
         false,
         "OLD\"new\r\n\"\r\n"},
        {"Append To, typed with .txt",
         &ResultsFileCommands::appendTo,
         "results.txt",
         {"results.txt"},
         false,
         "OLD\"new\r\n\"\r\n"},
        {"Append with no name yet",
         &ResultsFileCommands::append,
         "results",
         {"results.txt"},
         false,
         "OLD\"new\r\n\"\r\n"},
    };
    // Each case gets its own directory seeded with OLD files. The listing is taken first so a No
    // can be shown to leave the directory untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const char* name : c.present) {
            dir.write(name, "OLD");
        }
        const std::string target = dir.file("results.txt");
        const std::string before = dir.listing();
        // No is tried first, then Yes, each on fresh commands with the typed name queued for the
        // dialog. A case that never asks stops after the first pass, since its answer is never
        // read.
        for (const bool yes : {false, true}) {
            ScriptedUi ui;
            ResultsFileCommands commands(ui);
            ui.answer(dir.file(c.typed));
            ui.yesNoAnswers = {yes};
            (commands.*c.command)("new\r\n");

            ASSERT_EQ(ui.saveRequests.size(), 1u);
            EXPECT_FALSE(ui.saveRequests[0].dialogConfirmsReplace);
            EXPECT_TRUE(ui.messages.empty());
            if (!c.asks) {
                EXPECT_TRUE(ui.questions.empty()) << ui.questions.front().text;
                EXPECT_EQ(TempDir::read(target), c.written);
                // Nothing else was written: the name as typed is only a name.
                EXPECT_EQ(dir.listing(), std::find(c.present.begin(), c.present.end(),
                                                   std::string_view("results")) != c.present.end()
                                             ? "results results.txt"
                                             : "results.txt");
                if (fs::exists(dir.file("results"))) {
                    EXPECT_EQ(TempDir::read(dir.file("results")), "OLD");
                }
                break;
            }
            ASSERT_EQ(ui.questions.size(), 1u);
            // The question names the target with .txt added and carries the save dialog's title.
            EXPECT_EQ(ui.questions[0].text, target + " already exists. Do you want to replace it?");
            EXPECT_EQ(ui.questions[0].title, "Save Drop Table As...");
            if (yes) {
                EXPECT_EQ(TempDir::read(target), c.written);
                // The remembered name is the one typed, without the .txt that was added.
                EXPECT_EQ(commands.rememberedName(), dir.file(c.typed));
            } else {
                EXPECT_EQ(TempDir::read(target), "OLD");
                EXPECT_EQ(dir.listing(), before);
                EXPECT_EQ(commands.rememberedName(), "");
                commands.save("again\r\n"); // no name remembered: the dialog, here cancelled
                EXPECT_EQ(ui.saveRequests.size(), 2u);
                EXPECT_EQ(TempDir::read(target), "OLD");
            }
        }
    }
}

// Save with no name opens the dialog once and writes report.txt; no file named report appears. The
// second Save reuses the name without a dialog and overwrites.
TEST_F(ResultsFileCommandsTest, TypedNameIsRememberedWithoutExtension)
{
    ui_.answer(path("report"));
    commands_.save("first\r\n");
    EXPECT_EQ(commands_.rememberedName(), path("report"));
    EXPECT_EQ(read(path("report.txt")), "\"first\r\n\"\r\n");
    EXPECT_FALSE(fs::exists(path("report")));

    commands_.save("second\r\n");
    EXPECT_EQ(ui_.saveRequests.size(), 1u);
    EXPECT_EQ(commands_.rememberedName(), path("report"));
    EXPECT_EQ(read(path("report.txt")), "\"second\r\n\"\r\n");
}

// The upper-case extension does not count, so the text goes to REPORT.TXT.txt. The remembered name
// stays as typed.
TEST_F(ResultsFileCommandsTest, UpperCaseExtensionGetsTxtAdded)
{
    ui_.answer(path("REPORT.TXT"));
    commands_.append("x\r\n");
    EXPECT_EQ(read(path("REPORT.TXT.txt")), "\"x\r\n\"\r\n");
    EXPECT_FALSE(fs::exists(path("REPORT.TXT")));
    EXPECT_EQ(commands_.rememberedName(), path("REPORT.TXT"));
}

// With no dialog answer queued every command is cancelled, so nothing is written and no name is
// remembered.
TEST_F(ResultsFileCommandsTest, CancelWritesNothingAndKeepsTheName)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ResultsFileCommands commands(ui);
        (commands.*c.command)("text\r\n");
        EXPECT_EQ(ui.saveRequests.size(), 1u);
        EXPECT_EQ(commands.rememberedName(), "");
    }
    EXPECT_TRUE(fs::is_empty(dir_.path()));

    // After Save remembers kept, Save As and Append To each open a cancelled dialog. That keeps
    // the name and leaves kept.txt as Save wrote it.
    ui_.answer(path("kept"));
    commands_.save("one\r\n");
    commands_.saveAs("two\r\n"); // nothing queued: cancelled
    commands_.appendTo("three\r\n");
    EXPECT_EQ(ui_.saveRequests.size(), 3u);
    EXPECT_EQ(commands_.rememberedName(), path("kept"));
    EXPECT_EQ(read(path("kept.txt")), "\"one\r\n\"\r\n");
    EXPECT_TRUE(ui_.messages.empty());
}

// With no file there yet, Append creates new.txt holding only the quoted block.
TEST_F(ResultsFileCommandsTest, AppendToMissingFileCreatesIt)
{
    ui_.answer(path("new"));
    commands_.append("Group\r\nSize\r\n");
    EXPECT_EQ(read(path("new.txt")), "\"Group\r\nSize\r\n\"\r\n");
}

// Nine lines, each with its own inner quotes, become one block. Only an opening quote before the
// first line and a closing quote on its own line are added, and the inner quotes are left as they
// are.
TEST_F(ResultsFileCommandsTest, NineLineReportIsOneQuotedBlock)
{
    std::string report;
    for (int i = 1; i <= 9; ++i) {
        report += "Line \"" + std::to_string(i) + "\"\r\n";
    }
    ui_.answer(path("nine"));
    commands_.save(report);

    const std::string written = read(path("nine.txt"));
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // Splits on CRLF. Any text after the last CRLF is dropped, which the check above proves empty.
    for (auto end = written.find("\r\n"); end != std::string::npos; end = written.find("\r\n", start)) {
        lines.push_back(written.substr(start, end - start));
        start = end + 2;
    }
    // Nine report lines plus the closing-quote line give 10.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "\"Line \"1\"");
    EXPECT_EQ(lines[8], "Line \"9\"");
    EXPECT_EQ(lines.back(), "\"");
}

// Two ways a write can fail: the target is a folder with content, or its folder does not exist.
// Each case first saves earlier.txt. The failing command must then show one exclamation message
// naming the target with .txt, leave earlier.txt and the folder as they were, create no missing
// folder, and still remember the typed name.
TEST_F(ResultsFileCommandsTest, FailedWriteIsReportedAndHarmsNothing)
{
    // A folder where the file should be, with something in it.
    fs::create_directories(path("blocked.txt"));
    write("blocked.txt/inside", "inside");
    const struct {
        const char* name;
        Command command;
        std::string answer;
        std::string named;
    } cases[] = {
        {"Save As over a folder", &ResultsFileCommands::saveAs, path("blocked"), path("blocked.txt")},
        {"Append To over a folder", &ResultsFileCommands::appendTo, path("blocked"), path("blocked.txt")},
        {"Save As into a missing folder", &ResultsFileCommands::saveAs, path("missing/report"),
         path("missing/report.txt")},
        {"Append To into a missing folder", &ResultsFileCommands::appendTo, path("missing/report"),
         path("missing/report.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ResultsFileCommands commands(ui);
        ui.answer(path("earlier"));
        commands.save("report\r\n");
        ASSERT_EQ(read(path("earlier.txt")), "\"report\r\n\"\r\n");

        ui.answer(c.answer);
        (commands.*c.command)("fresh\r\n");

        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_NE(ui.messages[0].text.find(c.named), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(read(path("earlier.txt")), "\"report\r\n\"\r\n");
        EXPECT_EQ(read(path("blocked.txt/inside")), "inside");
        EXPECT_TRUE(fs::is_directory(path("blocked.txt")));
        EXPECT_FALSE(fs::exists(path("missing")));
        EXPECT_EQ(commands.rememberedName(), c.answer);
    }
}

// The page's printable area starts at 360, 240. The report is drawn once at x 360 and y 240 + 45,
// where 45 is the height passed to print. This goes through the default-options dialog and then
// ends the document.
TEST_F(ResultsFileCommandsTest, PrintPutsTheReportBelowThePrintersMarginByItsHeight)
{
    PageRecord record;
    ui_.printerPage = std::make_unique<RecordingPage>(record, 12240, 15840);
    static_cast<RecordingPage&>(*ui_.printerPage).printableFrom(360, 240);
    commands_.print("Shots: 5\r\nGroup Size: 0.512\r\n", 45, path("group.qrw"));

    EXPECT_EQ(ui_.printDialogKinds, std::vector<PrintDialogKind>{PrintDialogKind::DefaultOptions});
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0].x, 360);
    EXPECT_EQ(record.texts[0].y, 240 + 45);
    EXPECT_EQ(record.texts[0].text, "Shots: 5\r\nGroup Size: 0.512\r\n");
    EXPECT_EQ(record.endDocuments, 1);
    EXPECT_TRUE(ui_.messages.empty());
}

// A cancelled dialog or a missing page stops before any document. A PDF aimed at the open file is
// refused with a message. A refusing printer still ends its document but reports Cannot print. A
// PDF of another name prints normally, and the open file keeps its contents in every case.
TEST_F(ResultsFileCommandsTest, PrintStopsAtEachRefusalWithItsMessage)
{
    const std::string open = path("group.qrw");
    write("group.qrw", "kept\r\n");
    struct Case {
        const char* name;
        bool dialogAccepted;
        bool page;            // the system hands over a page
        std::string printsTo; // the page's output file
        bool refuses;         // the printer does not take the page
        std::string message;  // how the message starts; empty: none
        int endDocuments;
    };
    const Case cases[] = {
        {"dialog cancelled", false, true, "", false, "", 0},
        {"no printer", true, false, "", false, kNoPrinter, 0},
        {"PDF over the open file", true, true, open, false,
         "Cannot save " + open + ": it is the file that is open", 0},
        {"printer refuses the page", true, true, "", true, "Cannot print: ", 1},
        {"PDF of another name", true, true, path("report.pdf"), false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ResultsFileCommands commands(ui);
        PageRecord record;
        ui.printDialogAnswers = {c.dialogAccepted};
        if (c.page) {
            auto page = std::make_unique<RecordingPage>(record, 12240, 15840);
            page->printingTo(c.printsTo);
            page->refuses = c.refuses;
            ui.printerPage = std::move(page);
        }
        commands.print("report\r\n", 15, open);

        EXPECT_EQ(record.endDocuments, c.endDocuments);
        // Text is drawn in exactly the cases that end a document.
        EXPECT_EQ(record.texts.size(), static_cast<size_t>(c.endDocuments));
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            // rfind from position 0 checks that the message starts with the expected text.
            EXPECT_EQ(ui.messages[0].text.rfind(c.message, 0), 0u) << ui.messages[0].text;
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        }
        EXPECT_EQ(read(open), "kept\r\n");
    }
}

} // namespace
} // namespace quillrow
