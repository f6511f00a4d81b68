#include "app/MainCommands.h"

#include <cmath>

#include "app/HelpTexts.h"
#include "app/Printing.h"
#include "core/Fliers.h"
#include "core/GroupCentre.h"
#include "core/GroupStatistics.h"
#include "core/MagicNumber.h"
#include "core/NumberFormat.h"
#include "core/NumberParse.h"
#include "core/UnitSwitch.h"
#include "files/FileNames.h"
#include "files/GroupFile.h"
#include "files/RegularFile.h"
#include "view/Caliber.h"
#include "view/TargetDrawing.h"

namespace quillrow {

namespace {

const std::vector<FileFilter> kOpenFilters = {
    {"All Files (*.*)", "*.*"},
    {"Group Files (*.qrw)", "*.qrw"},
    {"Scanned Files (*.bmp *.png *.jpg *.jpeg *.tif *.tiff)", "*.bmp *.png *.jpg *.jpeg *.tif *.tiff"},
};
const std::vector<FileFilter> kGroupFileFilter = {{"", "*.qrw"}};
const std::vector<FileFilter> kBitmapFilter = {{"", "*.bmp"}};

constexpr int kBoldLineWidth = 4;
constexpr int kThinLineWidth = 1;

constexpr const char* kScaleTooLarge =
    "At that scale the circles of the chosen caliber would be too large to draw. The scale is not changed.";
constexpr const char* kLifeSizeTooLarge =
    "At life size the circles of the chosen caliber would be too large to draw. The unit is not changed.";

constexpr const char* kMagicNumberNotAboveZero = "Enter a magic number above 0.";
constexpr const char* kMagicNumberTooLarge =
    "That magic number is too large. Enter a smaller number above 0.";

// A typed text quoted in a message: whole when short, else its start.
std::string shortened(const std::string& text)
{
    constexpr size_t kLongest = 40;
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

} // namespace

MainCommands::MainCommands(ProgramState& state, Canvas& target, UserInterface& ui)
    : g_(state), target_(&target), ui_(ui), targetLineWidth_(target.lineWidth())
{}

MainCommands::MainCommands(ProgramState& state, UserInterface& ui) : g_(state), target_(nullptr), ui_(ui) {}

MainControls MainCommands::controls() const
{
    MainControls shown = controls_;
    const bool bold = targetLineWidth_ == kBoldLineWidth;
    shown.emboldVisible = !bold;
    shown.deboldVisible = bold;
    shown.metricVisible = g_.gEnglishUnits;
    shown.englishVisible = !g_.gEnglishUnits;
    shown.autoSaveChecked = g_.gAutoSave;
    shown.inchCaptions = g_.gEnglishUnits;
    // Derived from the scale in force, so the dialog can never show another one.
    shown.scaleOption = scaleOptionFor(g_.gTwipsPerUnit, g_.gEnglishUnits);
    shown.caliberOption = caliberOption_;
    return shown;
}

FileDialogRequest MainCommands::fileDialogRequest(const std::string& title,
                                                  const std::vector<FileFilter>& filters,
                                                  const std::string& proposedName) const
{
    FileDialogRequest request;
    request.title = title;
    request.startFolder = g_.gLastDir;
    request.filters = filters;
    request.proposedName = proposedName;
    return request;
}

std::optional<std::string> MainCommands::askSaveName(const std::vector<FileFilter>& filters,
                                                     const std::string& proposedName)
{
    std::optional<std::string> chosen =
        ui_.saveFileDialog(fileDialogRequest("Save As", filters, proposedName));
    if (chosen && chosen->empty()) {
        return std::nullopt;
    }
    return chosen;
}

void MainCommands::warn(const std::string& text)
{
    ui_.messageBox(text, "", MessageIcon::Exclamation);
}

void MainCommands::open()
{
    FileDialogRequest request = fileDialogRequest("Open", kOpenFilters, controls_.dialogFileName);
    request.filterIndex = m_.mFilterIndex;
    openFile(ui_.openFileDialog(request).value_or(""));
}

void MainCommands::openFile(const std::string& name)
{
    const bool failedBefore = m_.mOpenFailed;
    std::string fileBefore = g_.gFileName;
    std::string dialogNameBefore = controls_.dialogFileName;
    const int shotsInFileBefore = m_.mShotsInFile;
    std::string partlyReadBefore = partlyRead_;
    m_.mOpenFailed = false;
    m_.mShotsInFile = 0;
    partlyRead_.clear();
    g_.gFileName.clear();
    controls_.dialogFileName = name;
    g_.gLastDir = folderPart(name);

    if (name.empty()) {
        warn("No File To Open!");
    } else if (isScanName(name)) {
        // A scanned target: its shots come from the Shot Scanner. An image that cannot
        // be read starts no visit, and the group held before stays held; a load that the
        // person cancelled leaves it as if Open had not been chosen.
        if (const Outcome<ScanRead> read = ui_.loadScan(name); !read || *read == ScanRead::Cancelled) {
            if (read) {
                m_.mOpenFailed = failedBefore;
                g_.gFileName = std::move(fileBefore);
                controls_.dialogFileName = std::move(dialogNameBefore);
                m_.mShotsInFile = shotsInFileBefore;
                partlyRead_ = std::move(partlyReadBefore);
                return;
            }
            warn(read.message());
            m_.mOpenFailed = true;
            return;
        }
        ui_.resultsWindow().show();
        g_.gShotCount = 0;
        g_.gFileName = name;
        m_.mHeaderLine = "From " + name;
        m_.mFilterIndex = 3;
        scanner_.beginVisit();
        ui_.visitScanner(scanner_);
        if (g_.gShotCount > 0) {
            recalculateAndRecenter();
            controls_.bitmapItemsEnabled = true;
        }
    } else {
        ui_.resultsWindow().show();
        g_.gShotCount = 0;
        g_.gFileName = name;
        m_.mFilterIndex = 2;
        const GroupReadSummary result = readGroupFile(name, g_, m_.mHeaderLine);
        m_.mShotsInFile = result.shotsInFile;
        if (!result.outcome) {
            warn(result.outcome.message());
        } else if (result.cutAtLimit) {
            warn(kShotLimitMessage);
        }
        if (!result.outcome || result.cutAtLimit) {
            // What was read is only part of the file: saving it back must not be one
            // click away, or the rest of the file would be lost. Save asks first.
            partlyRead_ = name;
        }
        if (!result.outcome) {
            // A read that stopped at an error ends Open here: its shots are not shown,
            // and not offered for saving either.
            m_.mOpenFailed = true;
            controls_.saveItemsEnabled = false;
            return;
        }
        controls_.saveItemsEnabled = true;
        controls_.bitmapItemsEnabled = true;
        recalculateAndRecenter();
    }
    controls_.fileLabel = fileNamePart(name);
}

void MainCommands::save()
{
    std::string target = controls_.dialogFileName;
    if (!target.ends_with(".qrw")) {
        const auto chosen = askSaveName(kGroupFileFilter, qrwNameFor(target));
        if (!chosen) {
            return;
        }
        target = *chosen;
        controls_.dialogFileName = target;
        g_.gLastDir = folderPart(target);
    }
    if (isPartlyRead(target) &&
        !ui_.askYesNo(target + " holds more shots than were read; saving it here keeps only the first " +
                          std::to_string(kMaxShots) + ". Save anyway?",
                      "Save")) {
        return;
    }
    writeGroupTo(target);
}

bool MainCommands::isPartlyRead(const std::string& target) const
{
    return !partlyRead_.empty() && (target == partlyRead_ || isSameFile(target, partlyRead_));
}

void MainCommands::saveAs()
{
    const auto chosen = askSaveName(kGroupFileFilter,
                                    g_.gFileName.ends_with(".qrw") ? g_.gFileName : qrwNameFor(g_.gFileName));
    if (!chosen) {
        return;
    }
    controls_.dialogFileName = *chosen;
    g_.gLastDir = folderPart(*chosen);
    writeGroupTo(*chosen);
}

void MainCommands::writeGroupTo(const std::string& target)
{
    // Once written, the file holds what is held: nothing more is left in it to lose.
    const bool overPartlyRead = isPartlyRead(target);
    if (Outcome<> written = writeGroupSparingTheScan(target, target, g_); !written) {
        warn(written.message());
        return;
    }
    if (overPartlyRead) {
        partlyRead_.clear();
    }
    controls_.fileLabel = fileNamePart(target);
}

void MainCommands::toggleAutoSave()
{
    g_.gAutoSave = !g_.gAutoSave;
}

void MainCommands::saveBitmap()
{
    // The dialog's name is only read: after the export it still names the group's file.
    const std::string groupName = controls_.dialogFileName;
    std::string target = derivedBitmapName(groupName);
    if (!isScanName(groupName)) {
        const auto chosen = askSaveName(kBitmapFilter, target);
        if (!chosen) {
            return;
        }
        target = *chosen;
        g_.gLastDir = folderPart(target);
    }
    writeBitmapTo(target, groupName);
}

void MainCommands::saveBitmapAs()
{
    const auto chosen = askSaveName(kBitmapFilter, derivedBitmapName(g_.gFileName));
    if (!chosen) {
        return;
    }
    g_.gLastDir = folderPart(*chosen);
    writeBitmapTo(*chosen, controls_.dialogFileName);
}

void MainCommands::writeBitmapTo(const std::string& target, const std::string& groupName)
{
    // The picture must never take the place of the shots it shows: neither the file they
    // were opened from (a group file or a scan) nor the one they were last saved to.
    for (const std::string& source : {g_.gFileName, groupName}) {
        if (!source.empty() && isSameFile(target, source)) {
            warn(cannotSave(target, "that is the file the shots come from. Choose another name.").message);
            return;
        }
    }
    const Outcome<> saved =
        saveBitmap_ ? saveBitmap_(target) : cannotSave(target, "there is no target picture to save.");
    if (!saved) {
        warn(saved.message());
    }
}

bool MainCommands::printTarget()
{
    const std::unique_ptr<PrinterPage> page = startPrintedPage(ui_, PrintDialogKind::PrinterSetup);
    if (!page) {
        return false;
    }
    if (Outcome<> allowed = pageAllowed(*page, g_.gFileName); !allowed) {
        warn(allowed.message());
        return false;
    }
    PrinterPage& paper = *page;
    paper.setLineWidth(printerLineWidth_);
    // The page is laid out as the screen's surface, with the paper's width and height.
    const TargetGeometry geometry = TargetGeometry::of(paper, m_, g_.gTwipsPerUnit);
    drawGrid(paper, geometry);
    if (g_.gShotCount <= 0) {
        warn(kNoShotFileOpened);
    } else {
        drawShots(paper, g_, geometry);
        if (const std::optional<ShotPoint> mean = keptMean(g_)) {
            drawCross(paper, geometry, *mean);
        }
    }
    paper.setDrawColor(kBlack);
    paper.setCurrentX(paper.printableLeft());
    paper.setCurrentY(paper.printableTop());
    paper.printText(g_.gMessage);
    return finishPage(paper, ui_);
}

void MainCommands::printerSetup()
{
    ui_.choosePrinter(PrintDialogKind::PrinterSetup);
}

// The grid once after each clearing, at the offset as it is; then the group at that same
// offset, after which the target is centred on the kept mean for what follows (Calculate
// Group measures about it, the next drawing is centred). With no kept shot the offset stays.
void MainCommands::displayTarget()
{
    if (m_.mScreenCleared != 0) {
        if (target_) {
            drawGrid(*target_, TargetGeometry::of(*target_, m_, g_.gTwipsPerUnit));
        }
        m_.mScreenCleared = 0;
    }
    if (g_.gShotCount <= 0) {
        m_.mNoShots = true;
        warn(kNoShotFileOpened);
        return;
    }
    if (target_) {
        drawGroup(*target_, g_, m_);
    }
    if (const std::optional<CentreOffset> centre = keptMeanOffset(g_)) {
        m_.mGroupCenterX = centre->x;
        m_.mGroupCenterY = centre->y;
    }
}

void MainCommands::clearScreen()
{
    if (target_) {
        target_->clear();
    }
    m_.mScreenCleared = 1;
}

void MainCommands::calculateGroup()
{
    ResultsWindow& results = ui_.resultsWindow();
    if (g_.gShotCount > 0) {
        const GroupStatistics stats = statistics_.calculate(g_, m_);
        for (int i = 0; i < g_.gShotCount; ++i) {
            const auto at = static_cast<size_t>(i);
            // Deliberate: only kept shots get a new radius; a flier keeps the one it had
            // when last kept, and Identify Fliers judges it by that.
            if (isKept(g_.gShotFlag[at])) {
                m_.mShotRadius[at] = stats.radii[at];
            }
        }
        m_.mMeanRadius = stats.meanRadius;
        results.setCaption("Group Statistics");
        results.show();
        const std::string& name = controls_.dialogFileName;
        const std::string& header = m_.mHeaderLine;
        results.setText(reportTextShown_ ? formatReport(stats, reportTextShown_(name),
                                                        reportTextShown_(header), g_.gEnglishUnits)
                                         : formatReport(stats, name, header, g_.gEnglishUnits));
        if (groupCalculated_) {
            groupCalculated_();
        }
    } else {
        warn(kNoShotFileOpened);
    }
    g_.gMessage = results.text();
}

void MainCommands::identifyFliers()
{
    if (target_) {
        target_->setDrawColor(kBlue);
    }
    if (g_.gShotCount <= 0) {
        g_.gKeptCount = 0;
        warn("No shot file opened");
    } else if (m_.mMeanRadius && *m_.mMeanRadius > 0) {
        const FlierJudgement judged = classifyFliers(g_.gShotCount, m_.mShotRadius, *m_.mMeanRadius);
        for (int i = 0; i < g_.gShotCount; ++i) {
            g_.gShotFlag[static_cast<size_t>(i)] = judged.flags[static_cast<size_t>(i)];
        }
        g_.gKeptCount = judged.kept;
        for (const int i : judged.fliers) {
            if (target_) {
                const auto at = static_cast<size_t>(i);
                const SurfacePoint p = TargetGeometry::of(*target_, m_, g_.gTwipsPerUnit)
                                           .toSurface(g_.gShotX[at], g_.gShotY[at]);
                target_->circle(p.x, p.y, g_.gCaliberRadius);
            }
        }
    } else if (calculateReminder_) {
        // Deliberate: also after a Calculate whose kept shots had no spread (mean radius 0).
        warn("Run Calculate first");
    }
    if (target_) {
        target_->setDrawColor(kBlack);
    }
}

void MainCommands::resetGroup()
{
    resetFlags(g_, m_);
    // The offset is back at the origin: the next Display Target draws the grid there.
    m_.mScreenCleared = 1;
}

void MainCommands::zeroGroup()
{
    if (g_.gShotCount <= 0) {
        m_.mNoShots = true;
        warn(kNoShotFileOpened);
        return;
    }
    shiftGroupToOrigin(g_, m_);
    recalculateAndRecenter();
}

void MainCommands::recalculateAndRecenter()
{
    displayTarget();
    calculateGroup();
    clearScreen();
    displayTarget();
}

void MainCommands::go()
{
    open();
    m_.mNoShots = false;
    if (m_.mOpenFailed || !(g_.gMagicNumber > 1)) {
        return;
    }
    displayTarget();
    if (m_.mNoShots) {
        return;
    }
    calculateGroup();
    identifyFliers();
    displayTarget();
    clearScreen();
    displayTarget();
    calculateGroup();
}

void MainCommands::setTargetLineWidth(int width)
{
    targetLineWidth_ = width;
    if (target_) {
        target_->setLineWidth(width);
    }
}

void MainCommands::emboldTarget()
{
    setTargetLineWidth(kBoldLineWidth);
    printerLineWidth_ = kBoldLineWidth;
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

void MainCommands::deboldTarget()
{
    setTargetLineWidth(kThinLineWidth);
    printerLineWidth_ = kThinLineWidth;
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

void MainCommands::switchToMetric()
{
    if (g_.gEnglishUnits) {
        switchUnit(false);
    }
}

void MainCommands::switchToEnglish()
{
    if (!g_.gEnglishUnits) {
        switchUnit(true);
    }
}

// Brings the display to life size in the current unit, converts the held shots to the
// other unit and redraws them. Everything is checked before anything changes.
void MainCommands::switchUnit(bool toInches)
{
    ProgramState lifeSize = g_;
    if (scaleOptionFor(g_.gTwipsPerUnit, g_.gEnglishUnits) != ScaleOption::LifeSize &&
        !applyScale(lifeSize, ScaleOption::LifeSize)) {
        warn(kLifeSizeTooLarge);
        return;
    }
    if (!toInches) {
        for (int i = 0; i < g_.gShotCount && i < kMaxShots; ++i) {
            const auto at = static_cast<size_t>(i);
            if (!(std::fabs(g_.gShotX[at] * kCentimetresPerInch) <= kMaxCoordinate &&
                  std::fabs(g_.gShotY[at] * kCentimetresPerInch) <= kMaxCoordinate)) {
                warn("Shot " + std::to_string(i + 1) + " would lie more than " +
                     std::to_string(static_cast<long>(kMaxCoordinate)) +
                     " centimetres from the origin. The unit is not changed.");
                return;
            }
        }
    }
    g_.gCaliberRadius = lifeSize.gCaliberRadius;
    g_.gTwipsPerUnit = lifeSize.gTwipsPerUnit;
    if (toInches) {
        switchToInches(g_);
    } else {
        switchToCentimetres(g_);
    }
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

void MainCommands::selectScale(ScaleOption option)
{
    // Selecting the scale in force again changes nothing: in centimetres the rescale by
    // 566.928 against the stored 567 would shrink the radius a little each time.
    if (scaleOptionFor(g_.gTwipsPerUnit, g_.gEnglishUnits) == option) {
        return;
    }
    if (!applyScale(g_, option)) {
        warn(kScaleTooLarge);
    }
}

void MainCommands::openCaliberDialog()
{
    if (!caliberNoticeGiven_) {
        caliberNoticeGiven_ = true;
        warn(kCaliberNotice);
    }
}

void MainCommands::selectCaliber(int index)
{
    if (index < 0 || index >= kSpecifyOption) {
        return;
    }
    caliberOption_ = index;
    g_.gCaliberRadius =
        caliberRadius(kCalibers[static_cast<size_t>(index)], g_.gEnglishUnits, g_.gTwipsPerUnit);
}

void MainCommands::selectSpecify(const std::string& text)
{
    const SpecifiedCaliber read = readSpecifiedCaliber(text, g_.gEnglishUnits, g_.gTwipsPerUnit);
    switch (read.outcome) {
    case SpecifiedCaliber::Outcome::Radius:
        caliberOption_ = kSpecifyOption;
        g_.gCaliberRadius = read.radius;
        break;
    case SpecifiedCaliber::Outcome::NoNumber:
        caliberOption_ = kSpecifyOption;
        g_.gCaliberRadius = caliberRadius(kCalibers[0], g_.gEnglishUnits, g_.gTwipsPerUnit);
        warn(kSpecifyMessage);
        break;
    case SpecifiedCaliber::Outcome::TooLarge:
        // The previous calibre stays, and with it its option.
        warn("A caliber of " + shortened(text) +
             " cannot be drawn at this display scale: its circles would be too large. "
             "The caliber is not changed.");
        break;
    }
}

void MainCommands::confirmCaliber(const std::string& specifyText)
{
    if (caliberOption_ == kSpecifyOption) {
        selectSpecify(specifyText);
    }
}

void MainCommands::finishDisplayDialog()
{
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

std::string MainCommands::magicNumberText() const
{
    return formatMagicNumber(g_.gMagicNumber);
}

bool MainCommands::setMagicNumber(const std::string& text)
{
    // A calibration: the whole box one number, never its start alone ("9e2" is 900, and
    // "1,200" no number at all rather than 1.2).
    const ParsedNumber parsed = parseEnteredNumber(text);
    const double value = parsed.status == ParsedNumber::Status::Ok ? parsed.value : 0;
    if (parsed.status == ParsedNumber::Status::OutOfRange) {
        warn(kMagicNumberTooLarge);
        return false;
    }
    // The scanner divides by it: 0 or a negative value would measure nothing useful.
    // 1 stays allowed, as it makes a calibration run.
    if (!(value > 0)) {
        warn(kMagicNumberNotAboveZero);
        return false;
    }
    ProgramState stored = g_;
    storeMagicNumber(stored, value);
    switch (magicNumberFault(stored)) {
    case MagicNumberFault::None:
        break;
    case MagicNumberFault::NotAboveZero:
        warn(kMagicNumberNotAboveZero);
        return false;
    case MagicNumberFault::TooLarge:
        warn(kMagicNumberTooLarge);
        return false;
    }
    storeMagicNumber(g_, value);
    return true;
}

void MainCommands::showMagicNumberHelp()
{
    showHelpText(kMagicHelpCaption, kMagicNumberHelpText);
}

void MainCommands::showHowTo()
{
    showHelpText(kHowToCaption, kHowToText);
}

void MainCommands::showHelpText(const char* caption, const char* text)
{
    ResultsWindow& results = ui_.resultsWindow();
    results.setCaption(caption);
    results.setOuterWidth(kHelpWindowWidth);
    results.show();
    results.setText(text);
    g_.gMessage = results.text();
}

void MainCommands::showFlierHelp()
{
    ui_.messageBox(kFlierHelpText, kFlierHelpTitle, MessageIcon::Information);
}

void MainCommands::showAutoSaveHelp()
{
    ui_.messageBox(kAutoSaveHelpText, kAutoSaveHelpTitle, MessageIcon::Information);
}

void MainCommands::showAbout()
{
    ui_.messageBox(kAboutText, kAboutTitle, MessageIcon::Information);
}

void MainCommands::pressTarget(double x, double y, MouseButton button)
{
    if (!target_) {
        return;
    }
    const TargetGeometry geometry = TargetGeometry::of(*target_, m_, g_.gTwipsPerUnit);
    const std::optional<int> hit = shotAt(g_, geometry, x, y, g_.gCaliberRadius);
    if (!hit) {
        // The text the next print shows. A results window that does not exist has no
        // text to give, and the statistics already there must not be lost.
        if (ResultsWindow* results = ui_.existingResultsWindow()) {
            g_.gMessage = results->text();
        }
        return;
    }
    const auto at = static_cast<size_t>(*hit);
    if (button == MouseButton::Right) {
        toggleFlier(g_, *hit);
        drawShot(*target_, g_, geometry, *hit);
        return;
    }
    ResultsWindow& results = ui_.resultsWindow();
    results.show();
    results.setText("Shot " + std::to_string(*hit + 1) + ": (" + formatFixed3(g_.gShotX[at]) + ", " +
                    formatFixed3(g_.gShotY[at]) + ")");
}

} // namespace quillrow
