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

ScannerLayout computeScannerLayout(double outerWidth, double innerHeight, double currentPictureHeight)
{
    // Room kept beside the picture surface, half on each side.
    constexpr double kPictureSideAllowance = 350;
    ScannerLayout layout;
    layout.pictureWidth = outerWidth - kPictureSideAllowance;
    layout.pictureLeft = (outerWidth - layout.pictureWidth) / 2;
    const double h = roundHalfEven(innerHeight - 1.5 * kDoneHeight - kPictureTop);
    layout.pictureHeight = h > kSurfaceScaleMargin ? h : currentPictureHeight;
    layout.doneTop = innerHeight - 1.25 * kDoneHeight;
    layout.doneLeft = outerWidth / 2 - kDoneWidth / 2;
    return layout;
}

int surfacePicturePixels(double outerDisplayUnits, double dpi)
{
    return displayUnitsToWholePixels(outerDisplayUnits, dpi) - 2 * kSurfaceFramePixels;
}

} // namespace quillrow
