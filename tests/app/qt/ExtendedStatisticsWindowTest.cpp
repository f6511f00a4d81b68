/*
 * Drives the Extended Statistics window on a held group: two kept shots an inch apart and one
 * flier. It checks the figures in inches, and as angles once a distance is typed. It checks that
 * the distance, kept through a DistanceKeeper, is written only when the window closes and is read
 * back by a later window. It also compares that file byte for byte with what Qt's INI settings
 * write, and checks that pasted or stored text is cut to the distance box's length. Each window
 * takes its keeper from keeperOfANewRun, which reads the file afresh as a new run would.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>

#include <memory>
#include <string>

#include "app/qt/ExtendedStatisticsWindow.h"
#include "support/CommandsTest.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

class ExtendedStatisticsWindowTest : public ::testing::Test {
protected:
    // Sigma 0.500 follows from the kept shots: each lies 0.5 in from their centre at (0.5, 0). The
    // flier is left out.
    ExtendedStatisticsWindowTest()
    {
        // Two kept shots an inch apart and a flier far away, which counts for nothing.
        testkit::holdShots(g, {{0, 0}, {1, 0}, {9, 9}}, {kKept, kKept, kFlier});
    }

    static QString figures(const ExtendedStatisticsWindow& w)
    {
        return w.findChild<QPlainTextEdit*>(QStringLiteral("txtFigures"))->toPlainText();
    }

    // The distance as a new run finds it in the file.
    DistanceKeeper& keeperOfANewRun()
    {
        // Replaces the keeper held before and destroys it, so it is called only after the window
        // using the previous keeper is gone. The distance is read from the file each time.
        kept = std::make_unique<DistanceKeeper>(path, ExtendedStatisticsWindow::readKeptDistance(path), ui);
        return *kept;
    }

    ProgramState g;
    testkit::TempDir dir;
    testkit::ScriptedUi ui;
    // The path lies in the temporary folder. dir is declared before it, so the folder exists when
    // the path is made.
    std::string path = dir.file("quillrow.conf");
    std::unique_ptr<DistanceKeeper> kept;
};

TEST_F(ExtendedStatisticsWindowTest, ShowsTheKeptShotsFiguresAndAnglesAtTheDistanceTyped)
{
    ExtendedStatisticsWindow window(g, keeperOfANewRun());
    EXPECT_TRUE(figures(window).contains(QStringLiteral("Kept shots: 2\n")));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 1.000 in.\n")));
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nSigma: 0.500 in.\n")));
    EXPECT_FALSE(figures(window).contains(QStringLiteral("MOA")));

    window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("100"));
    // At 100 yd (3600 in), 1 in spans 1/3600 rad, which is about 0.955 minutes of angle.
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 0.955 MOA\n")))
        << figures(window).toStdString();
    window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("91.44m"));
    // 91.44 m is 100 yd, so the same inch is 1/3600 rad ≈ 0.278 milliradians.
    EXPECT_TRUE(figures(window).contains(QStringLiteral("\nExtreme Spread: 0.278 mrad\n")));

    // A third shot kept: the figures follow at the next refresh.
    g.gShotFlag[2] = kKept;
    g.gKeptCount = 3;
    // Changing the state alone does not update the figures; refresh must be called.
    window.refresh();
    EXPECT_TRUE(figures(window).contains(QStringLiteral("Kept shots: 3\n")));
}

TEST_F(ExtendedStatisticsWindowTest, DistanceIsKeptWhenTheWindowClosesAndABadOneIsNamed)
{
    {
        ExtendedStatisticsWindow window(g, keeperOfANewRun());
        window.show();
        window.findChild<QComboBox*>(QStringLiteral("cboDistanceUnit"))->setCurrentText(QStringLiteral("m"));
        window.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("300"));
        // Not at every key: when the window closes.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
        // Closing is what writes the file; until then the assertion above finds no file.
        window.close();
    }
    ExtendedStatisticsWindow again(g, keeperOfANewRun());
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->text(), QStringLiteral("300"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("cboDistanceUnit"))->currentText(),
              QStringLiteral("m"));
    // The restored 300 m brings back angle figures without anything being typed.
    EXPECT_TRUE(figures(again).contains(QStringLiteral("MOA")));

    // Markup is typed into the distance box. The problem label is in plain text, so it shows the
    // markup as typed. The inch figures stay, the angles go, and no message box is raised.
    again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("<b>far</b>"));
    const auto* problem = again.findChild<QLabel*>(QStringLiteral("lblProblem"));
    EXPECT_EQ(problem->textFormat(), Qt::PlainText);
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("Distance \"<b>far</b>")))
        << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("is not a number")));
    EXPECT_FALSE(figures(again).contains(QStringLiteral("MOA")));
    EXPECT_TRUE(figures(again).contains(QStringLiteral("Sigma: 0.500 in.")));
    EXPECT_TRUE(ui.messages.empty());
}

// Distances as Qt's settings wrote them before the program kept them itself, and back:
// what the program writes, Qt writes byte for byte and reads back the same.
TEST_F(ExtendedStatisticsWindowTest, KeptDistanceFileIsTheOneQtSettingsReadsAndWrites)
{
    // Texts that INI writing must quote or escape: empty, padded with spaces, with a comma, with =
    // ; #, with quotes and backslash, with a leading @, with control characters and in section
    // brackets.
    const QString texts[] = {
        QString(),
        QStringLiteral("100"),
        QStringLiteral(" 100 yd "),
        QStringLiteral("1,5"),
        QStringLiteral("a=b;c#d"),
        QStringLiteral("say \"far\" \\ there"),
        QStringLiteral("@far"),
        QStringLiteral("@ByteArray(x)"),
        QStringLiteral("tab\there\r\n"),
        QString::fromUtf8("caf\xc3\xa9 100\xe2\x80\xaf \xf0\x9f\x8e\xaf"),
        QStringLiteral("\x01") + QStringLiteral("1\x1f") + QStringLiteral("x\x7f"),
        QStringLiteral("[section]"),
    };
    int file = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::string byQt = dir.file("qt" + std::to_string(file));
        // The counter goes up only after its second use, so each case's two files share a number.
        const std::string byUs = dir.file("us" + std::to_string(file++));
        {
            QSettings settings(QString::fromStdString(byQt), QSettings::IniFormat);
            settings.setValue(QStringLiteral("ExtendedStatistics/distance"), text);
            settings.setValue(QStringLiteral("ExtendedStatistics/distanceUnit"), QStringLiteral("ft"));
        }
        const KeptDistance distance{text.toStdString(), "ft"};
        EXPECT_EQ(ExtendedStatisticsWindow::readKeptDistance(byQt), distance);
        // The keeper starts from an empty distance. sync writes at once, with no window to close.
        DistanceKeeper keeper(byUs, {}, ui);
        keeper.change(distance);
        keeper.sync();
        EXPECT_EQ(testkit::TempDir::read(byUs), testkit::TempDir::read(byQt));
        EXPECT_EQ(ExtendedStatisticsWindow::readKeptDistance(byUs), distance);
    }
    // A missing file reads as an empty distance and raises no message.
    EXPECT_EQ(ExtendedStatisticsWindow::readKeptDistance(dir.file("none")), KeptDistance{});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExtendedStatisticsWindowTest, APastedPageNeitherWidensTheWindowNorIsKept)
{
    // Ten thousand characters with no number in them stand for a pasted page.
    const QString page(10000, QLatin1Char('x'));
    {
        ExtendedStatisticsWindow window(g, keeperOfANewRun());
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
        // The box keeps at most 32 characters of the paste, but not nothing.
        EXPECT_LE(distance->text().size(), 32);
        EXPECT_FALSE(distance->text().isEmpty());
    }
    // A page kept by an older run is cut to the box's length too.
    {
        QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
        // Here the file is written through QSettings itself, so the box limit has to act when the
        // text is read back.
        settings.setValue(QStringLiteral("ExtendedStatistics/distance"), page);
    }
    ExtendedStatisticsWindow again(g, keeperOfANewRun());
    again.show();
    QApplication::processEvents();
    EXPECT_LE(again.width(), 1000);
    EXPECT_LE(again.findChild<QLineEdit*>(QStringLiteral("txtDistance"))->text().size(), 32);
}

} // namespace
} // namespace quillrow
