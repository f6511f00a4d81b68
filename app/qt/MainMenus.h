#pragma once

class QAction;
class QMenuBar;
class QWidget;

namespace quillrow {

// The main window's menu items, by the object names Qt and the tests find them by. The
// items are children of the window; what each runs is connected in MainDispatch.cpp.
struct MainMenus {
    // Makes every item with its caption and keys, in menu order.
    static MainMenus create(QWidget& window);
    // Puts the items into the menu bar: File, Display, Run, Options and Help, with their
    // separators.
    void fill(QMenuBar& bar) const;

    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuSavebmp = nullptr;
    QAction* mnuSavebmpAs = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintSetup = nullptr;
    QAction* mnuEmbold = nullptr;
    QAction* mnuDebold = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuScale = nullptr;
    QAction* mnuCaliber = nullptr;
    QAction* mnuSetMagicNum = nullptr;
    QAction* mnuRecenter = nullptr;
    QAction* mnuClear = nullptr;
    QAction* mnuShots = nullptr;
    QAction* mnuCalculate = nullptr;
    QAction* mnuFliers = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuZero = nullptr;
    QAction* mnuExtended = nullptr;
    QAction* mnuEnglish = nullptr;
    QAction* mnuMetric = nullptr;
    QAction* mnuAutoSave = nullptr;
    QAction* mnuHelpAutoSave = nullptr;
    QAction* mnuHowTo = nullptr;
    QAction* mnuFlierHelp = nullptr;
    QAction* mnuSetMagicHelp = nullptr;
    QAction* mnuAbout = nullptr;
};

} // namespace quillrow
