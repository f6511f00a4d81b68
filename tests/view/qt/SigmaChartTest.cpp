#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

#include "support/TempDir.h"
#include "tests/support/Succeeded.h"
#include "view/qt/SigmaChart.h"

namespace quillrow {
namespace {

ChartData tenGroups()
{
    ChartData data;
    data.unit = "MOA";
    for (int i = 0; i < 10; ++i) {
        const double sigma = 0.3 + 0.05 * i;
        data.groups.push_back(
            {"load" + std::to_string(i) + ".qrw", sigma, Interval{sigma * 0.7, sigma * 1.8}, sigma * 3.1});
    }
    data.groups.push_back({"one shot.qrw", std::nullopt, std::nullopt, 0.0});
    return data;
}

int pixelsOf(const QImage& image, QColor colour)
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            found += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

TEST(SigmaChart, WritesAPictureOrADrawingByTheNamesExtension)
{
    testkit::TempDir dir;
    const std::string png = dir.file("chart.PNG");
    ASSERT_TRUE(testkit::succeeded(saveSigmaChart(png, tenGroups())));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(1200, 720));
    // The markers of σ (blue) and of the extreme spread (red) are there.
    EXPECT_GT(pixelsOf(image, QColor(30, 80, 170)), 10 * 40);
    EXPECT_GT(pixelsOf(image, QColor(200, 60, 30)), 10 * 40);

    const std::string svg = dir.file("chart.svg");
    ASSERT_TRUE(testkit::succeeded(saveSigmaChart(svg, tenGroups())));
    const std::string text = testkit::TempDir::read(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("load9.qrw"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

// The middle row of the pixels of exactly colour in the columns from left to right, below
// the legend; -1 when there are none.
double middleRowOf(const QImage& image, QColor colour, int left, int right)
{
    double rows = 0;
    int found = 0;
    for (int y = 45; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (image.pixelColor(x, y) == colour) {
                rows += y;
                ++found;
            }
        }
    }
    return found > 0 ? rows / found : -1;
}

TEST(SigmaChart, EachSigmaIsDrawnAtItsHeightOnTheAxisOfTheSpreads)
{
    // Sigmas of 1, 2 and 4 without intervals, and extreme spreads of 4, 3 and 6: each
    // group's σ disc stands at its value on the same scale as the spread diamonds.
    ChartData data;
    data.unit = "in.";
    data.groups = {
        {"a", 1.0, std::nullopt, 4.0}, {"b", 2.0, std::nullopt, 3.0}, {"c", 4.0, std::nullopt, 6.0}};
    QImage image(1200, 720, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        drawSigmaChart(painter, image.width(), image.height(), data);
    }
    // The three groups' slots share the width right of the axis labels.
    std::vector<double> sigma;
    std::vector<double> spread;
    std::vector<int> bounds;
    for (int x = 0, inColumn = 0; x < image.width(); ++x) {
        const bool blue = middleRowOf(image, QColor(30, 80, 170), x, x + 1) >= 0;
        if (blue && !inColumn) {
            bounds.push_back(x);
        }
        inColumn = blue;
    }
    ASSERT_EQ(bounds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const int left = bounds[i] - 20;
        const int right = bounds[i] + 40;
        sigma.push_back(middleRowOf(image, QColor(30, 80, 170), left, right));
        spread.push_back(middleRowOf(image, QColor(200, 60, 30), left, right));
        ASSERT_GT(sigma.back(), 0) << i;
        ASSERT_GT(spread.back(), 0) << i;
    }
    // Rows per unit, from the spreads of 3 and 6.
    const double perUnit = (spread[1] - spread[2]) / 3;
    ASSERT_GT(perUnit, 10);
    EXPECT_NEAR(sigma[2], spread[0], 1.0) << "σ 4 level with the spread of 4";
    EXPECT_NEAR(sigma[0] - sigma[1], perUnit, 1.0) << "σ 1 one unit below σ 2";
    EXPECT_NEAR(sigma[1] - sigma[2], 2 * perUnit, 1.0) << "σ 2 two units below σ 4";
}

TEST(SigmaChart, AFileThatCannotBeWrittenKeepsWhatItHeld)
{
    testkit::TempDir dir;
    dir.write("chart.svg", "old");
    EXPECT_EQ(saveSigmaChart(dir.file("chart.txt"), tenGroups()).message(),
              "Cannot save " + dir.file("chart.txt") + ": the name must end in .svg or .png");
    EXPECT_EQ(saveSigmaChart(dir.file("missing/chart.svg"), tenGroups())
                  .message()
                  .rfind("Cannot save " + dir.file("missing/chart.svg") + ": ", 0),
              0u);
    EXPECT_EQ(testkit::TempDir::read(dir.file("chart.svg")), "old");
}

} // namespace
} // namespace quillrow
