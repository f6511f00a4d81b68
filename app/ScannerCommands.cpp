/*
 * Drives the Shot Scanner. beginVisit resets the reference, log and help steps and reads the
 * scan's resolution, and visitShown then offers a calibration at most once per visit. Each press
 * either sets the reference or captures a shot through capture_ into the shared ProgramState g_,
 * and a log line is appended to the results window, which gMessage mirrors. Proposed holes held in
 * review_ are tried on copies and then replayed as presses, so they are accepted all or none. done
 * ends the visit and may auto-save the group beside the scan; window_ may be null, and then only
 * the display updates are skipped.
 */
#include "app/ScannerCommands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/MainCommands.h"
#include "app/ResolutionCalibration.h"
#include "core/MagicNumber.h"
#include "files/FileNames.h"
#include "files/GroupFile.h"
#include "files/RegularFile.h"
#include "scanner/CursorTable.h"
#include "scanner/ScanResolution.h"
#include "view/Units.h"

namespace quillrow {

namespace {

const std::vector<FileFilter> kScannerSaveFilter = {{"", "*.qrw"}};

constexpr const char* kGroupFullMessage =
    "A group holds at most 32 shots. This shot is not stored; Clear starts the capture over.";
constexpr const char* kCalibrateClearFirstMessage =
    "Calibrating changes how every shot is measured, and shots are held that were measured with "
    "the magic number in force. Clear them first, then calibrate.";
constexpr const char* kNoMagicNumberMessage =
    "The magic number is not a usable number above 0, so no shot can be measured. Set the magic "
    "number first (Display, Set Magic Number).";

constexpr const char* kNoAimMessage =
    "There is no point of aim to measure from: none was found on the scan and no reference point is set. "
    "Right click on the point of aim first, then accept the holes again.";
constexpr const char* kNoSureHoleMessage =
    "None of the proposed holes is sure. Check the doubtful ones and accept them with Accept All.";

// With 3 holes and 30 held it says "Accepting 3 holes would make 33 shots"; "hole" is singular
// only for 1.
std::string tooManyShotsMessage(size_t accepted, int held)
{
    return "Accepting " + std::to_string(accepted) + (accepted == 1 ? " hole" : " holes") + " would make " +
           std::to_string(accepted + static_cast<size_t>(held)) + " shots, and a group holds at most " +
           std::to_string(kMaxShots) + ". None is accepted: delete proposals, or Clear the shots first.";
}

std::string outOfBoundsMessage(bool inches)
{
    // The cast to long makes std::to_string print a whole number rather than six decimals.
    return "This shot would lie more than " + std::to_string(static_cast<long>(kMaxCoordinate)) +
           (inches ? " inches" : " centimetres") +
           " from the reference point and is not stored. Check the magic number (Display, Set Magic Number).";
}

struct HelpText {
    const char* title;
    std::vector<const char*> lines;
};

HelpText helpText(ScannerHelp item)
{
    // Mistake breaks out to the general help returned after the switch, which any other value also
    // reaches.
    switch (item) {
    case ScannerHelp::First:
        return {"What Do I Do First?",
                {
                    "Set the scale.",
                    "Using the <Scale> menu, select the appropriate",
                    "scale for the current image.",
                }};
    case ScannerHelp::Next:
        return {"What Do I Do Next?",
                {
                    "Set the reference point for measurements.",
                    "Place the cursor over the target center and",
                    "right click the mouse.  You can place the",
                    "reference point anywhere you'd like, the only",
                    "impact will be to the location of the group center.",
                    "If you're using this to sight in a gun, you'll likely",
                    "want the reference point to be the point of aim.",
                    "If, however, you are shooting for minimum group size,",
                    "usually the group center (and point of aim) are not",
                    "important.  Hence, place the cursor anywhere on the",
                    "image and right click.",
                }};
    case ScannerHelp::Now:
        return {"What Do I Do Now?",
                {
                    "Capture the location of each shot.",
                    "Place the cursor over one of the bullet holes and",
                    "left click the mouse (you can select an alternate",
                    "cursor using the <Cursor> menu).  Repeat for all",
                    "bullet holes on the image.",
                    "When you've captured them all, click <Done>.",
                }};
    case ScannerHelp::Mistake:
        break;
    }
    return {"Shot Scanner Help",
            {
                "Any time you don't like what you did,",
                "simply click on the <Clear> menu.",
                "This erases all shots you've entered in the current",
                "scanner session.  The target center and scale are",
                "left untouched.",
            }};
}

} // namespace

Outcome<> writeGroupSparingTheScan(const std::string& target, const std::string& sourceName,
                                   const ProgramState& g)
{
    // The check comes before writing, so neither Auto Save nor Save As can write over the image
    // being measured.
    if (isTheScan(target, g)) {
        return cannotSave(target, "it is the scanned image " + g.gFileName + " itself");
    }
    return writeGroupFile(target, sourceName, g);
}

bool isTheScan(const std::string& target, const ProgramState& g)
{
    // Only a scan open in g can match; any other open file makes this false whatever the target
    // is.
    return isScanName(g.gFileName) && isSameFile(target, g.gFileName);
}

bool cameFromScan(const std::string& groupFile, const std::string& scan)
{
    // An unreadable file or header counts as not coming from this scan.
    const std::optional<std::string> header = readGroupHeader(groupFile);
    if (!header) {
        return false;
    }
    if (*header == groupHeaderLine(scan)) {
        return true;
    }
    constexpr std::string_view kFrom = "From ";
    // A "From " header with a name after it also matches when that name is the scan under another
    // spelling of its path.
    return header->size() > kFrom.size() && header->compare(0, kFrom.size(), kFrom) == 0 &&
           isSameFile(header->substr(kFrom.size()), scan);
}

// capture_ starts with the magic number in force; beginVisit sets it again at each visit.
ScannerCommands::ScannerCommands(ProgramState& state, MainCommands& main, UserInterface& ui)
    : g_(state), main_(main), ui_(ui), capture_(state.gMagicNumber)
{}

void ScannerCommands::setWindow(ScannerWindow* window)
{
    // A null window is allowed; showState then does nothing until a window is set.
    window_ = window;
    showState();
}

// Everything a visit shows but the read-out, which the window keeps from visit to visit.
void ScannerCommands::showState()
{
    if (window_ == nullptr) {
        return;
    }
    // Before the first visit there is no caption, so the window keeps its own.
    if (!caption_.empty()) {
        window_->setCaption(caption_);
    }
    showCursor();
    window_->setScaleTicked(capture_.scanFactor());
    window_->setScaleLabel(scanScaleLabel(capture_.scanFactor()));
    window_->setHelpSteps(helpSteps_);
    showCalibration();
}

void ScannerCommands::showCalibration()
{
    if (window_ == nullptr) {
        return;
    }
    window_->setResolutionLine(resolutionLine(scanDpi_));
    // Calibrating is disabled without a resolution and marked Clear First while shots are held,
    // which are the cases calibrateFromFile refuses. This is why captures and Clear call
    // showCalibration again.
    window_->setCalibrateItem(!scanDpi_             ? CalibrateItem::NoResolution
                              : g_.gShotCount > 0 ? CalibrateItem::ClearFirst
                                                  : CalibrateItem::Enabled);
}

void ScannerCommands::visitShown()
{
    // The flag set by beginVisit is cleared before asking, so the question comes at most once per
    // visit, even when it is declined. Nothing is asked after done or without a resolution.
    if (!offerPending_ || visitEnded_ || !scanDpi_) {
        return;
    }
    offerPending_ = false;
    const auto offer = calibrationOffer(*scanDpi_, g_, capture_.scanFactor(), ui_.scanSurfaceDpi());
    if (offer && ui_.askYesNo(offer->question, "Shot Scanner")) {
        calibrate(offer->magicNumber);
    }
}

void ScannerCommands::calibrateFromFile()
{
    if (!scanDpi_) {
        return;
    }
    // Held shots were measured with the old magic number, so a new one would disagree with them.
    if (g_.gShotCount > 0) {
        ui_.messageBox(kCalibrateClearFirstMessage, "", MessageIcon::Exclamation);
        return;
    }
    calibrate(magicNumberInUnit(*scanDpi_, g_, ui_.scanSurfaceDpi()));
}

void ScannerCommands::calibrate(double magicNumber)
{
    // The offered number is worked out for the 100% scale, so the scale is set back to 1 after the
    // number is stored.
    storeMagicNumber(g_, magicNumber);
    chooseScale(1); // which takes the new magic number
}

// A cursor file that cannot be read gives the cross-hair, and the choice becomes it.
void ScannerCommands::showCursor()
{
    if (window_ != nullptr && !window_->setCursor(g_.gCursorIndex)) {
        g_.gCursorIndex = kCrossHairCursor;
    }
}

void ScannerCommands::beginVisit()
{
    visitEnded_ = false;
    // The reference goes back to the origin and counts as not clicked, so accepting holes uses the
    // aim found on the scan until a right click.
    capture_.setReference(0, 0);
    referenceClicked_ = false;
    review_.clear();
    // An out-of-range cursor index in the state falls back to the cross-hair before the window
    // shows it.
    if (!isCursorIndex(g_.gCursorIndex)) {
        g_.gCursorIndex = kCrossHairCursor;
    }
    setLog(captureLogHeader(g_.gFileName, g_.gEnglishUnits));
    capture_.setMagicNumber(g_.gMagicNumber);
    helpSteps_ = HelpSteps{};
    caption_ = "Shot Scanner - " + g_.gFileName;
    // This is empty when the file gives no resolution, which disables calibration and the offer.
    scanDpi_ = readScanResolution(g_.gFileName);
    offerPending_ = true;
    showState();
}

void ScannerCommands::press(double x, double y, MouseButton button)
{
    // Left captures a shot; every other button moves the reference.
    if (button == MouseButton::Left) {
        captureShot(x, y);
    } else {
        capture_.setReference(x, y);
        referenceClicked_ = true;
    }
    // The log is copied after every press, refused or not, so the state holds the log as shown.
    g_.gMessage = ui_.resultsWindow().text();
    main_.setSaveItemsEnabled(true);
}

void ScannerCommands::captureShot(double x, double y)
{
    ShotPoint shot;
    // shot is used only on Stored; other outcomes are reported and log nothing.
    const CaptureOutcome outcome = capture_.capture(x, y, g_, shot);
    if (outcome != CaptureOutcome::Stored) {
        sayRefused(outcome);
        return;
    }
    if (window_ != nullptr) {
        window_->setReadout(captureReadout(shot, g_.gEnglishUnits));
    }
    ResultsWindow& results = ui_.resultsWindow();
    results.setText(results.text() + captureLogLine(shot));
    // The first shot turns the calibrate item to Clear First.
    showCalibration();
}

void ScannerCommands::sayRefused(CaptureOutcome outcome)
{
    switch (outcome) {
    case CaptureOutcome::Stored:
        break;
    case CaptureOutcome::GroupFull:
        ui_.messageBox(kGroupFullMessage, "", MessageIcon::Exclamation);
        break;
    case CaptureOutcome::OutOfBounds:
        ui_.messageBox(outOfBoundsMessage(g_.gEnglishUnits), "", MessageIcon::Exclamation);
        break;
    case CaptureOutcome::NoMagicNumber:
        ui_.messageBox(kNoMagicNumberMessage, "", MessageIcon::Exclamation);
        break;
    }
}

// Keeps the results window and gMessage in step.
void ScannerCommands::setLog(const std::string& text)
{
    ui_.resultsWindow().setText(text);
    g_.gMessage = text;
}

void ScannerCommands::clear()
{
    // Shots and proposals go, but the reference, scale and magic number stay; with no shot left,
    // the save items are turned off.
    setLog(captureLogHeader(g_.gFileName, g_.gEnglishUnits));
    g_.gShotCount = 0;
    review_.clear();
    main_.setSaveItemsEnabled(false);
    showCalibration();
}

void ScannerCommands::done()
{
    // Pending proposals must be settled first. Yes accepts them all, and a refused acceptance
    // keeps the visit open; No discards them; Cancel returns with nothing changed.
    if (!review_.empty()) {
        const size_t count = review_.holes().size();
        const std::string question = count == 1 ? std::string("Accept the proposed hole?")
                                                : "Accept the " + std::to_string(count) + " proposed holes?";
        switch (ui_.askYesNoCancel(question, "Done")) {
        case Answer::Yes:
            if (!acceptAll()) {
                return;
            }
            break;
        case Answer::No:
            review_.clear();
            break;
        case Answer::Cancel:
            return;
        }
    }
    // Without a shot there is nothing to save: a group file already beside the image
    // must not be replaced by a bare header.
    if (g_.gAutoSave && g_.gShotCount > 0) {
        autoSave();
    }
    // Stops visitShown from offering a calibration for the rest of this visit.
    visitEnded_ = true;
}

void ScannerCommands::setProposals(HoleProposals proposals, double holeDiameterPx)
{
    review_.setProposals(std::move(proposals), holeDiameterPx);
}

void ScannerCommands::setSurfaceDpi(double dpiX, double dpiY)
{
    // Both values must be finite and above 0, or the previous pair stays.
    if (std::isfinite(dpiX) && dpiX > 0 && std::isfinite(dpiY) && dpiY > 0) {
        surfaceDpiX_ = dpiX;
        surfaceDpiY_ = dpiY;
    }
}

double ScannerCommands::surfaceX(double imageX) const
{
    // Proposals are in image pixels, while presses take display units of the surface.
    return pixelsToDisplayUnits(imageX, surfaceDpiX_);
}

double ScannerCommands::surfaceY(double imageY) const
{
    return pixelsToDisplayUnits(imageY, surfaceDpiY_);
}

bool ScannerCommands::acceptAll()
{
    return accept(false);
}

bool ScannerCommands::acceptSureHoles()
{
    return accept(true);
}

bool ScannerCommands::accept(bool sureOnly)
{
    const std::vector<HoleProposal> holes = review_.inReadingOrder(sureOnly);
    // An empty list while proposals are present means that none was sure; with no proposals at all
    // there is nothing to say.
    if (holes.empty()) {
        if (!review_.empty()) {
            ui_.messageBox(kNoSureHoleMessage, "", MessageIcon::Exclamation);
        }
        return false;
    }
    // A negative count is taken as 0, so the sum cannot wrap when it is made unsigned.
    const int held = std::max(0, static_cast<int>(g_.gShotCount));
    if (held + holes.size() > static_cast<size_t>(kMaxShots)) {
        ui_.messageBox(tooManyShotsMessage(holes.size(), held), "", MessageIcon::Exclamation);
        return false;
    }
    ShotCapture trial = capture_;
    // Without a right click, the reference comes from the aim point found on the scan, converted
    // like the holes.
    if (!referenceClicked_) {
        if (!review_.aim()) {
            ui_.messageBox(kNoAimMessage, "", MessageIcon::Exclamation);
            return false;
        }
        trial.setReference(surfaceX(review_.aim()->x), surfaceY(review_.aim()->y));
    }
    // The clicks are tried on a copy first, so that the holes become shots all or none.
    ProgramState trialState = g_;
    for (const HoleProposal& hole : holes) {
        ShotPoint ignored;
        const CaptureOutcome outcome =
            trial.capture(surfaceX(hole.centre.x), surfaceY(hole.centre.y), trialState, ignored);
        if (outcome != CaptureOutcome::Stored) {
            sayRefused(outcome);
            return false;
        }
    }
    // The real pass replays the clicks through press, so each hole gets the same log line, readout
    // and gMessage as a mouse click. Pressing the aim first marks the reference as clicked, so
    // later acceptances keep it.
    if (!referenceClicked_) {
        press(surfaceX(review_.aim()->x), surfaceY(review_.aim()->y), MouseButton::Right);
    }
    for (const HoleProposal& hole : holes) {
        press(surfaceX(hole.centre.x), surfaceY(hole.centre.y), MouseButton::Left);
    }
    // Sure-only acceptance leaves the doubtful proposals for review.
    if (sureOnly) {
        review_.keepDoubtful();
    } else {
        review_.clear();
    }
    return true;
}

void ScannerCommands::autoSave()
{
    const std::string target = autoSaveTarget(g_.gFileName);
    // Another scan's group may be there under the same name (t1.png beside t1.jpg), or a
    // group typed by hand: only the group of this very scan is replaced without a word.
    // The scan itself in the group's place is refused below, without a question first.
    std::error_code ignored;
    // symlink_status also sees a dangling link; an error reading the status counts as nothing
    // there, so nothing is asked.
    const bool somethingThere = std::filesystem::exists(std::filesystem::symlink_status(target, ignored));
    if (somethingThere && !isTheScan(target, g_) && !cameFromScan(target, g_.gFileName) &&
        !ui_.askYesNo(target + " holds a group that did not come from this scan. Replace it?", "Auto Save")) {
        return;
    }
    if (Outcome<> written = writeGroupSparingTheScan(target, g_.gFileName, g_); !written) {
        ui_.messageBox(written.message(), "", MessageIcon::Exclamation);
    }
}

void ScannerCommands::saveAs()
{
    FileDialogRequest request;
    request.title = "Save As";
    request.filters = kScannerSaveFilter;
    request.proposedName = saveDialogName_;
    // The dialog would ask about the name as typed, not about the one with ".qrw" added.
    request.dialogConfirmsReplace = false;
    const std::optional<std::string> chosen = ui_.saveFileDialog(request);
    if (!chosen || chosen->empty()) {
        return;
    }
    // The name is kept as typed, before any confirmation, so the next dialog proposes it even when
    // this save is refused.
    saveDialogName_ = *chosen;
    // The checks below look at the file actually written, not at the name as typed.
    const std::string target = scannerSaveTarget(*chosen);
    // The scan itself in the group's place is refused below, without a question first.
    if (!isTheScan(target, g_) && !confirmReplace(ui_, target, "Save As")) {
        return;
    }
    if (Outcome<> written = writeGroupSparingTheScan(target, *chosen, g_); !written) {
        ui_.messageBox(written.message(), "", MessageIcon::Exclamation);
    }
}

void ScannerCommands::chooseScale(int scanFactor)
{
    // An unknown factor is ignored, leaving the scale and the window as they were.
    if (!isScanFactor(scanFactor)) {
        return;
    }
    // The capture is given the magic number in force together with the factor, which is how
    // calibrate brings in a new number.
    capture_.setScanFactor(scanFactor, g_.gMagicNumber);
    if (window_ != nullptr) {
        window_->setScaleTicked(scanFactor);
        window_->setScaleLabel(scanScaleLabel(scanFactor));
    }
}

void ScannerCommands::chooseCursor(int index)
{
    // The index is checked before the narrowing cast to int16_t.
    if (!isCursorIndex(index)) {
        return;
    }
    g_.gCursorIndex = static_cast<int16_t>(index);
    showCursor();
}

void ScannerCommands::help(ScannerHelp item)
{
    const HelpText help = helpText(item);
    std::string text;
    for (const char* line : help.lines) {
        // Lines are joined with CR LF, each one ending with it.
        text += std::string(line) + "\r\n";
    }
    ui_.messageBox(text, help.title, MessageIcon::Information);
    // The steps advance from First to Next to Now; Mistake changes nothing and leaves the window
    // alone.
    switch (item) {
    case ScannerHelp::First:
        helpSteps_.first = false;
        helpSteps_.next = true;
        break;
    case ScannerHelp::Next:
    case ScannerHelp::Now:
        helpSteps_.next = false;
        helpSteps_.now = true;
        break;
    case ScannerHelp::Mistake:
        return;
    }
    if (window_ != nullptr) {
        window_->setHelpSteps(helpSteps_);
    }
}

} // namespace quillrow
