#pragma once

#include <optional>

#include <QObject>

#include "app/Settings.h"

class QMainWindow;

namespace quillrow {

// A top-level window's place as the settings file holds it (display units: the frame's
// top left corner and the outer size) against Qt's pixels (the inner area's place and
// size, and the frame the window system reports), through the screen's logical dots per
// inch. Keeps the place and outer size that were given while the window system had not yet
// told the frame, so that the window has them once it has (see FramePlaceKeeper). A child
// of the window it places.
class WindowPlaceKeeper : public QObject {
    Q_OBJECT

public:
    explicit WindowPlaceKeeper(QMainWindow& window);

    // Gives the window its place records (the main window's or the Shot Scanner's); an
    // absent record keeps its value.
    // False when a value was refused: it and those after it were not applied.
    bool apply(const WindowRecords& records);
    // The window's size was just set for an outer size: keep it.
    void keepOuterSize();
    // What the records hold for the window now; its normal place and size when it is
    // maximised or minimised. A window not shown since its records were applied whole
    // gives them back as they were read.
    WindowValues values() const;
    // Whether the window is shown, the window system has told its frame and the window has
    // the place and size it was given with it.
    bool placed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameMargins frame() const;
    PixelPlacement placement() const;
    void place(const PixelPlacement& placement);
    void correctForFrame();

    QMainWindow& window_;
    FramePlaceKeeper keeper_;
    std::optional<WindowValues> asRead_; // the six records applied whole, until the window shows
};

} // namespace quillrow
