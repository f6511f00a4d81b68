#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/MouseButton.h"
#include "app/ScannerCommands.h"
#include "app/UserInterface.h"
#include "core/GroupStatistics.h"
#include "core/ShotGroupState.h"
#include "view/BitmapExport.h"
#include "view/Canvas.h"
#include "view/DisplayScale.h"

namespace quillrow {

// Everything the main window and its dialogs show that commands change: enabled, visible
// and checked menu items, the file label, the selected scale and calibre options. The
// windows read nothing else after a command.
struct MainControls {
    bool saveItemsEnabled = false;   // File: Save and Save As
    bool bitmapItemsEnabled = false; // File: Save .bmp and Save .bmp As
    std::string fileLabel;           // the label under the target that names the file
    std::string dialogFileName;      // the name the main window's file dialog holds
    bool emboldVisible = true;       // Embold Target, offered while the line width is 1
    bool deboldVisible = false;      // De-Bold Target, offered while it is 4
    bool metricVisible = true;       // Metric, offered while inches are in force
    bool englishVisible = false;     // English Units, offered while centimetres are
    bool autoSaveChecked = false;    // Auto Save's tick follows gAutoSave
    bool inchCaptions = true;        // the scale dialog's captions are in inches
    // The scale dialog's selected option: the one whose scale is in force.
    std::optional<ScaleOption> scaleOption = ScaleOption::LifeSize;
    int caliberOption = 0; // index in kCalibers, or kSpecifyOption
};

inline constexpr const char* kNoShotFileOpened = "No shot file opened!";

// The commands of the main window, on the shared state, the target surface and the
// user interface. Nothing here touches a widget: the windows and quillrow-report drive it.
class MainCommands {
public:
    MainCommands(ProgramState& state, Canvas& target, UserInterface& ui);
    // Without a target surface (quillrow-report with no picture to save): every command
    // decides and changes the state as with one, and nothing is drawn.
    MainCommands(ProgramState& state, UserInterface& ui);

    ProgramState& state() { return g_; }
    MainWindowState& window() { return m_; }
    MainControls controls() const;
    // Line width in pixels for the target surface and for printed targets: 1, or 4 while emboldened.
    int targetLineWidth() const { return targetLineWidth_; }
    int printerLineWidth() const { return printerLineWidth_; }
    // The Shot Scanner's commands, one for the run: the scan scale and the name of its
    // Save As dialog last from visit to visit.
    ScannerCommands& scanner() { return scanner_; }
    // Save and Save As, which the Shot Scanner enables with a press and disables with Clear.
    void setSaveItemsEnabled(bool enabled) { controls_.saveItemsEnabled = enabled; }
    // How Save .bmp and Save .bmp As write the target surface's picture.
    void setBitmapSaver(BitmapSaver saver) { saveBitmap_ = std::move(saver); }
    // Called after each Calculate Group that wrote a report.
    void setGroupCalculatedListener(std::function<void()> listener)
    {
        groupCalculated_ = std::move(listener);
    }
    // How the file name and the header line appear in Calculate Group's report: as they
    // are, unless given (quillrow-report writes their control characters as \xHH, so that
    // they cannot act on a terminal).
    void setReportTextShown(std::function<std::string(const std::string&)> shown)
    {
        reportTextShown_ = std::move(shown);
    }
    // Whether Identify Fliers says "Run Calculate first" when the kept shots have no
    // spread (all on one point): a person at the window is told; quillrow-report, which
    // always calculated first, says nothing.
    void setCalculateReminder(bool shown) { calculateReminder_ = shown; }

    // File menu
    void open();
    // Open with the name given rather than chosen in the dialog (a file named when the
    // program starts, or dropped on the window): the same checks, messages and state. The
    // name is used as given; the dialog would give an absolute one.
    void openFile(const std::string& name);
    void save();
    void saveAs();
    void toggleAutoSave();
    // Save .bmp: beside a scanned image without a dialog, else through one.
    void saveBitmap();
    // Save .bmp As: always through a dialog, proposing the name derived from gFileName.
    void saveBitmapAs();
    // Print Target: the grid, the shots and the cross on the kept mean as of now, and
    // gMessage, on one page of the printer chosen last (else the default printer, else the
    // one chosen in the print dialog shown then). Changes no state. True when the page was
    // printed; a failure has been reported.
    bool printTarget();
    // Printer Setup...: the print dialog, whose choice every later page takes.
    void printerSetup();

    // Run menu and the Go button
    void displayTarget();
    void clearScreen();
    void calculateGroup();
    void identifyFliers();
    void resetGroup();
    void zeroGroup();
    void recalculateAndRecenter();
    void go();
    void emboldTarget();
    void deboldTarget();

    // Options menu: the measurement unit, at life size.
    void switchToMetric();
    void switchToEnglish();

    // The display scale and calibre dialogs. A choice takes effect at once and draws
    // nothing; a refused one (its circles would be too large to draw) leaves the previous
    // choice in force after a message.
    void selectScale(ScaleOption option);
    // Set Caliber..., before the calibre dialog shows: the notice that the calibre only sizes
    // the circles drawn, the first time in a run and never again.
    void openCaliberDialog();
    void selectCaliber(int index); // index in kCalibers
    // The Specify option with the diameter typed beside it.
    void selectSpecify(const std::string& text);
    // Done of the calibre dialog, before it hides: the Specify option, if selected, reads
    // the text again.
    void confirmCaliber(const std::string& specifyText);
    // Done of either dialog, once hidden: redraws and recalculates a held group.
    void finishDisplayDialog();

    // A mouse button pressed at (x, y) on the target surface, display units. Nothing
    // without a target surface.
    void pressTarget(double x, double y, MouseButton button);

    // The Set Magic Number dialog: the text its box is filled with, and its OK with the
    // typed text. OK stores the number in the current unit, with the other unit's form
    // derived from it, when the whole text is one number (parseEnteredNumber: "9e2" is 900,
    // "1,5" is 1.5); a text that is not one number ("12abc", "1,200"), or a number not above
    // 0, is refused with a message and nothing stored, and false tells the dialog to stay open.
    std::string magicNumberText() const;
    bool setMagicNumber(const std::string& text);
    // Help, Setting Magic Number: how to calibrate, in the results window.
    void showMagicNumberHelp();
    // Help, How to Use the Quillrow: the user guide in the results window.
    void showHowTo();
    // The Help menu's message boxes and the Options menu's Help.
    void showFlierHelp();
    void showAutoSaveHelp();
    void showAbout();

private:
    void switchUnit(bool toInches);
    void setTargetLineWidth(int width);
    void writeGroupTo(const std::string& target);
    // Whether target is the file that Open read only in part (its first 32 shots of more).
    bool isPartlyRead(const std::string& target) const;
    void writeBitmapTo(const std::string& target, const std::string& groupName);
    void showHelpText(const char* caption, const char* text);
    // A file dialog's request: the title, the filters, the name proposed, starting in the
    // folder last used.
    FileDialogRequest fileDialogRequest(const std::string& title, const std::vector<FileFilter>& filters,
                                        const std::string& proposedName) const;
    // The name chosen in the Save As dialog; nothing when the person cancels or gives no name.
    std::optional<std::string> askSaveName(const std::vector<FileFilter>& filters,
                                           const std::string& proposedName);
    // A warning box: the text alone, under the program's title, with the exclamation icon.
    void warn(const std::string& text);

    ProgramState& g_;
    MainWindowState m_;
    MainControls controls_;
    Canvas* target_; // none when nothing is drawn
    UserInterface& ui_;
    int targetLineWidth_ = 1;
    int printerLineWidth_ = 1;
    int caliberOption_ = 0;
    bool caliberNoticeGiven_ = false;
    BitmapSaver saveBitmap_;
    // The file last opened when only part of it was read, else empty: Save asks before
    // writing the part over the whole.
    std::string partlyRead_;
    std::function<void()> groupCalculated_;
    std::function<std::string(const std::string&)> reportTextShown_;
    bool calculateReminder_ = true;
    StatisticsMemo statistics_;
    ScannerCommands scanner_{g_, *this, ui_};
};

} // namespace quillrow
