/*
 * Checks the program's icon both ways it is made: drawn from the SVG when Qt's SVG plugin can read
 * it, and painted otherwise, by sampling pixels of a 64 by 64 rendering.
 */
#include "app/qt/ProgramIcon.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace quillrow {
namespace {

QColor pixelOf(const QIcon& icon, int x, int y)
{
    // Always rendered at 64 by 64, so the coordinates in the checks are on one fixed grid.
    return icon.pixmap(64, 64).toImage().pixelColor(x, y);
}

TEST(ProgramIcon, TheDesktopsSvgTargetWithItsRedCrossHair)
{
    // Skipped rather than failed when svgReadable reports that the plugin cannot read SVG.
    if (!svgReadable()) {
        GTEST_SKIP() << "Qt's SVG image plugin (Debian's libqt6svg6) is not installed";
    }
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    // The cross-hair's upper arm crosses the white card above the bull: only the SVG has it.
    EXPECT_EQ(pixelOf(icon, 32, 10), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(icon, 20, 10), QColor(Qt::white));
    EXPECT_EQ(pixelOf(icon, 22, 32).alpha(), 255);
    EXPECT_EQ(pixelOf(icon, 1, 1).alpha(), 0) << "the corners stay clear";
}

TEST(ProgramIcon, APaintedTargetWithoutTheSvgPlugin)
{
    const QIcon icon = programIcon(false);
    ASSERT_FALSE(icon.isNull());
    // The painted icon carries five fixed sizes, from 16 to 64 pixels.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    // At (32, 10) the painted icon is white where the SVG has the red arm, which tells the two
    // apart.
    EXPECT_EQ(pixelOf(icon, 32, 10), QColor(Qt::white));
    EXPECT_EQ(pixelOf(icon, 32, 32), QColor(Qt::black));
}

} // namespace
} // namespace quillrow
