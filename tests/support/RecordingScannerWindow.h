#pragma once

#include <optional>
#include <string>

#include "scanner/ScannerWindow.h"

namespace quillrow::testkit {

// A Shot Scanner window without a display: it keeps the last of everything it is shown.
class RecordingScannerWindow : public ScannerWindow {
public:
    void setCaption(const std::string& text) override { caption = text; }
    void setReadout(const std::string& text) override { readout = text; }
    void setScaleLabel(const std::string& text) override { scaleLabel = text; }
    void setScaleTicked(int factor) override { ticked = factor; }
    void setHelpSteps(const HelpSteps& steps) override { help = steps; }
    void setResolutionLine(const std::string& text) override { resolutionLine = text; }
    void setCalibrateItem(CalibrateItem state) override { calibrateItem = state; }
    bool setCursor(int index) override
    {
        cursor = index;
        return index != unreadableCursor;
    }

    std::string caption;
    std::string readout;
    std::string scaleLabel;
    int ticked = 0;
    HelpSteps help{false, false, false};
    std::string resolutionLine;
    std::optional<CalibrateItem> calibrateItem;
    int cursor = 0;
    int unreadableCursor = 0; // a cursor whose file cannot be read
};

} // namespace quillrow::testkit
