#pragma once

#include <optional>
#include <string>

#include "app/UserInterface.h"
#include "core/ShotGroupState.h"
#include "scanner/HoleReview.h"
#include "scanner/ScannerWindow.h"
#include "scanner/ShotCapture.h"

namespace quillrow {

class MainCommands;
enum class MouseButton;

// Writes the held shots as a group file, as writeGroupFile does, but never over the
// scanned image they were measured on (g.gFileName when it names a scan), whatever link
// leads there: that is refused with an error naming both files.
Outcome<> writeGroupSparingTheScan(const std::string& target, const std::string& sourceName,
                                   const ProgramState& g);
// Whether target is the scanned image g.gFileName itself, under any name.
bool isTheScan(const std::string& target, const ProgramState& g);

// Whether the group file at groupFile was written for the scan at scan: its first line is
// exactly the header a save for scan writes now, or "From " and a name of the same file
// (the same device and inode; a relative name is taken from the current folder). False
// for anything that cannot be read as a group file's header (a FIFO, a folder, a line
// longer than a group file's).
bool cameFromScan(const std::string& groupFile, const std::string& scan);

// The items of the Shot Scanner's Help menu.
enum class ScannerHelp { First, Next, Now, Mistake };

// The commands of the Shot Scanner during one visit: the reference point, the capture of
// shots (left button) and their conversion by the magic number and the scan scale, Clear,
// Done with the automatic save, Save As, the Scale, Cursor and Help items. No Qt: the
// window turns presses into surface units (display units from the image's top-left
// corner, whatever part of it is scrolled into view) and shows what the commands say
// through ScannerWindow.
class ScannerCommands {
public:
    ScannerCommands(ProgramState& state, MainCommands& main, UserInterface& ui);

    // The window that shows the visits; none until the window exists.
    // A window attached during a visit is shown the visit's state at once.
    void setWindow(ScannerWindow* window);

    // The start of a visit, once, before the window shows: the reference point at the
    // image's top-left corner, the caption, the pointer, the log's two header lines in the
    // results window, gMessage and the scaled magic number; Help starts at its first step.
    void beginVisit();
    // Once the window shows the visit's scan: when the scan states a resolution that the
    // magic number in force measures more than 2% off, asks once a visit whether to use the
    // magic number that measures it true (as calibrateFromFile does).
    void visitShown();
    // Whether Done (or the window's close box, which acts as Done) ended the visit.
    bool visitEnded() const { return visitEnded_; }

    void press(double x, double y, MouseButton button);
    // Takes shots and proposals away; the reference point and the scale stay.
    void clear();
    // Ends the visit, first asking about proposals still held: Yes accepts them all (the
    // visit goes on if that is refused), No drops them, Cancel goes on with the visit.
    void done();
    void saveAs();
    void chooseScale(int scanFactor); // 1, 2 or 4
    void chooseCursor(int index);     // 1 to 19
    void help(ScannerHelp item);
    // Scale, Calibrate From the File's Resolution: the magic number that measures the scan
    // true to size, kept as Set Magic Number keeps it, at the 100% scale. Refused while
    // shots are held, which it would change the meaning of; nothing without a resolution.
    void calibrateFromFile();
    // The resolution that the visit's scan states in its file, read at the start of the visit.
    std::optional<int> scanResolution() const { return scanDpi_; }

    int scanFactor() const { return capture_.scanFactor(); }
    double scaledMagic() const { return capture_.scaledMagic(); }
    double referenceX() const { return capture_.referenceX(); }
    double referenceY() const { return capture_.referenceY(); }
    const HelpSteps& helpSteps() const { return helpSteps_; }

    // Hole proposals: detection's result on this visit's scan in image pixels, in place of
    // any held (holeDiameterPx as HoleReview::setProposals takes it). A visit starts without.
    void setProposals(HoleProposals proposals, double holeDiameterPx = 0);
    // The shooter's review of the proposals, which the window draws and sends its input to.
    HoleReview& review() { return review_; }
    const HoleReview& review() const { return review_; }
    // The logical dots per inch of the surface that shows the scan one image pixel to one
    // logical pixel, as the window measures presses: 96 until it says otherwise.
    void setSurfaceDpi(double dpiX, double dpiY);
    // The surface units of a point of the image, as a press on it gives them.
    double surfaceX(double imageX) const;
    double surfaceY(double imageY) const;
    // Accept All and Accept Sure Holes: each proposal (or each sure one) becomes a shot as a
    // left click at its centre does, in reading order, after the shots already held. Without
    // a reference point from a right click, the proposed aim becomes it as a right click
    // there. Refused as a whole, with a message, when the shots would be more than a group
    // holds, when there is no point of aim, or when a click would be refused; true when the
    // proposals became shots and left the review.
    bool acceptAll();
    bool acceptSureHoles();

private:
    ProgramState& g_;
    MainCommands& main_;
    UserInterface& ui_;
    ScannerWindow* window_ = nullptr;
    std::string caption_; // the caption of the visit under way
    void showCursor();
    void showState();
    void captureShot(double x, double y);
    void sayRefused(CaptureOutcome outcome);
    bool accept(bool sureOnly);
    // The log back in the results window, with gMessage.
    void setLog(const std::string& text);
    // The automatic save at Done, asking before it replaces a group of another source.
    void autoSave();
    // The resolution line and the calibrate item; the offer made once a visit.
    void showCalibration();
    bool offerPending_ = false; // the visit's offer is still to be made
    void calibrate(double magicNumber);
    std::optional<int> scanDpi_;

    bool visitEnded_ = false;
    ShotCapture capture_;
    HelpSteps helpSteps_;
    std::string saveDialogName_; // the name the window's Save As dialog last held
    HoleReview review_;
    bool referenceClicked_ = false; // whether a right click set the reference in this visit
    double surfaceDpiX_ = 96;
    double surfaceDpiY_ = 96;
};

} // namespace quillrow
