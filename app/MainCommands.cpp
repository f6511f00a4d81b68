#include "app/MainCommands.h"

#include "core/Fliers.h"
#include "core/GroupStatistics.h"
#include "files/GroupFile.h"
#include "view/TargetDrawing.h"

namespace quillrow {

namespace {

const std::vector<FileFilter> kOpenFilters = {
    {"All Files (*.*)", "*.*"},
    {"Group Files (*.qrw)", "*.qrw"},
    {"Scanned Files (*.bmp)", "*.bmp"},
};
const std::vector<FileFilter> kGroupFileFilter = {{"", "*.qrw"}};

constexpr int kBoldLineWidth = 4;
constexpr int kThinLineWidth = 1;

} // namespace

MainCommands::MainCommands(ProgramState& state, Canvas& target, UserInterface& ui)
    : g_(state), target_(target), ui_(ui)
{}

void MainCommands::open()
{
    m_.mOpenFailed = false;
    g_.gFileName.clear();

    FileDialogRequest request;
    request.title = "Open";
    request.startFolder = g_.gLastDir;
    request.filters = kOpenFilters;
    request.filterIndex = m_.mFilterIndex;
    request.proposedName = controls_.dialogFileName;
    const std::string name = ui_.openFileDialog(request).value_or("");
    controls_.dialogFileName = name;
    g_.gLastDir = folderPart(name);

    if (name.empty()) {
        ui_.messageBox("No File To Open!", "", MessageIcon::Exclamation);
    } else {
        ui_.resultsWindow().show();
        g_.gShotCount = 0;
        g_.gFileName = name;
        if (isBitmapName(name)) {
            // A scanned target: its shots come from the Shot Scanner.
            m_.mHeaderLine = "From " + name;
            m_.mFilterIndex = 3;
        } else {
            m_.mFilterIndex = 2;
            const GroupReadResult result = readGroupFile(name, g_, m_.mHeaderLine);
            if (result.message) {
                ui_.messageBox(*result.message, "", MessageIcon::Exclamation);
            }
            if (result.failed) {
                // What was read is only part of the file: saving it back must not be one
                // click away, or the rest of the file would be lost.
                m_.mOpenFailed = true;
                controls_.saveItemsEnabled = false;
                return;
            }
            controls_.saveItemsEnabled = true;
            controls_.bitmapItemsEnabled = true;
            recalculateAndRecenter();
        }
    }
    controls_.fileLabel = fileNamePart(name);
}

void MainCommands::save()
{
    std::string target = controls_.dialogFileName;
    if (!endsWith(target, ".qrw")) {
        FileDialogRequest request;
        request.title = "Save As";
        request.startFolder = g_.gLastDir;
        request.filters = kGroupFileFilter;
        request.proposedName = qrwNameFor(target);
        const auto chosen = ui_.saveFileDialog(request);
        if (!chosen || chosen->empty()) {
            return;
        }
        target = *chosen;
        controls_.dialogFileName = target;
        g_.gLastDir = folderPart(target);
    }
    writeGroupTo(target);
}

void MainCommands::saveAs()
{
    FileDialogRequest request;
    request.title = "Save As";
    request.startFolder = g_.gLastDir;
    request.filters = kGroupFileFilter;
    request.proposedName = endsWith(g_.gFileName, ".qrw") ? g_.gFileName : qrwNameFor(g_.gFileName);
    const auto chosen = ui_.saveFileDialog(request);
    if (!chosen || chosen->empty()) {
        return;
    }
    controls_.dialogFileName = *chosen;
    g_.gLastDir = folderPart(*chosen);
    writeGroupTo(*chosen);
}

void MainCommands::writeGroupTo(const std::string& target)
{
    std::string error;
    if (!writeGroupFile(target, target, g_, error)) {
        ui_.messageBox(error, "", MessageIcon::Exclamation);
        return;
    }
    controls_.fileLabel = fileNamePart(target);
}

void MainCommands::toggleAutoSave()
{
    g_.gAutoSave = !g_.gAutoSave;
}

void MainCommands::displayTarget()
{
    drawGridStep(target_, m_, g_.gTwipsPerUnit);
    if (g_.gShotCount <= 0) {
        m_.mNoShots = true;
        ui_.messageBox(kNoShotFileOpened, "", MessageIcon::Exclamation);
        return;
    }
    drawGroup(target_, g_, m_);
}

void MainCommands::clearScreen()
{
    clearTarget(target_, m_);
}

void MainCommands::calculateGroup()
{
    ResultsWindow& results = ui_.resultsWindow();
    if (g_.gShotCount > 0) {
        const GroupStatistics stats = calculateStatistics(g_, m_);
        results.setCaption("Group Statistics");
        results.show();
        results.setText(formatReport(stats, controls_.dialogFileName, m_.mHeaderLine, g_.gEnglishUnits));
    } else {
        ui_.messageBox(kNoShotFileOpened, "", MessageIcon::Exclamation);
    }
    g_.gMessage = results.text();
}

void MainCommands::identifyFliers()
{
    target_.setDrawColor(kBlue);
    if (g_.gShotCount <= 0) {
        g_.gKeptCount = 0;
        ui_.messageBox("No shot file opened", "", MessageIcon::Exclamation);
    } else if (m_.mMeanRadius > 0) {
        for (const int i : classifyFliers(g_, m_)) {
            const auto at = static_cast<size_t>(i);
            const SurfacePoint p = surfacePosition(target_.width(), target_.height(), m_, g_.gShotX[at],
                                                   g_.gShotY[at], g_.gTwipsPerUnit);
            target_.circle(p.x, p.y, g_.gCaliberRadius);
        }
    } else {
        ui_.messageBox("Run Calculate first", "", MessageIcon::Exclamation);
    }
    target_.setDrawColor(kBlack);
}

void MainCommands::resetGroup()
{
    resetFlags(g_, m_);
}

void MainCommands::zeroGroup()
{
    if (g_.gShotCount <= 0) {
        m_.mNoShots = true;
        ui_.messageBox(kNoShotFileOpened, "", MessageIcon::Exclamation);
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

void MainCommands::emboldTarget()
{
    target_.setLineWidth(kBoldLineWidth);
    printerLineWidth_ = kBoldLineWidth;
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

void MainCommands::deboldTarget()
{
    target_.setLineWidth(kThinLineWidth);
    printerLineWidth_ = kThinLineWidth;
    if (g_.gShotCount > 0) {
        recalculateAndRecenter();
    }
}

} // namespace quillrow
