#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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

TEST_F(ExtendedStatisticsWindowTest, APastedPageNeitherWidensTheWindowNorIsKept)
{
    const QString page(10000, QLatin1Char('x'));
    {
        ExtendedStatisticsWindow window(g, settings);
        window.show();
        QApplication::processEvents();
        const int width = window.width();
        auto* distance = window.findChild<QLineEdit*>(QStringLiteral("txtDistance"));
        QApplication::clipboard()->setText(page);
        distance->setFocus();
        distance->paste();
        QApplication::processEvents();

        const auto* problem = window.findChild<QLabel*>(QStringLiteral("lblProblem"));
        EXPECT_TRUE(problem->isVisible());
        EXPECT_TRUE(problem->text().contains(QStringLiteral("is not a number"))) << problem->text().toStdString();
        EXPECT_EQ(window.width(), width);
        EXPECT_LE(problem->width(), window.width());
        EXPECT_LE(distance->text().size(), 32);
        EXPECT_FALSE(distance->text().isEmpty());
    }
    // A page kept by an older run is cut to the box's length too.
    settings.setValue(QStringLiteral("ExtendedStatistics/distance"), page);
    ExtendedStatisticsWindow again(g, settings);
    again.show();
    QApplication::processEvents();
    EXPECT_LE(again.width(), 1000);
    EXPECT_LE(again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->text().size(), 32);
}

} // namespace
} // namespace quillrow
