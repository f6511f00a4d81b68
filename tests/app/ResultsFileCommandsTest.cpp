#include "app/ResultsFileCommands.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUi;
using testing::TempDir;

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

struct CommandCase {
    const char* name;
    Command command;
    bool asksWhenNamed;
    bool appends;
};

const CommandCase kCommands[] = {
    {"Save", &ResultsFileCommands::save, false, false},
    {"Save As", &ResultsFileCommands::saveAs, true, false},
    {"Append", &ResultsFileCommands::append, false, true},
    {"Append To", &ResultsFileCommands::appendTo, true, true},
};

TEST_F(ResultsFileCommandsTest, EachCommandAsksWhenItShouldAndOverwritesOrAppends)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ResultsFileCommands commands(ui);
        const std::string target = path("out.txt");
        write("out.txt", "OLD\r\n");

        // No name yet: every command asks.
        ui.answer(target);
        (commands.*c.command)("A\r\n");
        ASSERT_EQ(ui.saveRequests.size(), 1u);
        EXPECT_EQ(ui.saveRequests[0].title, "Save Drop Table As...");
        ASSERT_EQ(ui.saveRequests[0].filters.size(), 1u);
        EXPECT_EQ(ui.saveRequests[0].filters[0].description, "");
        EXPECT_EQ(ui.saveRequests[0].filters[0].pattern, "*.txt");
        EXPECT_EQ(read(target), std::string(c.appends ? "OLD\r\n" : "") + "\"A\r\n\"\r\n");

        // A name is remembered: only Save As and Append To ask, offering that name.
        ui.answer(target);
        (commands.*c.command)("B\r\n");
        ASSERT_EQ(ui.saveRequests.size(), c.asksWhenNamed ? 2u : 1u);
        if (c.asksWhenNamed) {
            EXPECT_EQ(ui.saveRequests[1].proposedName, target);
        }
        EXPECT_EQ(read(target), c.appends ? "OLD\r\n\"A\r\n\"\r\n\"B\r\n\"\r\n" : "\"B\r\n\"\r\n");
        EXPECT_TRUE(ui.messages.empty());
        fs::remove(target);
    }
}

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

TEST_F(ResultsFileCommandsTest, UpperCaseExtensionGetsTxtAdded)
{
    ui_.answer(path("REPORT.TXT"));
    commands_.append("x\r\n");
    EXPECT_EQ(read(path("REPORT.TXT.txt")), "\"x\r\n\"\r\n");
    EXPECT_FALSE(fs::exists(path("REPORT.TXT")));
    EXPECT_EQ(commands_.rememberedName(), path("REPORT.TXT"));
}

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

    ui_.answer(path("kept"));
    commands_.save("one\r\n");
    commands_.saveAs("two\r\n"); // nothing queued: cancelled
    commands_.appendTo("three\r\n");
    EXPECT_EQ(ui_.saveRequests.size(), 3u);
    EXPECT_EQ(commands_.rememberedName(), path("kept"));
    EXPECT_EQ(read(path("kept.txt")), "\"one\r\n\"\r\n");
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ResultsFileCommandsTest, AppendToMissingFileCreatesIt)
{
    ui_.answer(path("new"));
    commands_.append("Group\r\nSize\r\n");
    EXPECT_EQ(read(path("new.txt")), "\"Group\r\nSize\r\n\"\r\n");
}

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
    for (auto end = written.find("\r\n"); end != std::string::npos; end = written.find("\r\n", start)) {
        lines.push_back(written.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "\"Line \"1\"");
    EXPECT_EQ(lines[8], "Line \"9\"");
    EXPECT_EQ(lines.back(), "\"");
}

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

} // namespace
} // namespace quillrow
