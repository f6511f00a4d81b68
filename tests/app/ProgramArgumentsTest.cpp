#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/ProgramArguments.h"

namespace quillrow {
namespace {

std::string absolute(const std::string& name)
{
    return std::filesystem::absolute(name).string();
}

TEST(ProgramArguments, OneFileIsOpenedAndFurtherOnesAreNamedBack)
{
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> file;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {{}, std::nullopt, {}},
        {{"/t/a.qrw"}, "/t/a.qrw", {}},
        {{"t/a b.qrw"}, absolute("t/a b.qrw"), {}},
        // Nothing is normalised away: after a symbolic link ".." is the system's to follow.
        {{"/t/link/../a.qrw"}, "/t/link/../a.qrw", {}},
        {{"/t/a.qrw", "b.qrw", "c.bmp"}, "/t/a.qrw", {"b.qrw", "c.bmp"}},
        {{"--", "-h"}, absolute("-h"), {}},
        {{"--", "--", "x"}, absolute("--"), {"x"}},
        {{"-"}, absolute("-"), {}},
        {{"file:///t/a%20b.qrw"}, "/t/a b.qrw", {}},
        {{"FILE://localhost/t/%FF.qrw"}, "/t/\xff.qrw", {}},
        {{"/t/\xff\n<b>.qrw"}, "/t/\xff\n<b>.qrw", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        const ProgramArguments parsed = parseProgramArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ProgramStart>(parsed));
        const auto& start = std::get<ProgramStart>(parsed);
        EXPECT_EQ(start.file, c.file);
        EXPECT_EQ(start.ignored, c.ignored);
    }
}

TEST(ProgramArguments, OptionsAndNamesThatCannotBeOpenedAreUsageErrors)
{
    EXPECT_TRUE(std::holds_alternative<ProgramHelpRequested>(parseProgramArguments({"a.qrw", "--help"})));
    EXPECT_TRUE(std::holds_alternative<ProgramHelpRequested>(parseProgramArguments({"-h"})));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--cm", "a.qrw"}, "unknown option --cm"},
        {{"a.qrw", "-x"}, "unknown option -x"},
        {{""}, "an empty file name"},
        {{"a.qrw", ""}, "an empty file name"},
        {{"https://example.org/a.qrw"},
         "https://example.org/a.qrw: only files on this computer can be opened"},
        {{"file://server/t/a.qrw"}, "file://server/t/a.qrw: only files on this computer can be opened"},
        {{"file:///t/%2"}, "file:///t/%2: only files on this computer can be opened"},
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = parseProgramArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ProgramUsageError>(parsed)) << c.message;
        EXPECT_EQ(std::get<ProgramUsageError>(parsed).message, c.message);
    }
}

TEST(ProgramArguments, FileUrlsGiveTheBytesTheyEscape)
{
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///t/a.qrw", "/t/a.qrw"},
        {"file://localhost/t/a.qrw", "/t/a.qrw"},
        {"file:///t/%3Cu%3E%25%0A.qrw", "/t/<u>%\n.qrw"},
        {"file:///t/a.qrw?x=1#y", "/t/a.qrw"},
        {"file:///t/%00.qrw", std::nullopt},
        {"file:///t/%zz", std::nullopt},
        {"file://otherhost/t/a.qrw", std::nullopt},
        {"file://localhost.evil/t/a.qrw", std::nullopt},
        {"file://", std::nullopt},
        {"http://localhost/t/a.qrw", std::nullopt},
        {"/t/a.qrw", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localPathOfFileUrl(c.url), c.path) << c.url;
    }
}

} // namespace
} // namespace quillrow
