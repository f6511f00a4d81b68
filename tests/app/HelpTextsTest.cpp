/*
 * Checks the program's help texts and the commands that show them. The first test frames each
 * text, split at CR LF, under its title and compares the whole against a saved data file. The
 * fixture tests drive the commands through a scripted UI. The long guides replace the results
 * window's contents, caption and width and are copied into the shared message. The flier, AutoSave
 * and About texts go to message boxes with an information icon and leave the results window and
 * message untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HelpTexts.h"
#include "app/MainCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;

namespace {

// The lines of a text whose every line ends in CR LF; empty when one does not.
std::vector<std::string> crLfLines(const std::string& text)
{
    // Walks the text one CR LF at a time. For "a\r\nb" the first line is "a", then no CR LF
    // follows "b", so the result is empty. For "a\rb\r\n" the line holds a lone CR and is refused.
    // An empty text also gives an empty result, so the test below fails on it too.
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
        // Skipping both bytes of the CR LF makes the loop end exactly at size() when the last line
        // is properly ended.
        start = end + 2;
    }
    return lines;
}

// Adds nothing to the shared command fixture, which supplies ui, commands and the program state
// used below.
class HelpTextsTest : public testkit::CommandsTest {
protected:
};

} // namespace

// The one check of the help texts' words: any change to them shows here, against the
// texts as they are meant to read, each under its title.
TEST(HelpTexts, ReadAsWrittenWithEveryLineEndedByCrLf)
{
    const std::pair<const char*, const char*> texts[] = {
        {kHowToCaption, kHowToText},
        {kMagicHelpCaption, kMagicNumberHelpText},
        {kFlierHelpTitle, kFlierHelpText},
        {kAutoSaveHelpTitle, kAutoSaveHelpText},
    };
    std::string all;
    for (const auto& [title, text] : texts) {
        SCOPED_TRACE(title);
        EXPECT_FALSE(crLfLines(text).empty()) << "a line not ended by CR LF, or a lone CR or LF";
        // Each text keeps its own CR LF endings, while the title frame and the separator after the
        // text use a bare LF, so the data file mixes both line ends.
        all.append("==== ").append(title).append(" ====\n").append(text).append("\n");
    }
    EXPECT_EQ(all, TempDir::read(QUILLROW_TEST_DATA "/help-texts.txt"));
}

TEST_F(HelpTextsTest, TheUserGuideReplacesTheReportUntilTheNextCalculation)
{
    TempDir dir;
    // A real group is opened first, so the help can be seen replacing the statistics report and
    // the report can be seen coming back.
    ui.answer(dir.write("a.qrw", "Group\r\n1, 1\r\n2, 2\r\n"));
    commands.open();
    ASSERT_EQ(ui.results->caption(), "Group Statistics");

    commands.showHowTo();
    const std::string guide = ui.results->text();
    EXPECT_EQ(ui.results->caption(), "Quillrow - Help");
    EXPECT_EQ(ui.results->outerWidth, 7000);
    // The guide is copied into the shared message just as the report is.
    EXPECT_EQ(g.gMessage, guide);

    EXPECT_EQ(guide, kHowToText);

    commands.calculateGroup();
    EXPECT_EQ(ui.results->caption(), "Group Statistics");
    // "file : " occurs only in the statistics report, so finding it proves the report is back in
    // the window.
    EXPECT_NE(ui.results->text().find("file : "), std::string::npos);
    EXPECT_EQ(ui.results->outerWidth, 7000) << "nothing narrows the window again";
}

TEST_F(HelpTextsTest, TheMessageBoxesCarryTheirTitlesAndLinesWithAnInformationIcon)
{
    commands.showFlierHelp();
    commands.showAutoSaveHelp();
    commands.showAbout();
    // One box per command, in the order called, which the index checks below rely on.
    ASSERT_EQ(ui.messages.size(), 3U);
    for (const auto& shown : ui.messages) {
        EXPECT_EQ(shown.icon, MessageIcon::Information) << shown.title;
    }

    EXPECT_EQ(ui.messages[0].title, "Identifying and Specifying Fliers");
    EXPECT_EQ(ui.messages[0].text, kFlierHelpText);
    EXPECT_EQ(ui.messages[1].title, "AutoSave Help");
    EXPECT_EQ(ui.messages[1].text, kAutoSaveHelpText);
    EXPECT_EQ(ui.messages[2].title, "About Quillrow");
    // The About text is built at compile time from the version macro, so no fixed string is
    // expected.
    EXPECT_EQ(ui.messages[2].text, std::string("Quillrow Program - V") + QUILLROW_VERSION);
    EXPECT_EQ(ui.results, nullptr) << "the boxes leave the results window alone";
    // The boxes do not touch the shared message, unlike the help shown in the results window.
    EXPECT_EQ(g.gMessage, "");
}
