#include "view/WindowLayout.h"

#include "core/NumberFormat.h"
#include "view/Units.h"

namespace quillrow {

namespace {
// Room kept right of the target surface, display units.
constexpr double kTargetRightAllowance = 372;
// The label's left edge and top, measured back from the right and bottom edges.
constexpr double kLabelFromRight = 2205;
constexpr double kLabelFromBottom = 465;
} // namespace

MainLayout computeMainLayout(double outerWidth, double innerHeight, double currentTargetHeight)
{
    MainLayout layout;
    layout.targetWidth = outerWidth - kTargetRightAllowance;
    layout.targetScaleWidth = layout.targetWidth - kSurfaceScaleMargin;

    const double h = roundHalfEven(innerHeight - 1.5 * kGoHeight - kTargetTop);
    layout.targetHeight = h > kSurfaceScaleMargin ? h : currentTargetHeight;
    layout.targetScaleHeight = layout.targetHeight - kSurfaceScaleMargin;

    layout.goTop = innerHeight - 1.25 * kGoHeight;
    layout.goLeft = outerWidth / 2 - kGoWidth / 2;
    layout.labelTop = innerHeight - kLabelFromBottom;
    layout.labelLeft = outerWidth - kLabelFromRight;
    return layout;
}

int surfacePicturePixels(double outerDisplayUnits, double dpi)
{
    return displayUnitsToWholePixels(outerDisplayUnits, dpi) - 2 * kSurfaceFramePixels;
}

} // namespace quillrow
