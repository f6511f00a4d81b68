/*
 * Builds the extended statistics of shot groups as CR LF text lines, as JSON and as CSV, and
 * produces the text of the Extended Statistics window. One static table of lengths, each a key, a
 * label and an accessor into PrecisionStatistics, drives every format, so all three list the same
 * figures in the same order. fields() turns one group into ordered key/value pairs, which
 * extendedJson and extendedCsv wrap in their own syntax. compareWithBest fills the pVsBest that
 * the outputs only read. extendedWindowText collects the kept shots from the program state, parses
 * the typed distance and reuses extendedText.
 */
#include "app/ExtendedReport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/NumberFormat.h"
#include "core/NumberParse.h"
#include "core/Text.h"

namespace quillrow {

namespace {

// A length of the figures: its key in JSON and CSV, its label in text.
struct Length {
    const char* key;
    const char* label;
    std::function<std::optional<double>(const PrecisionStatistics&)> value;
};

// An absent interval gives an absent bound, so a missing confidence interval reads as a missing
// figure rather than as 0.
std::optional<double> low(const std::optional<Interval>& interval)
{
    return interval ? std::optional<double>(interval->low) : std::nullopt;
}

std::optional<double> high(const std::optional<Interval>& interval)
{
    return interval ? std::optional<double>(interval->high) : std::nullopt;
}

// The table is built on the first call and shared afterwards. Its order is the CSV column order,
// the JSON key order and the text line order, and each interval's low and high follow their
// estimate.
const std::vector<Length>& lengths()
{
    using S = PrecisionStatistics;
    static const std::vector<Length> all = {
        {"extreme_spread", "Extreme Spread", [](const S& s) { return s.extremeSpread; }},
        {"mean_radius", "Mean Radius", [](const S& s) { return s.meanRadius; }},
        {"width", "Width", [](const S& s) { return s.width; }},
        {"height", "Height", [](const S& s) { return s.height; }},
        {"figure_of_merit", "Figure of Merit", [](const S& s) { return s.figureOfMerit; }},
        {"diagonal", "Diagonal", [](const S& s) { return s.diagonal; }},
        {"sd_x", "SD X", [](const S& s) { return s.sdX; }},
        {"sd_y", "SD Y", [](const S& s) { return s.sdY; }},
        {"sigma", "Sigma", [](const S& s) { return s.sigma; }},
        {"sigma_low", "Sigma 90% Low", [](const S& s) { return low(s.sigmaInterval); }},
        {"sigma_high", "Sigma 90% High", [](const S& s) { return high(s.sigmaInterval); }},
        {"cep50", "CEP50", [](const S& s) { return s.cep50; }},
        {"cep50_low", "CEP50 90% Low", [](const S& s) { return low(s.cep50Interval); }},
        {"cep50_high", "CEP50 90% High", [](const S& s) { return high(s.cep50Interval); }},
        {"r90", "R90", [](const S& s) { return s.r90; }},
        {"r90_low", "R90 90% Low", [](const S& s) { return low(s.r90Interval); }},
        {"r90_high", "R90 90% High", [](const S& s) { return high(s.r90Interval); }},
    };
    return all;
}

// The shortest text that reads back as the same double; "." whatever the locale.
std::string exactNumber(double value)
{
    // std::to_chars with no format gives the shortest round-trip form, which needs at most 24
    // characters (for example -1.2345678901234567e-308), so 32 always fits; result.ptr marks where
    // it ends.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Escapes the quote, the backslash and every byte below 0x20 after the text has passed through
// asUtf8. Bytes from 0x20 up, 0x7F included, are copied unchanged.
std::string jsonString(const std::string& text)
{
    static const char* const hex = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : asUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (byte < 0x20) {
                quoted.append("\\u00").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// First guards against a field a spreadsheet would run, then applies RFC 4180 quoting, in that
// order, so that the added apostrophe ends up inside any quotes.
std::string csvField(const std::string& text)
{
    std::string utf8 = asUtf8(text);
    // A spreadsheet takes such a field for a formula (=HYPERLINK(...), +cmd|...).
    if (!utf8.empty() && std::string_view("=+-@").find(utf8.front()) != std::string_view::npos &&
        parseFileNumber(utf8).status == ParsedNumber::Status::NotANumber) {
        // "-1.5" parses as a number and is left alone; "=SUM(A1)" becomes "'=SUM(A1)".
        utf8.insert(0, 1, '\'');
    }
    // Only a field that holds a comma, a quote, a CR or an LF is quoted; inside it each quote is
    // doubled, so a"b becomes "a""b".
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        return utf8;
    }
    std::string quoted = "\"";
    for (const char c : utf8) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// One group's fields in order, each a key and its value already written for the format:
// numbers exactly, absent figures as `absent`, text through `text`.
std::vector<std::pair<std::string, std::string>>
fields(const GroupFigures& g, const ExtendedSettings& settings, const std::string& absent,
       const std::function<std::string(const std::string&)>& text)
{
    const auto number = [&](const std::optional<double>& value) {
        // NaN and infinity are written as absent, since JSON has no literal for them and a CSV
        // reader would not take them for numbers.
        return value && std::isfinite(*value) ? exactNumber(*value) : absent;
    };
    // A group that could not be read still emits every key with absent values, so each CSV row
    // keeps the header's columns and each JSON object the same keys.
    const bool read = g.error.empty();
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("file", text(g.file));
    out.emplace_back("header", read ? text(g.header) : absent);
    // The unit goes through text() so that JSON gets it as a quoted string.
    out.emplace_back("unit", text(settings.inches ? "in" : "cm"));
    out.emplace_back("shots", read ? std::to_string(g.shots) : absent);
    out.emplace_back("fliers", read ? std::to_string(g.fliers) : absent);
    for (const Length& length : lengths()) {
        out.emplace_back(length.key, number(read ? length.value(g.stats) : std::nullopt));
    }
    if (settings.compared) {
        out.emplace_back("p_vs_best", number(read ? g.pVsBest : std::nullopt));
    }
    if (settings.distance) {
        // The distance is dereferenced and written exactly; it has no finite check.
        out.emplace_back("distance", exactNumber(*settings.distance));
        for (const char* suffix : {"_moa", "_mrad"}) {
            // "_moa" has 'm','o' at positions 1 and 2, while "_mrad" has 'm','r', so the first
            // pass writes every MOA column and the second every mrad column. This grouping differs
            // from extendedText, which puts each length's MOA and mrad lines right after it.
            const bool moa = suffix[1] == 'm' && suffix[2] == 'o';
            for (const Length& length : lengths()) {
                const std::optional<double> value = read ? length.value(g.stats) : std::nullopt;
                std::optional<double> angle;
                if (value) {
                    angle = moa ? minutesOfAngle(*value, *settings.distance)
                                : milliradians(*value, *settings.distance);
                }
                out.emplace_back(std::string(length.key).append(suffix), number(angle));
            }
        }
    }
    return out;
}

// The shots a file holds, or absent: the composite, or a file that could not be read.
std::string shotsInFile(const GroupFigures& g, const std::string& absent)
{
    // Absent both for a group with an error and for one whose count of shots in the file is
    // absent.
    return g.error.empty() && g.shotsInFile ? std::to_string(*g.shotsInFile) : absent;
}

} // namespace

std::vector<ShotPoint> keptShots(const ProgramState& g)
{
    std::vector<ShotPoint> kept;
    // Stops at whichever comes first, gShotCount or kShotArraySize, so a count larger than the
    // arrays reads no further.
    for (int i = 0; i < g.gShotCount && i < kShotArraySize; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (isKept(g.gShotFlag[at])) {
            kept.push_back({g.gShotX[at], g.gShotY[at]});
        }
    }
    return kept;
}

ExtendedWindowText extendedWindowText(const ProgramState& g, const DistanceBox& box)
{
    GroupFigures group;
    group.kept = keptShots(g);
    group.stats = precisionStatistics(group.kept);
    ExtendedSettings settings;
    settings.inches = g.gEnglishUnits;
    ExtendedWindowText shown;
    if (!box.text.empty()) {
        // A box holding "100" with "m" chosen beside it is parsed as "100m"; "100yd" is parsed as
        // typed.
        const std::string withUnit = box.endsInLetter ? box.text : box.text + box.unit;
        const Outcome<double> distance = parseShootingDistance(withUnit, settings.inches);
        if (distance) {
            settings.distance = *distance;
        } else {
            // On a refused distance settings.distance stays absent, so the figures below have no
            // MOA or mrad lines.
            shown.problem = distance.message();
        }
    }
    shown.figures = "Kept shots: " + std::to_string(group.stats.shots) + "\n";
    const std::string lines = extendedText(group, settings);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Drops the CR of each CR LF so the window gets '\n' line ends; a CR not followed by LF is
        // kept.
        if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n')) {
            shown.figures += lines[i];
        }
    }
    return shown;
}

void compareWithBest(std::vector<GroupFigures>& groups)
{
    // The first pass finds the readable group with the smallest σ; on a tie the earliest group
    // stays best.
    const GroupFigures* best = nullptr;
    int withSigma = 0;
    for (const GroupFigures& g : groups) {
        if (g.error.empty() && g.stats.sigma) {
            ++withSigma;
            if (best == nullptr || *g.stats.sigma < *best->stats.sigma) {
                best = &g;
            }
        }
    }
    // With fewer than two groups that have a σ, nothing is compared and each pVsBest is left as it
    // was.
    if (withSigma < 2) {
        return;
    }
    const double bestVariance = *best->stats.sigma * *best->stats.sigma;
    const int bestNu = best->stats.degreesOfFreedom;
    for (GroupFigures& g : groups) {
        if (!g.error.empty() || !g.stats.sigma) {
            continue;
        }
        const double variance = *g.stats.sigma * *g.stats.sigma;
        if (&g == best || variance == bestVariance) {
            g.pVsBest = 1.0;
        } else if (bestVariance > 0) {
            // The group's own variance and degrees of freedom go first, the best group's second.
            g.pVsBest = fTestPValue(variance, g.stats.degreesOfFreedom, bestVariance, bestNu);
        }
        // Against a best σ of 0 (its shots on one point) the F test divides by zero: no
        // p-value, rather than a 0 that reads as a measured difference.
    }
}

std::string extendedText(const GroupFigures& group, const ExtendedSettings& settings)
{
    // The inch unit carries its period (" in."); the text reads, for example, "Sigma: 1.234 in.".
    const std::string unit = settings.inches ? " in." : " cm";
    std::string text;
    const auto line = [&](const char* label, const std::optional<double>& value, const std::string& suffix) {
        text.append(label).append(": ");
        // An absent value prints "n/a" without its unit suffix.
        text.append(value ? formatFixed3(*value).append(suffix) : "n/a").append("\r\n");
    };
    for (const Length& length : lengths()) {
        const std::optional<double> value = length.value(group.stats);
        line(length.label, value, unit);
        if (settings.distance) {
            line(length.label,
                 value ? std::optional(minutesOfAngle(*value, *settings.distance)) : std::nullopt, " MOA");
            line(length.label, value ? std::optional(milliradians(*value, *settings.distance)) : std::nullopt,
                 " mrad");
        }
    }
    if (settings.compared) {
        line("p vs Best", group.pVsBest, "");
    }
    return text;
}

std::string extendedJson(const std::vector<GroupFigures>& groups, const GroupFigures* composite,
                         const ExtendedSettings& settings)
{
    const auto object = [&](const GroupFigures& g) {
        std::string text = "{";
        bool first = true;
        // With "null" and jsonString, numbers stay bare, absent figures become null and text is
        // quoted.
        for (const auto& [key, value] : fields(g, settings, "null", jsonString)) {
            text.append(first ? "" : ", ").append(jsonString(key)).append(": ").append(value);
            first = false;
        }
        text.append(", \"shots_in_file\": ").append(shotsInFile(g, "null"));
        // The error key appears only for a group that could not be read.
        if (!g.error.empty()) {
            text.append(", \"error\": ").append(jsonString(g.error));
        }
        return text + "}";
    };
    std::string json = "{\"groups\": [";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Each object starts on its own line, indented two spaces. With no groups the array is
        // written as "[]" on one line.
        json.append(i == 0 ? "\n  " : ",\n  ").append(object(groups[i]));
    }
    json.append(groups.empty() ? "]" : "\n]");
    if (composite != nullptr) {
        json.append(",\n\"composite\": ").append(object(*composite));
    }
    return json + "}\n";
}

std::string extendedCsv(const std::vector<GroupFigures>& groups, const GroupFigures* composite,
                        const ExtendedSettings& settings)
{
    std::string csv;
    // A default group, used only to produce the header row when there is neither a group nor a
    // composite.
    const GroupFigures none;
    bool headerWritten = false;
    const auto row = [&](const GroupFigures& g) {
        const auto values = fields(g, settings, "", csvField);
        // The header is taken from the first row's keys. Every row built with the same settings
        // has the same keys, so the columns line up.
        if (!headerWritten) {
            for (const auto& [key, value] : values) {
                csv.append(key).append(",");
            }
            // After every column that was there before it, so that a script reading by
            // position still finds them.
            csv.append("error,shots_in_file\r\n");
            headerWritten = true;
        }
        for (const auto& [key, value] : values) {
            csv.append(value).append(",");
        }
        // An empty error gives an empty field, so readable groups still fill both trailing
        // columns.
        csv.append(csvField(g.error)).append(",").append(shotsInFile(g, "")).append("\r\n");
    };
    if (groups.empty() && composite == nullptr) {
        row(none);
        // Keeps only the header line, through its CR LF, and discards the empty data row written
        // for none.
        return csv.substr(0, csv.find("\r\n") + 2);
    }
    for (const GroupFigures& g : groups) {
        row(g);
    }
    if (composite != nullptr) {
        row(*composite);
    }
    return csv;
}

} // namespace quillrow
