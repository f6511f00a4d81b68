#pragma once

namespace quillrow {

// Design sizes and places of the main window and its controls, display units.
inline constexpr double kMainDesignWidth = 5685; // outer size
inline constexpr double kMainDesignHeight = 6090;
inline constexpr double kTargetLeft = 120;
inline constexpr double kTargetTop = 120;
inline constexpr double kTargetDesignSize = 5412;
inline constexpr double kGoWidth = 972;
inline constexpr double kGoHeight = 372;
inline constexpr double kFileLabelWidth = 1935;
inline constexpr double kFileLabelHeight = 375;

// A drawing surface's coordinate scale is its outer size less this, display units.
inline constexpr double kSurfaceScaleMargin = 48;
// The sunken border around the target surface's picture, pixels on each side.
inline constexpr int kSurfaceFramePixels = 2;

// Pixels of the picture inside a target surface of the given outer size (display units)
// on a screen of the given logical dots per inch.
int surfacePicturePixels(double outerDisplayUnits, double dpi);

// Sizes and places of the main window's controls, display units. The target surface's
// left and top and the sizes of the Go button and the file label never change.
struct MainLayout {
    double targetWidth = 0;
    double targetHeight = 0;
    double targetScaleWidth = 0;
    double targetScaleHeight = 0;
    double goLeft = 0;
    double goTop = 0;
    double labelLeft = 0;
    double labelTop = 0;
};

// The main window's layout for its outer width and the height of its area below the menu
// bar, display units. When that area leaves the target surface no more than the scale
// margin, the surface keeps currentTargetHeight (and its scale height) while the Go button
// and the label still follow the bottom edge.
MainLayout computeMainLayout(double outerWidth, double innerHeight, double currentTargetHeight);

// Design sizes and places of the Shot Scanner, display units.
inline constexpr double kScannerDesignWidth = 5775; // outer size
inline constexpr double kScannerDesignHeight = 6540;
inline constexpr double kPictureTop = 480;
inline constexpr double kDoneWidth = 972;
inline constexpr double kDoneHeight = 372;

// Sizes and places of the Shot Scanner's picture surface and Done button, display units.
struct ScannerLayout {
    double pictureLeft = 0;
    double pictureWidth = 0;
    double pictureHeight = 0;
    double doneLeft = 0;
    double doneTop = 0;
};

// The Shot Scanner's layout for its outer width and the height of its area below the
// menu bar. A height left to the picture of 48 or less (a window made very low) keeps
// currentPictureHeight, while the Done button still follows the bottom edge.
ScannerLayout computeScannerLayout(double outerWidth, double innerHeight, double currentPictureHeight);

} // namespace quillrow
