#pragma once

#include <string>

namespace quillrow {

// Which of the Shot Scanner's Help step items are visible.
struct HelpSteps {
    bool first = true; // "What Do I Do First?"
    bool next = false; // "What Do I Do Next?"
    bool now = false;  // "What Do I Do Now?"
    friend bool operator==(const HelpSteps&, const HelpSteps&) = default;
};

// The Scale menu's "Calibrate From the File's Resolution": disabled without a resolution
// from the file, disabled and saying to clear first while shots are held, else enabled.
enum class CalibrateItem { NoResolution, ClearFirst, Enabled };

// The Shot Scanner window as the capture commands see it, in the manner of the results
// window: the commands say what it shows, the window only shows it. The window itself
// turns mouse presses into surface units and menu items into commands.
class ScannerWindow {
public:
    virtual ~ScannerWindow() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setReadout(const std::string& text) = 0;    // lblOutput
    virtual void setScaleLabel(const std::string& text) = 0; // lblScale
    virtual void setScaleTicked(int scanFactor) = 0;         // 1, 2 or 4: mnu100, mnu200, mnu400
    virtual void setHelpSteps(const HelpSteps& steps) = 0;
    // The line under the scan that tells its resolution, and the item that calibrates from it.
    virtual void setResolutionLine(const std::string& text) = 0;
    virtual void setCalibrateItem(CalibrateItem state) = 0;
    // Ticks the Cursor menu's item of index 1 to 19 and shows its pointer. False when its
    // cursor file could not be read: the cross-hair is then shown and ticked.
    virtual bool setCursor(int index) = 0;
};

} // namespace quillrow
