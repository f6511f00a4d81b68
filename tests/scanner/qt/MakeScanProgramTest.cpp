// quillrow-make-scan, run as the acceptance runs use it: the picture it writes and the
// truth beside it must be the generator's, whatever the locale.

#include <charconv>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "support/SyntheticScan.h"
#include "support/qt/ScanFiles.h"

namespace quillrow::testkit {
namespace {

// A number as JSON writes it, read without the locale's help.
double jsonNumber(const std::string& text)
{
    // std::from_chars always reads a '.' as the decimal point, whatever the global locale. If the
    // text does not parse, value keeps its 0.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Reads the whole file as raw bytes. A missing file gives an empty string, so the regex below
// matches nothing and the final hole count fails.
std::string fileText(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MakeScanProgram, WritesTheGeneratorsPageAndTruth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("page"));
    QProcess program;
    // These arguments mirror the ScanOptions set below. --page takes width then height in inches,
    // and --holes takes the paper, bull and edge counts in that order. The program writes out plus
    // ".png", ".bmp" and ".json".
    program.start(QStringLiteral(QUILLROW_MAKE_SCAN),
                  {QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--dpi"),
                   QStringLiteral("150"), QStringLiteral("--page"), QStringLiteral("4"),
                   QStringLiteral("3.5"), QStringLiteral("--paper"), QStringLiteral("buff"),
                   QStringLiteral("--backing"), QStringLiteral("white"), QStringLiteral("--holes"),
                   QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("--triples"),
                   QStringLiteral("1"), QStringLiteral("--bmp"), out});
    // Sixty seconds in milliseconds. A program that fails to start or outlasts this fails the test
    // here.
    ASSERT_TRUE(program.waitForFinished(60000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    ScanOptions options;
    options.seed = 8;
    options.dpi = 150;
    options.pageWidthIn = 4;
    options.pageHeightIn = 3.5;
    options.paper = Paper::Buff;
    options.backing = Backing::White;
    options.paperHoles = 2;
    options.bullHoles = 1;
    options.edgeHoles = 1;
    options.overlappingTriples = 1;
    const SyntheticScan scan = makeSyntheticScan(options);

    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral(".bmp")}) {
        QImageReader reader(out + suffix);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << suffix.toStdString();
        // 150 dpi / 0.0254 m per inch = 5905.5 pixels per metre, stored rounded to 5906.
        EXPECT_EQ(image.dotsPerMeterX(), 5906); // 150 dpi
        // A largest difference of 0 means both files hold exactly the generator's grey pixels.
        EXPECT_EQ(cv::norm(matOf(image), scan.grey, cv::NORM_INF), 0) << suffix.toStdString();
    }

    // The truth: every hole, with a decimal point under any locale.
    const std::string json = fileText(out + QStringLiteral(".json"));
    // Every number has exactly three decimals, so a tolerance of 0.0005 is half of the last
    // printed digit.
    const std::string number = R"re(([0-9]+\.[0-9]{3}))re";
    const std::regex holeLine(std::string(R"re(\{"x_px": )re") + number + R"re(, "y_px": )re" + number +
                              R"re(, "diameter_px": )re" + number +
                              R"re(, "kind": "([a-z ]+)", "cluster": (-?[0-9]+)\})re");
    // index pairs each match with the generator's hole in the same order. The ASSERT_LT guards the
    // lookup when the file lists more holes than the generator made.
    std::size_t index = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), holeLine); it != std::sregex_iterator();
         ++it, ++index) {
        ASSERT_LT(index, scan.holes.size());
        const TrueHole& hole = scan.holes[index];
        EXPECT_NEAR(jsonNumber((*it)[1]), hole.centre.x, 0.0005);
        EXPECT_NEAR(jsonNumber((*it)[2]), hole.centre.y, 0.0005);
        EXPECT_NEAR(jsonNumber((*it)[3]), hole.diameterPx, 0.0005);
        EXPECT_EQ((*it)[4], kindName(hole.kind));
        // The cluster may be negative. It is an integer in the JSON but is read through
        // jsonNumber, then truncated.
        EXPECT_EQ(static_cast<int>(jsonNumber((*it)[5])), hole.cluster);
    }
    // Together with the ASSERT_LT above, this proves the file lists exactly as many holes as the
    // generator made.
    EXPECT_EQ(index, scan.holes.size());
    EXPECT_EQ(scan.holes.size(), 11u); // with the two overlapping pairs of every page
    // The shade must appear as an integer followed by a comma. This also shows no locale grouping
    // is inserted into it.
    EXPECT_NE(json.find(std::string("\"backing_shade\": ") + std::to_string(scan.backingShade) + ","),
              std::string::npos);
}

TEST(MakeScanProgram, RefusesWhatItCannotDraw)
{
    QTemporaryDir dir;
    // The cases are an invalid dpi, an unknown backing colour, --holes with too few values and no
    // output path, and no arguments at all. Each must exit with code 2 and a message prefixed with
    // the program's name.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--dpi"), QStringLiteral("0"), dir.filePath(QStringLiteral("a"))},
          QStringList{QStringLiteral("--backing"), QStringLiteral("pink"), dir.filePath(QStringLiteral("b"))},
          QStringList{QStringLiteral("--holes"), QStringLiteral("1")}, QStringList{}}) {
        QProcess program;
        program.start(QStringLiteral(QUILLROW_MAKE_SCAN), arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(program.readAllStandardError().startsWith("quillrow-make-scan: "));
    }
    // Even the cases that named an output file in dir must leave nothing behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
} // namespace quillrow::testkit
