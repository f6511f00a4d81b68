#pragma once

#include <functional>

#include <QMainWindow>

#include "app/ScannerCommands.h"
#include "app/UserInterface.h"
#include "scanner/ScannerWindow.h"

class QAction;
class QActionGroup;
class QEventLoop;
class QLabel;
class QMenu;
class QPushButton;

namespace quillrow {

class ScanSurface;

// The scanned image on picPicture, the read-out and scale labels, Done, and
// the File, Scale, View, Clear, Cursor and Help menus. It shows what the scanner's commands
// say and hands them the person's presses and choices; a visit blocks every other window
// of the program until Done or the close box, which acts as Done.
class ShotScannerWindow : public QMainWindow, public ScannerWindow {
    Q_OBJECT

public:
    // The cursor files are read from programFolder.
    ShotScannerWindow(ScannerCommands& commands, UserInterface& ui, QString programFolder,
                      QWidget* parent = nullptr);
    ~ShotScannerWindow() override;

    ScanSurface& picture() { return *picPicture_; }

    // Runs one visit on the image: shows the window and returns once the visit has ended.
    void runVisit(QImage image);

    void setCaption(const std::string& caption) override;
    void setReadout(const std::string& text) override;
    void setScaleLabel(const std::string& text) override;
    void setScaleTicked(int scanFactor) override;
    void setHelpSteps(const HelpSteps& steps) override;
    bool setCursor(int index) override;
    void setResolutionLine(const std::string& text) override;
    void setCalibrateItem(CalibrateItem state) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void createViewMenu();
    void createCursorMenu(QMenu* menu);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const std::function<void()>& command);
    void run(const std::function<void()>& command);
    void applyLayout();

    ScannerCommands& commands_;
    UserInterface& ui_;
    QLabel* lblOutput_ = nullptr;
    QLabel* lblScale_ = nullptr;
    QLabel* lblResolution_ = nullptr; // under the scan, left of Done
    QAction* mnuCalibrate_ = nullptr;
    ScanSurface* picPicture_ = nullptr;
    QPushButton* cmdDone_ = nullptr;
    QAction* mnu100_ = nullptr;
    QAction* mnu200_ = nullptr;
    QAction* mnu400_ = nullptr;
    QAction* mnuStepOne_ = nullptr;
    QAction* mnuStepTwo_ = nullptr;
    QAction* mnuStepThree_ = nullptr;
    QActionGroup* cursorItems_ = nullptr;
    double pictureHeight_; // display units, kept when the window is too low
    QEventLoop* visit_ = nullptr;
    QString programFolder_;
};

} // namespace quillrow
