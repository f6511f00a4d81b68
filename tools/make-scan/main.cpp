// quillrow-make-scan: draws a synthetic target scan for trying the hole detector by hand
// and for the acceptance runs. Writes OUT.png (the resolution in its pHYs chunk) and
// OUT.json (the true holes, the aim and the drawing's shades), and OUT.jpg on request.
//
//   quillrow-make-scan [options] OUT
//     --seed N            the drawing's seed (1)
//     --dpi D             resolution (600)
//     --page W H          page size in inches (8.5 11)
//     --paper white|buff
//     --backing grey|white|black
//     --hole-in D         bullet diameter in inches (0.308)
//     --holes P B E       single holes on the paper, in the bull, across its edge (4 3 2)
//     --pairs N --triples N   overlapping groups (2, 0)
//     --clean             round holes without tearing
//     --border            a scanner lid's dark edge
//     --noise S           noise in grey levels (3)
//     --colour            write the colour scan rather than the grey one
//     --jpeg Q            also write OUT.jpg at quality Q
//     --bmp, --tiff       also write OUT.bmp, OUT.tif

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "support/SyntheticScan.h"
#include "support/qt/ScanFiles.h"

namespace {

using quillrow::testkit::Backing;
using quillrow::testkit::Paper;
using quillrow::testkit::ScanOptions;
using quillrow::testkit::SyntheticScan;

[[noreturn]] void usage(const std::string& problem)
{
    std::cerr << "quillrow-make-scan: " << problem << "\n"
              << "usage: quillrow-make-scan [--seed N] [--dpi D] [--page W H] [--paper white|buff]\n"
                 "       [--backing grey|white|black] [--hole-in D] [--holes P B E] [--pairs N]\n"
                 "       [--triples N] [--clean] [--border] [--noise S] [--colour] [--jpeg Q]\n"
                 "       [--bmp] [--tiff] OUT\n";
    std::exit(2);
}

double number(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        usage(std::string("not a number: ").append(text));
    }
    return value;
}

int whole(std::string_view text)
{
    const double value = number(text);
    if (value < 0 || value > 1e6 || value != static_cast<int>(value)) {
        usage(std::string("not a count: ").append(text));
    }
    return static_cast<int>(value);
}

// Fixed three decimals with a point, whatever the locale.
std::string fixed(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::string truthJson(const SyntheticScan& scan, const ScanOptions& options)
{
    std::string json = std::string("{\n  \"seed\": ") + std::to_string(options.seed) +
                       ",\n  \"dpi\": " + fixed(scan.dpi) +
                       ",\n  \"width_px\": " + std::to_string(scan.grey.cols) +
                       ",\n  \"height_px\": " + std::to_string(scan.grey.rows) +
                       ",\n  \"aim\": {\"x_px\": " + fixed(scan.aim.x) + ", \"y_px\": " + fixed(scan.aim.y) +
                       "},\n  \"bull_radius_px\": " + fixed(scan.bullRadiusPx) +
                       ",\n  \"paper_shade\": " + std::to_string(scan.paperShade) +
                       ",\n  \"backing_shade\": " + std::to_string(scan.backingShade) + ",\n  \"holes\": [";
    for (std::size_t i = 0; i < scan.holes.size(); ++i) {
        const auto& hole = scan.holes[i];
        json += std::string(i == 0 ? "\n" : ",\n") + "    {\"x_px\": " + fixed(hole.centre.x) +
                ", \"y_px\": " + fixed(hole.centre.y) + ", \"diameter_px\": " + fixed(hole.diameterPx) +
                ", \"kind\": \"" + quillrow::testkit::kindName(hole.kind) +
                "\", \"cluster\": " + std::to_string(hole.cluster) + "}";
    }
    json += scan.holes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

} // namespace

int main(int argc, char** argv)
{
    ScanOptions options;
    std::string out;
    bool colour = false;
    int jpegQuality = -1;
    std::vector<std::string> copies; // further files beside the PNG, by their extension
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&](std::size_t ahead = 1) {
            if (i + ahead >= args.size()) {
                usage(std::string("missing value after ").append(arg));
            }
            return args[i + ahead];
        };
        if (arg == "--seed") {
            options.seed = static_cast<std::uint32_t>(whole(value()));
            ++i;
        } else if (arg == "--dpi") {
            options.dpi = number(value());
            ++i;
        } else if (arg == "--page") {
            options.pageWidthIn = number(value(1));
            options.pageHeightIn = number(value(2));
            i += 2;
        } else if (arg == "--paper") {
            const std::string_view v = value();
            options.paper = v == "buff"    ? Paper::Buff
                            : v == "white" ? Paper::White
                                           : (usage("paper?"), Paper::White);
            ++i;
        } else if (arg == "--backing") {
            const std::string_view v = value();
            options.backing = v == "grey"    ? Backing::Grey
                              : v == "white" ? Backing::White
                              : v == "black" ? Backing::Black
                                             : (usage("backing?"), Backing::Grey);
            ++i;
        } else if (arg == "--hole-in") {
            options.holeDiameterIn = number(value());
            ++i;
        } else if (arg == "--holes") {
            options.paperHoles = whole(value(1));
            options.bullHoles = whole(value(2));
            options.edgeHoles = whole(value(3));
            i += 3;
        } else if (arg == "--pairs") {
            options.overlappingPairs = whole(value());
            ++i;
        } else if (arg == "--triples") {
            options.overlappingTriples = whole(value());
            ++i;
        } else if (arg == "--clean") {
            options.raggedness = 0;
        } else if (arg == "--border") {
            options.darkBorder = true;
        } else if (arg == "--noise") {
            options.noise = number(value());
            ++i;
        } else if (arg == "--colour") {
            colour = true;
        } else if (arg == "--jpeg") {
            jpegQuality = whole(value());
            copies.push_back(".jpg");
            ++i;
        } else if (arg == "--bmp") {
            copies.push_back(".bmp");
        } else if (arg == "--tiff") {
            copies.push_back(".tif");
        } else if (!arg.empty() && arg.front() == '-') {
            usage(std::string("unknown option ").append(arg));
        } else if (out.empty()) {
            out = arg;
        } else {
            usage("one output name only");
        }
    }
    if (out.empty()) {
        usage("no output name");
    }
    SyntheticScan scan;
    try {
        scan = quillrow::testkit::makeSyntheticScan(options);
    } catch (const std::exception& e) {
        usage(e.what());
    }
    const cv::Mat& picture = colour ? scan.colour : scan.grey;
    copies.insert(copies.begin(), ".png");
    for (const std::string& extension : copies) {
        const QString path = QString::fromStdString(out + extension);
        if (!quillrow::testkit::writeScan(picture, options.dpi, path, jpegQuality)) {
            std::cerr << "quillrow-make-scan: cannot write " << out << extension << "\n";
            return 1;
        }
    }
    std::ofstream json(out + ".json", std::ios::binary);
    json << truthJson(scan, options);
    json.close();
    if (!json) {
        std::cerr << "quillrow-make-scan: cannot write " << out << ".json\n";
        return 1;
    }
    return 0;
}
