// The extended figures as quillrow-report writes them: text lines, JSON and CSV.

#include <gtest/gtest.h>

#include "support/CommandsTest.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "app/ExtendedReport.h"

namespace quillrow {
namespace {

// Builds a group as the report code would see it: statistics come from the kept shots only, while
// the shot count also includes the fliers, so two kept points and one flier give shots 3 and
// fliers 1.
GroupFigures group(std::string file, std::string header, std::vector<ShotPoint> kept, int fliers = 0)
{
    GroupFigures g;
    g.file = std::move(file);
    g.header = std::move(header);
    g.kept = std::move(kept);
    g.shots = static_cast<int>(g.kept.size()) + fliers;
    g.fliers = fliers;
    g.stats = precisionStatistics(g.kept);
    return g;
}

// The fields of RFC 4180 rows (quotes doubled inside quoted fields, CR LF row ends).
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    // Starts with one row holding one empty field, so the first character has a field to append
    // to, and each comma or row end opens the next empty one.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside a quoted field, a doubled quote stands for one literal quote, and the second
            // quote is skipped so it cannot close the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            // A quote outside a field's quotes only switches to quoted mode; characters after the
            // closing quote are appended to the same field.
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    // The text is expected to end with CR LF, which leaves one empty row that this drops; for
    // "a,b\r\n" the result is one row {"a", "b"}.
    rows.pop_back(); // after the last CR LF
    return rows;
}

// Parses the whole string with from_chars and fails the test if any character is left over, so
// "1.5x" is reported; on a parse error value keeps its initial 0.
double readBack(const std::string& text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

TEST(ExtendedReport, TextLinesInTheReportsFormatWithAnglesAndComparison)
{
    std::vector<GroupFigures> groups{group("a.qrw", "A", {{0, 0}, {1, 0}}),
                                     group("b.qrw", "B", {{0, 0}, {2, 0}}), group("c.qrw", "C", {{3, 3}})};
    compareWithBest(groups);
    // The distance is in the figures' unit, here inches: 1 in. at 3600 in. (100 yd) is 0.955 MOA
    // and 1000 / 3600 = 0.278 mrad, the values expected below.
    const ExtendedSettings settings{true, 3600.0, true};
    const std::string a = extendedText(groups[0], settings);
    for (const char* expected :
         {"Extreme Spread: 1.000 in.\r\nExtreme Spread: 0.955 MOA\r\nExtreme Spread: 0.278 mrad\r\n",
          "\r\nSigma: 0.500 in.\r\n", "\r\nR90: 1.073 in.\r\n", "\r\np vs Best: 1.000\r\n"}) {
        EXPECT_NE(a.find(expected), std::string::npos) << expected << " in\n" << a;
    }
    // Pins the exact line count of the text, so adding or removing any figure line changes this
    // number.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 17 * 3 + 1);

    // Group C has a single shot, so its width is 0 and sigma has no value; with no distance, no
    // MOA line appears at all.
    const std::string lone = extendedText(groups[2], {false, std::nullopt, false});
    EXPECT_NE(lone.find("\r\nWidth: 0.000 cm\r\n"), std::string::npos) << lone;
    EXPECT_NE(lone.find("\r\nSigma: n/a\r\n"), std::string::npos) << lone;
    EXPECT_EQ(lone.find("MOA"), std::string::npos);
    EXPECT_EQ(lone.find("p vs Best"), std::string::npos);
}

TEST(ExtendedReport, ComparisonAgainstTheSmallestSigma)
{
    // The wide group is the tight one scaled by three, so its σ̂² is nine times as large, and the
    // tight one is the best, with p 1.
    std::vector<GroupFigures> groups{group("wide", "", {{0, 0}, {3, 0}, {0, 3}}), group("lone", "", {{1, 1}}),
                                     group("tight", "", {{0, 0}, {1, 0}, {0, 1}})};
    groups.push_back(group("unread", "", {}));
    groups.back().error = "Cannot open unread: No such file or directory";
    compareWithBest(groups);
    ASSERT_TRUE(groups[0].pVsBest && groups[2].pVsBest);
    EXPECT_EQ(*groups[2].pVsBest, 1);
    // σ̂² nine times as large, ν = 4 each.
    EXPECT_DOUBLE_EQ(*groups[0].pVsBest, fTestPValue(3, 4, 1.0 / 3, 4));
    EXPECT_LT(*groups[0].pVsBest, 0.1);
    // A single shot has no sigma and the unread group carries an error, so neither takes part in
    // the comparison.
    EXPECT_FALSE(groups[1].pVsBest || groups[3].pVsBest);

    // With only one group that has a sigma, nothing is compared, so even that group gets no p
    // value.
    std::vector<GroupFigures> alone{group("only", "", {{0, 0}, {1, 0}}), group("lone", "", {{1, 1}})};
    compareWithBest(alone);
    EXPECT_FALSE(alone[0].pVsBest || alone[1].pVsBest);
}

TEST(ExtendedReport, NoPValueAgainstABestSigmaOfZero)
{
    // Two shots through one hole: σ = 0, and an F test against it would divide by zero.
    std::vector<GroupFigures> groups{group("spread", "", {{0, 0}, {1, 0}, {0, 1}}),
                                     group("one hole", "", {{2, 2}, {2, 2}}),
                                     group("another hole", "", {{5, 5}, {5, 5}, {5, 5}})};
    compareWithBest(groups);
    // The best sigma is exactly zero; the spread group gets no p, while each group whose sigma
    // equals it, including the best, gets 1.
    ASSERT_TRUE(groups[1].stats.sigma && *groups[1].stats.sigma == 0);
    EXPECT_FALSE(groups[0].pVsBest);
    EXPECT_EQ(groups[1].pVsBest, 1.0);
    EXPECT_EQ(groups[2].pVsBest, 1.0); // as tight as the best

    const ExtendedSettings settings{true, std::nullopt, true};
    EXPECT_NE(extendedText(groups[0], settings).find("\r\np vs Best: n/a\r\n"), std::string::npos);
    const std::string json = extendedJson(groups, nullptr, settings);
    // A missing p is written as JSON null, never as 0.
    EXPECT_NE(json.find("\"p_vs_best\": null"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"p_vs_best\": 0"), std::string::npos) << json;
    const auto rows = parseCsv(extendedCsv(groups, nullptr, settings));
    const auto column = static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), "p_vs_best") -
                                                 rows[0].begin());
    ASSERT_LT(column, rows[0].size());
    // In CSV a missing p is an empty field, and 1.0 is written as "1".
    EXPECT_EQ(rows[1][column], "");
    EXPECT_EQ(rows[2][column], "1");
}

TEST(ExtendedReport, ShotsInTheFileLastInCsvAndNamedInJson)
{
    std::vector<GroupFigures> groups{group("forty.qrw", "F", {{0, 0}, {1, 0}}), group("two.qrw", "T", {{0, 0}}),
                                     group("gone.qrw", "", {})};
    // The shot count and the file's shot count are set separately here, so the test shows that
    // each reaches its own field.
    groups[0].shots = 32;
    groups[0].shotsInFile = 40;
    groups[1].shotsInFile = 1;
    groups[2].error = "Cannot open gone.qrw: No such file or directory";
    GroupFigures composite = group("", "", {{0, 0}, {1, 0}, {0, 0}});
    const ExtendedSettings settings{true, 100.0, true};

    const std::string json = extendedJson(groups, &composite, settings);
    EXPECT_NE(json.find("\"shots\": 32, "), std::string::npos) << json;
    EXPECT_NE(json.find(", \"shots_in_file\": 40}"), std::string::npos) << json;
    EXPECT_NE(json.find(", \"shots_in_file\": 1}"), std::string::npos) << json;
    EXPECT_NE(json.find(", \"shots_in_file\": null, \"error\": \"Cannot open gone.qrw"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"composite\": {"), std::string::npos);
    // The composite has no file count, so the last shots_in_file in the JSON is null.
    EXPECT_NE(json.rfind(", \"shots_in_file\": null}"), std::string::npos) << "the composite is no file";

    // Every column that was there before keeps its place; the new one comes last.
    const auto rows = parseCsv(extendedCsv(groups, &composite, settings));
    // Header, three groups including the failed one, and the composite.
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_GE(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][rows[0].size() - 2], "error");
    EXPECT_EQ(rows[0].back(), "shots_in_file");
    EXPECT_EQ(rows[1].back(), "40");
    EXPECT_EQ(rows[2].back(), "1");
    EXPECT_EQ(rows[3].back(), "");
    EXPECT_EQ(rows[4].back(), "");
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size());
    }
}

TEST(ExtendedReport, CsvTextThatASpreadsheetWouldRunIsMarked)
{
    // A field starting with =, +, - or @ gets a leading apostrophe unless the whole field is a
    // number; only the first character counts, so "a=b" stays, while a lone "-" is no number and
    // is marked.
    const std::pair<std::string, std::string> cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=1, \"2\"", "'=1, \"2\""}, // marked, then quoted as any field with a comma
        {"-0.25", "-0.25"},             // a number stays one
        {"+3e2", "+3e2"},
        {"-", "'-"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& [header, shown] : cases) {
        SCOPED_TRACE(header);
        // The case text goes into both the file and the header, which are the first two CSV
        // columns checked below.
        const std::vector<GroupFigures> groups{group(header, header, {{0, 0}})};
        const std::string csv = extendedCsv(groups, nullptr, {true, std::nullopt, false});
        const auto rows = parseCsv(csv);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], shown) << "file";
        EXPECT_EQ(rows[1][1], shown) << "header";
        EXPECT_EQ(rows[1].size(), rows[0].size()) << csv;
    }
    GroupFigures failed = group("a.qrw", "", {});
    failed.error = "-x.qrw: cannot be read";
    const auto rows = parseCsv(extendedCsv({failed}, nullptr, {true, std::nullopt, false}));
    // The error column, second to last, is marked the same way as the file and header.
    EXPECT_EQ(rows[1][rows[0].size() - 2], "'-x.qrw: cannot be read");
}

TEST(ExtendedReport, JsonCarriesExactNumbersNullsAndEscapedText)
{
    std::vector<GroupFigures> groups{
        group("dir/\"odd\".qrw", "From \xe9t\xe9\t\"x\"\n", {{0.1, 0.2}, {0.7, -0.3}}),
        group("one.qrw", "caf\xc3\xa9", {{1, 1}})};
    groups.push_back(group("gone.qrw", "", {}));
    groups.back().error = "Cannot open gone.qrw: No such file or directory";
    compareWithBest(groups);
    const std::vector<std::vector<ShotPoint>> pools{groups[0].kept, groups[1].kept};
    GroupFigures composite = group("", "", {});
    composite.stats = compositeStatistics(pools);
    composite.shots = composite.stats.shots;
    const std::string json = extendedJson(groups, &composite, {true, std::nullopt, true});

    // rfind with position 0 only matches at the start, so this checks that the JSON begins with
    // the groups array.
    EXPECT_EQ(json.rfind("{\"groups\": [", 0), 0u);
    EXPECT_NE(json.find("\"file\": \"dir/\\\"odd\\\".qrw\""), std::string::npos) << json;
    // Latin-1 read as such, UTF-8 kept, control characters escaped.
    EXPECT_NE(json.find("\"header\": \"From \xc3\xa9t\xc3\xa9\\t\\\"x\\\"\\n\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"header\": \"caf\xc3\xa9\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"unit\": \"in\""), std::string::npos);
    EXPECT_NE(json.find("\"sigma\": null"), std::string::npos) << "one shot has no sigma";
    EXPECT_NE(json.find("\"error\": \"Cannot open gone.qrw: No such file or directory\""), std::string::npos);
    EXPECT_NE(json.find("\n\"composite\": {"), std::string::npos);
    // A group without a figure must yield null rather than a non-finite number written out as
    // text.
    EXPECT_EQ(json.find("nan"), std::string::npos);

    // The first group's width, unrounded: 0.7 - 0.1 as a double, read back exactly.
    const std::string key = "\"width\": ";
    // Takes the text between "width": and the next comma; the first group in the JSON is the one
    // with x 0.1 and 0.7.
    const std::size_t at = json.find(key) + key.size();
    // 0.7 - 0.1 as a double is not the same double as 0.6, so only a value written with enough
    // digits reads back equal.
    EXPECT_EQ(readBack(json.substr(at, json.find(',', at) - at)), 0.7 - 0.1);
}

TEST(ExtendedReport, CsvRowsReadBackToTheSameNumbers)
{
    std::vector<GroupFigures> groups{
        group("a, b.qrw", "say \"hi\"\r\nthere", {{0.1, 0.2}, {0.7, -0.3}, {0.3, 0.4}}),
        group("c.qrw", "C", {{2, 2}, {2.5, 2.25}})};
    compareWithBest(groups);
    GroupFigures composite = group("", "", {});
    const std::vector<std::vector<ShotPoint>> pools{groups[0].kept, groups[1].kept};
    composite.stats = compositeStatistics(pools);
    // With the first setting false the unit is cm, as the unit column shows; the distance 10000 is
    // read back below from its own column.
    const ExtendedSettings settings{false, 10000.0, true};
    const auto rows = parseCsv(extendedCsv(groups, &composite, settings));

    ASSERT_EQ(rows.size(), 4u); // header, two groups, the composite
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), rows[0].size());
    }
    // Returns the column's index, or rows[0].size() when the name is missing, which is why the
    // ASSERT_LT checks come before the lookups.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin());
    };
    EXPECT_EQ(rows[1][column("file")], "a, b.qrw");
    // The comma, quotes and CR LF in these fields survive quoting and come back unchanged, and
    // each row still has as many fields as the header.
    EXPECT_EQ(rows[1][column("header")], "say \"hi\"\r\nthere");
    EXPECT_EQ(rows[1][column("unit")], "cm");
    EXPECT_EQ(rows[3][column("file")], "");
    ASSERT_LT(column("sigma_mrad"), rows[0].size());
    ASSERT_LT(column("p_vs_best"), rows[0].size());
    // Each number must read back bit for bit equal to the computed statistic, not just to rounded
    // digits.
    EXPECT_EQ(readBack(rows[1][column("sigma")]), *groups[0].stats.sigma);
    EXPECT_EQ(readBack(rows[2][column("extreme_spread")]), *groups[1].stats.extremeSpread);
    EXPECT_EQ(readBack(rows[3][column("sigma")]), *composite.stats.sigma);
    EXPECT_EQ(readBack(rows[1][column("sigma_mrad")]), milliradians(*groups[0].stats.sigma, 10000));
    EXPECT_EQ(readBack(rows[1][column("distance")]), 10000);
}

// The Extended Statistics window's figures for a held group: two kept shots an inch
// apart and a flier far away, which counts for nothing.
TEST(ExtendedWindowText, FiguresOfTheKeptShotsWithAnglesAtTheDistanceInTheBox)
{
    ProgramState g;
    // The shot at (9, 9) is a flier, so only the two shots one inch apart enter the figures.
    testkit::holdShots(g, {{0, 0}, {1, 0}, {9, 9}}, {kKept, kKept, kFlier});

    struct Case {
        DistanceBox box;
        const char* line;    // a line the figures must hold; empty: no angle lines
        const char* problem; // how the problem starts; empty: none
    };
    const Case cases[] = {
        {{"", false, "m"}, "", ""},
        // The unit chosen beside the number, when it has none of its own.
        {{"100", false, "yd"}, "\nExtreme Spread: 0.955 MOA\n", ""},
        {{"300", false, "ft"}, "\nExtreme Spread: 0.955 MOA\n", ""},
        {{"100", false, "m"}, "\nExtreme Spread: 0.254 mrad\n", ""},
        // A unit typed with the number wins over the one chosen.
        {{"100m", true, "yd"}, "\nExtreme Spread: 0.254 mrad\n", ""},
        {{"100yd", true, "m"}, "\nExtreme Spread: 0.955 MOA\n", ""},
        // The chosen unit goes after a number without one, also into the message.
        {{"far", true, "yd"}, "", "Distance \"far\""},
        {{"0.5", false, "yd"}, "", "Distance \"0.5yd\" must be at least 1 yd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.text + " " + c.box.unit);
        const ExtendedWindowText shown = extendedWindowText(g, c.box);
        EXPECT_EQ(shown.figures.rfind("Kept shots: 2\nExtreme Spread: 1.000 in.\n", 0), 0u) << shown.figures;
        EXPECT_NE(shown.figures.find("\nSigma: 0.500 in.\n"), std::string::npos);
        // The window's figures end lines with LF only, unlike the report's CR LF.
        EXPECT_EQ(shown.figures.find('\r'), std::string::npos);
        // A non-empty expected line must appear; an empty one means that no MOA line may appear.
        if (*c.line != 0) {
            EXPECT_NE(shown.figures.find(c.line), std::string::npos) << shown.figures;
        } else {
            EXPECT_EQ(shown.figures.find("MOA"), std::string::npos) << shown.figures;
        }
        // An empty prefix matches any problem text, so the next check is what requires the problem
        // to be empty in those cases.
        EXPECT_EQ(shown.problem.rfind(c.problem, 0), 0u) << shown.problem;
        EXPECT_EQ(shown.problem.empty(), *c.problem == 0) << shown.problem;
    }

    // A third shot kept: the figures follow the state.
    g.gShotFlag[2] = kKept;
    g.gKeptCount = 3;
    // With the third shot kept, the count starts at 3; an empty DistanceBox is used, since only
    // the first line is checked.
    EXPECT_EQ(extendedWindowText(g, {}).figures.rfind("Kept shots: 3\n", 0), 0u);
}

} // namespace
} // namespace quillrow
