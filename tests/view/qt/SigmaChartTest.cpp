#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "support/TempDir.h"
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
    testing::TempDir dir;
    std::string error;
    const std::string png = dir.file("chart.PNG");
    ASSERT_TRUE(saveSigmaChart(png, tenGroups(), error)) << error;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(image.size(), QSize(1200, 720));
    // The markers of σ (blue) and of the extreme spread (red) are there.
    EXPECT_GT(pixelsOf(image, QColor(30, 80, 170)), 10 * 40);
    EXPECT_GT(pixelsOf(image, QColor(200, 60, 30)), 10 * 40);

    const std::string svg = dir.file("chart.svg");
    ASSERT_TRUE(saveSigmaChart(svg, tenGroups(), error)) << error;
    const std::string text = testing::TempDir::read(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("load9.qrw"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(SigmaChart, AFileThatCannotBeWrittenKeepsWhatItHeld)
{
    testing::TempDir dir;
    dir.write("chart.svg", "old");
    std::string error;
    EXPECT_FALSE(saveSigmaChart(dir.file("chart.txt"), tenGroups(), error));
    EXPECT_EQ(error, "Cannot save " + dir.file("chart.txt") + ": the name must end in .svg or .png");
    EXPECT_FALSE(saveSigmaChart(dir.file("missing/chart.svg"), tenGroups(), error));
    EXPECT_EQ(error.rfind("Cannot save " + dir.file("missing/chart.svg") + ": ", 0), 0u);
    EXPECT_EQ(testing::TempDir::read(dir.file("chart.svg")), "old");
}

} // namespace
} // namespace quillrow
