#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>

#include "app/qt/ExtendedStatisticsWindow.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

class ExtendedStatisticsWindowTest : public ::testing::Test {
protected:
    ExtendedStatisticsWindowTest()
    {
        // Two kept shots an inch apart and a flier far away, which counts for nothing.
        const std::pair<double, double> shots[] = {{0, 0}, {1, 0}, {9, 9}};
        for (const auto& [x, y] : shots) {
            const auto i = static_cast<std::size_t>(g.gShotCount++);
            g.gShotX[i] = x;
            g.gShotY[i] = y;
            g.gShotFlag[i] = i == 2 ? kFlier : kKept;
        }
        g.gKeptCount = 2;
    }

    static QString figures(const ExtendedStatisticsWindow& w)
    {
        return w.findChild<QPlainTextEdit*>(QStringLiteral("txtFigures"))->toPlainText();
    }

    ProgramState g;
    testing::TempDir dir;
    QSettings settings{QString::fromStdString(dir.file("quillrow.conf")), QSettings::IniFormat};
};

TEST_F(ExtendedStatisticsWindowTest, ShowsTheKeptShotsFiguresAndAnglesAtTheDistanceTyped)
{
    ExtendedStatisticsWindow window(g, settings);
    EXPECT_TRUE(figures(window).contains(QStringLiteral("Kept shots: 2\n")));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 1.000 in.\n")));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nSigma: 0.500 in.\n")));
    EXPECT_FALSE(figures(window).contains(QStringLiteral("MOA")));

    window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("100"));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 0.955 MOA\n")))
        << figures(window).toStdString();
    window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("91.44m"));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 0.278 mrad\n")));

    // A third shot kept: the figures follow at the next refresh.
    g.gShotFlag[2] = kKept;
    g.gKeptCount = 3;
    window.refresh();
    EXPECT_TRUE(figures(window).contains(QStringLiteral("Kept shots: 3\n")));
}

TEST_F(ExtendedStatisticsWindowTest, DistanceIsKeptAndABadOneIsNamed)
{
    {
        ExtendedStatisticsWindow window(g, settings);
        window.findChild<QComboBox*>(QStringLiteral("cboDistanceUnit"))->setCurrentText(QStringLiteral("m"));
        window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("300"));
    }
    ExtendedStatisticsWindow again(g, settings);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->text(), QStringLiteral("300"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("cboDistanceUnit"))->currentText(),
              QStringLiteral("m"));
    EXPECT_TRUE(figures(again).contains(QStringLiteral("MOA")));

    again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("<b>far</b>"));
    const auto* problem = again.findChild<QLabel*>(QStringLiteral("lblProblem"));
    EXPECT_EQ(problem->textFormat(), Qt::PlainText);
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("Distance \"<b>far</b>")))
        << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("is not a number")));
    EXPECT_FALSE(figures(again).contains(QStringLiteral("MOA")));
    EXPECT_TRUE(figures(again).contains(QStringLiteral("Sigma: 0.500 in.")));
}

} // namespace
} // namespace quillrow
