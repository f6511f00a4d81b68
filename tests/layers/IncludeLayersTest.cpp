// The layering of the #include lines. The plain C++ layers stand
//     core <- files <- view, scanner <- app
// each using only the layers to its left (view and scanner do not use each other). A qt/
// folder sits above its layer and may use what its layer uses, and the qt/ folders of
// those layers; the plain folders use no qt/ folder and no Qt header. app/report/ holds
// quillrow-report's main, which draws pictures through view/qt, so it counts as a qt/
// folder of app. The tests under tests/<layer>/ keep to their layer's rules; a helper
// header they include (tests/support/...) is checked as part of the file that includes it.
//
// The layer libraries make a call against the layering fail to link; this catches the use
// of a header alone (a constant, an inline function, a type).

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::array<std::string_view, 5> kLayers{"core", "files", "view", "scanner", "app"};

// Where a file or an included name stands: its layer, and whether it is Qt code.
struct Place {
    std::string layer;
    bool qt = false;
};

std::vector<std::string> pathParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream stream(path);
    for (std::string part; std::getline(stream, part, '/');) {
        parts.push_back(part);
    }
    return parts;
}

// The place of a path relative to the source folder (tests/ mirrors the layers) or of a
// quoted include name; none for anything outside the layers.
std::optional<Place> placeOf(const std::string& path)
{
    std::vector<std::string> parts = pathParts(path);
    if (!parts.empty() && parts.front() == "tests") {
        parts.erase(parts.begin());
    }
    if (parts.size() < 2 || std::find(kLayers.begin(), kLayers.end(), parts.front()) == kLayers.end()) {
        return std::nullopt;
    }
    const bool qtFolder = parts.size() > 2 && (parts[1] == "qt" || (parts[0] == "app" && parts[1] == "report"));
    return Place{parts.front(), qtFolder};
}

// The plain layers that a layer may use.
bool layerMayUse(const std::string& user, const std::string& used)
{
    static const std::map<std::string, std::set<std::string>> allowed{
        {"core", {"core"}},
        {"files", {"core", "files"}},
        {"view", {"core", "files", "view"}},
        {"scanner", {"core", "files", "scanner"}},
        {"app", {"core", "files", "view", "scanner", "app"}},
    };
    return allowed.at(user).contains(used);
}

struct Include {
    std::string name;
    bool angled = false;
};

std::vector<Include> includesOf(const std::string& text)
{
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    std::stringstream stream(text);
    for (std::string row; std::getline(stream, row);) {
        std::smatch match;
        if (std::regex_search(row, match, line)) {
            includes.push_back({match[2].str(), match[1].str() == "<"});
        }
    }
    return includes;
}

bool isQtHeader(const Include& include)
{
    static const std::regex qt(R"(^Qt?[A-Z][A-Za-z]*(/.*)?$)");
    return include.angled && std::regex_match(include.name, qt);
}

// Whether a file at `from` may include `include`; empty when it may, else the reason.
std::string ruleBroken(const Place& from, const Include& include, const std::optional<Place>& to)
{
    if (isQtHeader(include) && !from.qt) {
        return "a Qt header in a plain folder";
    }
    if (include.angled || !to) {
        return {};
    }
    if (to->qt && !from.qt) {
        return "a qt/ folder from a plain folder";
    }
    if (!layerMayUse(from.layer, to->layer)) {
        return from.layer + " may not use " + to->layer;
    }
    return {};
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Source files by their path relative to the source folder.
using Tree = std::map<std::string, std::string>;

// Every include against the layering, as "file: include (reason)". A quoted include
// outside the layers (a test helper) is looked up beside the file and under tests/, and
// its own includes are held to the rules of the file that includes it.
std::vector<std::string> layerFaults(const Tree& tree)
{
    std::vector<std::string> faults;
    for (const auto& [path, text] : tree) {
        const std::optional<Place> from = placeOf(path);
        if (!from) {
            continue;
        }
        std::set<std::string> seen{path};
        std::vector<std::pair<std::string, std::string>> pending{{path, text}};
        while (!pending.empty()) {
            const auto [where, body] = pending.back();
            pending.pop_back();
            for (const Include& include : includesOf(body)) {
                const std::optional<Place> to = include.angled ? std::nullopt : placeOf(include.name);
                if (const std::string reason = ruleBroken(*from, include, to); !reason.empty()) {
                    faults.push_back(path + (where == path ? "" : " through " + where) + ": " + include.name +
                                     " (" + reason + ")");
                }
                if (include.angled || to) {
                    continue;
                }
                for (const std::string& candidate : {folderOf(where) + include.name, "tests/" + include.name}) {
                    const auto found = tree.find(candidate);
                    if (found != tree.end()) {
                        if (seen.insert(candidate).second) {
                            pending.emplace_back(candidate, found->second);
                        }
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

Tree readSourceTree(const std::filesystem::path& root)
{
    Tree tree;
    std::vector<std::filesystem::path> folders;
    for (std::string_view layer : kLayers) {
        folders.push_back(root / layer);
        folders.push_back(root / "tests" / layer);
    }
    folders.push_back(root / "tests" / "support");
    for (const std::filesystem::path& folder : folders) {
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".in")) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            tree.emplace(std::filesystem::relative(entry.path(), root).generic_string(), text.str());
        }
    }
    return tree;
}

TEST(IncludeLayers, RulesOfEachPairOfPlaces)
{
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"files/GroupFile.cpp", "#include \"core/NumberFormat.h\"", true},
        {"core/Fliers.cpp", "#include \"files/GroupFile.h\"", false},
        {"files/SettingsFile.cpp", "#include \"scanner/CursorTable.h\"", false},
        {"files/SettingsFile.cpp", "#include \"view/Units.h\"", false},
        {"view/BitmapExport.cpp", "#include \"files/GroupFile.h\"", true},
        {"view/TargetDrawing.cpp", "#include \"scanner/ShotCapture.h\"", false},
        {"scanner/ShotCapture.cpp", "#include \"view/Units.h\"", false},
        {"scanner/ShotCapture.cpp", "#include \"app/MainCommands.h\"", false},
        {"app/MainCommands.cpp", "#include \"scanner/CursorTable.h\"", true},
        {"view/PixelRaster.cpp", "#include <QImage>", false},
        {"core/Fliers.h", "  #  include <QtCore/QString>", false},
        {"view/PixelRaster.cpp", "#include <vector>", true},
        {"app/Settings.cpp", "#include \"view/qt/ImageCanvas.h\"", false},
        {"view/qt/ImageCanvas.cpp", "#include <QImage>", true},
        {"view/qt/ImageCanvas.cpp", "#include \"files/AtomicFile.h\"", true},
        {"view/qt/ImageCanvas.cpp", "#include \"scanner/qt/ScanLoader.h\"", false},
        {"scanner/qt/ScanLoader.cpp", "#include \"view/qt/QtPrinterPage.h\"", false},
        {"app/qt/MainWindow.cpp", "#include \"scanner/qt/ScanLoader.h\"", true},
        {"app/report/main.cpp", "#include \"view/qt/PdfFilePage.h\"", true},
        {"tests/files/AtomicFileTest.cpp", "#include \"view/Canvas.h\"", false},
        {"tests/app/MainCommandsTest.cpp", "#include \"scanner/TestBitmap.h\"", true},
        {"tests/view/qt/ImageCanvasTest.cpp", "#include \"app/MainCommands.h\"", false},
    };
    for (const Case& c : cases) {
        const Tree tree{{c.file, std::string(c.include) + "\n"}};
        EXPECT_EQ(layerFaults(tree).empty(), c.allowed) << c.file << " with " << c.include;
    }
}

TEST(IncludeLayers, TestHelpersAreHeldToTheRulesOfTheTestThatIncludesThem)
{
    const Tree tree{
        {"tests/support/ScriptedUi.h", "#include \"app/UserInterface.h\"\n"},
        {"tests/support/Images.h", "#include <QImage>\n"},
        {"tests/support/Outer.h", "#include \"support/ScriptedUi.h\"\n"},
        {"tests/files/Local.h", "#include \"support/Outer.h\"\n"},
        {"tests/app/CommandsTest.cpp", "#include \"support/ScriptedUi.h\"\n"},
        {"tests/view/DrawingTest.cpp", "#include \"support/Outer.h\"\n"},
        {"tests/files/GroupTest.cpp", "#include \"Local.h\"\n"},
        {"tests/scanner/qt/LoaderTest.cpp", "#include \"support/Images.h\"\n"},
        {"tests/scanner/CheckTest.cpp", "#include \"support/Images.h\"\n"},
    };
    const std::vector<std::string> faults = layerFaults(tree);
    const std::vector<std::string> expected{
        "tests/files/GroupTest.cpp through tests/support/ScriptedUi.h: app/UserInterface.h (files may not use app)",
        "tests/files/Local.h through tests/support/ScriptedUi.h: app/UserInterface.h (files may not use app)",
        "tests/scanner/CheckTest.cpp through tests/support/Images.h: QImage (a Qt header in a plain folder)",
        "tests/view/DrawingTest.cpp through tests/support/ScriptedUi.h: app/UserInterface.h (view may not use app)",
    };
    EXPECT_EQ(faults, expected);
}

TEST(IncludeLayers, TheSourceTreeKeepsToTheLayering)
{
    const Tree tree = readSourceTree(QUILLROW_SOURCE_DIR);
    // The tree was found and read: a wrong folder would pass with nothing to check.
    ASSERT_TRUE(tree.contains("files/SettingsFile.cpp"));
    ASSERT_TRUE(tree.contains("app/qt/MainWindow.cpp"));
    ASSERT_TRUE(tree.contains("tests/support/ScriptedUi.h"));
    EXPECT_FALSE(includesOf(tree.at("app/qt/MainWindow.cpp")).empty());

    const std::vector<std::string> faults = layerFaults(tree);
    std::string list;
    for (const std::string& fault : faults) {
        list += "\n  " + fault;
    }
    EXPECT_TRUE(faults.empty()) << "includes against the layering:" << list;
}

} // namespace
