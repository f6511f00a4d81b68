#pragma once

#include <QObject>

#include "app/Settings.h"

class QMainWindow;

namespace quillrow {

// A top-level window's place as the settings file holds it (display units: the frame's
// top left corner and the outer size) against Qt's pixels (the frame's position and the
// inner size), through the screen's logical dots per inch. Keeps the outer size that was
// given while the window system had not yet told the frame, so that the window keeps that
// outer size once it has (see OuterSizeKeeper). A child of the window it places.
class WindowPlaceKeeper : public QObject {
    Q_OBJECT

public:
    explicit WindowPlaceKeeper(QMainWindow& window);

    // Gives the window its records 2 to 7 (or 8 to 13); an absent record keeps its value.
    // False when a value was refused: it and those after it were not applied.
    bool apply(const WindowRecords& records);
    // The window's size was just set for an outer size: keep it.
    void keepOuterSize();
    // What the records hold for the window now; its normal place and size when it is
    // maximised or minimised.
    WindowValues values() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameMargins frame() const;
    PixelPlacement placement() const;
    void correctForFrame();

    QMainWindow& window_;
    OuterSizeKeeper keeper_;
};

} // namespace quillrow
