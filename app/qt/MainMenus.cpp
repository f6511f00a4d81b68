// The main window's menus: every item with its object name, caption and keys, and the
// order of the menus and their separators. Nothing here runs a command; MainDispatch.cpp
// connects each item to what it does and enables, shows and checks them after each command.
#include "app/qt/MainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

namespace quillrow {

namespace {

// The window is the parent and deletes the action with itself; the object name lets findChild find
// it.
QAction* newItem(QWidget& window, const char* name, const QString& caption)
{
    auto* item = new QAction(caption, &window);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void addSeparator(QMenu* menu, const char* name)
{
    // addSeparator returns the separator's action, so it can carry its own name as well.
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu* addMenu(QMenuBar& bar, const char* name, const QString& caption)
{
    // The menu bar owns the new menu.
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The platform's standard keys for an action, with the common one first: the keys of
// some platforms (the offscreen one, a bare X server) lack Ctrl+Q for Quit.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence& common)
{
    // The list may be empty, or may already hold common. Removing common and then prepending it
    // leaves it exactly once and in first place, the key a menu shows. For example, an empty Quit
    // list becomes {Ctrl+Q}, and {Ctrl+Q, X} stays {Ctrl+Q, X}.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    keys.removeAll(common);
    keys.prepend(common);
    return keys;
}

} // namespace

// Only makes the actions, all still outside any menu. fill must come after this, since it reads
// these pointers, which stay null in a default-made MainMenus.
MainMenus MainMenus::create(QWidget& window)
{
    MainMenus m;
    m.mnuOpen = newItem(window, "mnuOpen", QStringLiteral("Open..."));
    m.mnuSave = newItem(window, "mnuSave", QStringLiteral("Save .qrw"));
    m.mnuSaveAs = newItem(window, "mnuSaveAs", QStringLiteral("Save .qrw As...."));
    m.mnuSavebmp = newItem(window, "mnuSavebmp", QStringLiteral("Save .bmp"));
    m.mnuSavebmpAs = newItem(window, "mnuSavebmpAs", QStringLiteral("Save .bmp As ..."));
    m.mnuPrint = newItem(window, "mnuPrint", QStringLiteral("Print Target"));
    m.mnuPrintSetup = newItem(window, "mnuPrintSetup", QStringLiteral("Printer Setup..."));
    m.mnuEmbold = newItem(window, "mnuEmbold", QStringLiteral("Embold Target"));
    m.mnuDebold = newItem(window, "mnuDebold", QStringLiteral("De-Bold Target"));
    m.mnuExit = newItem(window, "mnuExit", QStringLiteral("Exit"));

    m.mnuScale = newItem(window, "mnuScale", QStringLiteral("Set Display Scale..."));
    m.mnuCaliber = newItem(window, "mnuCaliber", QStringLiteral("Set Caliber..."));
    m.mnuSetMagicNum = newItem(window, "mnuSetMagicNum", QStringLiteral("Set Magic Number..."));

    // "&&" shows one literal ampersand rather than marking a mnemonic.
    m.mnuRecenter = newItem(window, "mnuRecenter", QStringLiteral("Recalculate && Recenter"));
    m.mnuClear = newItem(window, "mnuClear", QStringLiteral("Clear Screen"));
    m.mnuShots = newItem(window, "mnuShots", QStringLiteral("Display Target"));
    m.mnuCalculate = newItem(window, "mnuCalculate", QStringLiteral("Calculate Group"));
    m.mnuFliers = newItem(window, "mnuFliers", QStringLiteral("Identify Fliers"));
    m.mnuReset = newItem(window, "mnuReset", QStringLiteral("Reset"));
    m.mnuZero = newItem(window, "mnuZero", QStringLiteral("Zero Group"));
    m.mnuExtended = newItem(window, "mnuExtended", QStringLiteral("Extended Statistics..."));

    m.mnuEnglish = newItem(window, "mnuEnglish", QStringLiteral("English Units"));
    m.mnuMetric = newItem(window, "mnuMetric", QStringLiteral("Metric"));
    m.mnuAutoSave = newItem(window, "mnuAutoSave", QStringLiteral("Auto Save \".qrw\" file"));
    // Checkable, so the item can show a check; the refresh after each command sets it from
    // autoSaveChecked.
    m.mnuAutoSave->setCheckable(true);
    m.mnuHelpAutoSave = newItem(window, "mnuHelpAutoSave", QStringLiteral("Help"));

    m.mnuHowTo = newItem(window, "mnuHowTo", QStringLiteral("How to Use the Quillrow"));
    m.mnuFlierHelp = newItem(window, "mnuFlierHelp", QStringLiteral("Identifying Fliers"));
    m.mnuSetMagicHelp = newItem(window, "mnuSetMagicHelp", QStringLiteral("Setting Magic Number"));
    m.mnuAbout = newItem(window, "mnuAbout", QStringLiteral("About Quillrow"));

    // The captions stay as they are; the menus show the keys beside them.
    m.mnuOpen->setShortcuts(standardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    // Save As, the .bmp items and Print Setup get no keys.
    m.mnuSave->setShortcuts(standardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    m.mnuPrint->setShortcuts(standardKeys(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)));
    m.mnuExit->setShortcuts(standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    return m;
}

void MainMenus::fill(QMenuBar& bar) const
{
    // The "&" makes Alt+F open this menu; the other menus below do the same with their own
    // letters.
    QMenu* mnuFile = addMenu(bar, "mnuFile", QStringLiteral("&File"));
    mnuFile->addActions({mnuOpen, mnuSave, mnuSaveAs, mnuSavebmp, mnuSavebmpAs});
    // Separator names are fixed strings and do not follow their order in the menus.
    addSeparator(mnuFile, "mnuDash1");
    mnuFile->addActions({mnuPrint, mnuPrintSetup, mnuEmbold, mnuDebold});
    addSeparator(mnuFile, "mnuDash3");
    mnuFile->addAction(mnuExit);

    QMenu* mnuDisplay = addMenu(bar, "mnuDisplay", QStringLiteral("&Display"));
    mnuDisplay->addActions({mnuScale, mnuCaliber});
    addSeparator(mnuDisplay, "mnuDash");
    mnuDisplay->addAction(mnuSetMagicNum);

    QMenu* mnuRun = addMenu(bar, "mnuRun", QStringLiteral("&Run"));
    mnuRun->addAction(mnuRecenter);
    addSeparator(mnuRun, "mnuDash6");
    mnuRun->addActions({mnuClear, mnuShots, mnuCalculate, mnuFliers, mnuReset});
    addSeparator(mnuRun, "mnuDash7");
    mnuRun->addAction(mnuZero);
    addSeparator(mnuRun, "mnuDash8");
    mnuRun->addAction(mnuExtended);

    QMenu* mnuOptions = addMenu(bar, "mnuOptions", QStringLiteral("&Options"));
    // English Units and Metric both stay in the menu; the refresh after each command shows only
    // one of them at a time.
    mnuOptions->addActions({mnuEnglish, mnuMetric, mnuAutoSave});
    addSeparator(mnuOptions, "mnuDash4");
    mnuOptions->addAction(mnuHelpAutoSave);

    QMenu* mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuHelp->addActions({mnuHowTo, mnuFlierHelp});
    addSeparator(mnuHelp, "mnuDash5");
    // Magic number help is in the Help menu, apart from Set Magic Number in the Display menu.
    mnuHelp->addAction(mnuSetMagicHelp);
    addSeparator(mnuHelp, "mnuDash2");
    mnuHelp->addAction(mnuAbout);
}

} // namespace quillrow
