#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testing::RecordingCanvas;
using quillrow::testing::ScriptedUi;
using quillrow::testing::TempDir;

namespace {

// The lines of a text whose every line ends in CR LF; empty when one does not.
std::vector<std::string> crLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            return {};
        }
        const std::string line = text.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos) {
            return {};
        }
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

class HelpTextsTest : public ::testing::Test {
protected:
    ProgramState g;
    RecordingCanvas canvas;
    ScriptedUi ui;
    MainCommands commands{g, canvas, ui};
};

} // namespace

TEST_F(HelpTextsTest, TheUserGuideReplacesTheReportUntilTheNextCalculation)
{
    TempDir dir;
    ui.answer(dir.write("a.qrw", "Group\r\n1, 1\r\n2, 2\r\n"));
    commands.open();
    ASSERT_EQ(ui.results->caption(), "Group Statistics");

    commands.showHowTo();
    const std::string guide = ui.results->text();
    EXPECT_EQ(ui.results->caption(), "Quillrow - Help");
    EXPECT_EQ(ui.results->outerWidth, 7000);
    EXPECT_EQ(g.gMessage, guide);

    const std::vector<std::string> lines = crLfLines(guide);
    ASSERT_EQ(lines.size(), 55U) << "55 lines, each ended by CR LF";
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool empty = i + 1 == 3 || i + 1 == 6 || i + 1 == 23 || i + 1 == 33 || i + 1 == 37;
        EXPECT_EQ(lines[i].empty(), empty) << "line " << i + 1;
    }
    const struct {
        size_t line;
        const char* text;
    } samples[] = {
        {1, "The Quillrow is used to calculate group size, average radius,"},
        {13, "                eg.: 44 Mag; 240 Gr. XTP"},
        {16, "           x location in inches or cm, (comma space) y location in inches or cm"},
        {25, "display a centered group and print the group statistics.  The other"},
        {51, "      mouse click will display that shot number and its' (X,Y) location."},
        {52, "    - Right Mouse click: if the cursor is within a bullet circuit, a"},
        {55, "      or you can add a flier back into the group."},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(lines[s.line - 1], s.text) << "line " << s.line;
    }

    commands.calculateGroup();
    EXPECT_EQ(ui.results->caption(), "Group Statistics");
    EXPECT_NE(ui.results->text().find("file : "), std::string::npos);
    EXPECT_EQ(ui.results->outerWidth, 7000) << "nothing narrows the window again";
}

TEST_F(HelpTextsTest, TheMessageBoxesCarryTheirTitlesAndLinesWithAnInformationIcon)
{
    commands.showFlierHelp();
    commands.showAutoSaveHelp();
    commands.showAbout();
    ASSERT_EQ(ui.messages.size(), 3U);
    for (const auto& shown : ui.messages) {
        EXPECT_EQ(shown.icon, MessageIcon::Information) << shown.title;
    }

    EXPECT_EQ(ui.messages[0].title, "Identifying and Specifying Fliers");
    const std::vector<std::string> flier = crLfLines(ui.messages[0].text);
    ASSERT_EQ(flier.size(), 13U);
    EXPECT_EQ(flier[0], "Fliers are defined to be shots that are off point  of  aim  due  to  circumstances other than");
    EXPECT_EQ(flier[3], "three (3) times the average radius from the center of the group.   Fliers  are identifed with a blue");
    EXPECT_EQ(flier[6], "") << "an empty line between the two paragraphs";
    EXPECT_EQ(flier[9], "   1) <Display Target>");
    EXPECT_EQ(flier[12], "This re-centers the group with the appropriatefliers taken into account.");

    EXPECT_EQ(ui.messages[1].title, "AutoSave Help");
    EXPECT_EQ(ui.messages[1].text, "If the AutoSave option is enabled, when\r\n"
                                   "you finish scanning in all the shots from\r\n"
                                   "a .bmp image, the Quillrow\r\n"
                                   "will automatically save a text (.qrw) file\r\n"
                                   "containing the X-Y coordinates of all the shots.\r\n"
                                   "\r\n");

    EXPECT_EQ(ui.messages[2].title, "About Quillrow");
    EXPECT_EQ(ui.messages[2].text, "Quillrow Program - V1.11");
    EXPECT_EQ(ui.results, nullptr) << "the boxes leave the results window alone";
    EXPECT_EQ(g.gMessage, "");
}
