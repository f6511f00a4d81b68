// The dialogs and side windows of the main window: Set Display Scale, Set Caliber, Set
// Magic Number and Extended Statistics. Here each is made on first use, its buttons are
// connected to the commands they run, and the controls a command leaves behind are shown
// in it; the menu items that open them are connected in MainDispatch.cpp.
#include "app/qt/MainDialogs.h"

#include <cstring>
#include <string>
#include <utility>

#include <QFile>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "app/KeptDistance.h"
#include "app/MainCommands.h"
#include "app/qt/ExtendedStatisticsWindow.h"
#include "app/qt/GuardedCommand.h"
#include "app/qt/MagicNumberDialog.h"
#include "app/qt/SelectCaliberDialog.h"
#include "app/qt/SetScaleDialog.h"
#include "core/ShotGroupState.h"

namespace quillrow {

MainDialogs::MainDialogs(QWidget& window, ProgramState& state, MainCommands& commands, UserInterface& ui, Run run)
    : window_(window), g_(state), commands_(commands), ui_(ui), run_(std::move(run))
{}

MainDialogs::~MainDialogs() = default;

void MainDialogs::showControls(const MainControls& controls)
{
    if (frmSetScale_ != nullptr) {
        frmSetScale_->showControls(controls);
    }
    if (frmSelCal_ != nullptr) {
        frmSelCal_->showControls(controls);
    }
    // The unit switch changes the magic number in force: OK must not store a stale one.
    // Bit for bit, so that a text being typed is left alone while the number stays.
    if (frmSetMagicNumber_ != nullptr &&
        std::memcmp(&shownMagicNumber_, &g_.gMagicNumber, sizeof(double)) != 0) {
        showMagicNumberText();
    }
    // The extended figures follow the group held, also after Open, Reset or a new flier.
    if (frmExtended_ != nullptr && frmExtended_->isVisible()) {
        frmExtended_->refresh();
    }
}

void MainDialogs::groupCalculated()
{
    if (frmExtended_ != nullptr) {
        frmExtended_->refresh();
    }
}

void MainDialogs::showExtendedStatistics()
{
    if (frmExtended_ == nullptr) {
        QString path;
        if (g_.gSettingsPath.empty()) {
            scratchFolder_ = std::make_unique<QTemporaryDir>();
            path = scratchFolder_->filePath(QStringLiteral("Quillrow.conf"));
        } else {
            // ~/.config/Quillrow/Quillrow.conf
            path = QSettings(QStringLiteral("Quillrow"), QStringLiteral("Quillrow")).fileName();
        }
        const std::string file = QFile::encodeName(path).toStdString();
        keptDistance_ =
            std::make_unique<DistanceKeeper>(file, ExtendedStatisticsWindow::readKeptDistance(file), ui_);
        frmExtended_ = new ExtendedStatisticsWindow(g_, *keptDistance_, &window_);
    }
    frmExtended_->refresh();
    frmExtended_->show();
    frmExtended_->raise();
    frmExtended_->activateWindow();
}

void MainDialogs::showScaleDialog()
{
    if (frmSetScale_ == nullptr) {
        frmSetScale_ = new SetScaleDialog(&window_);
        QObject::connect(frmSetScale_, &SetScaleDialog::scaleChosen, &window_, [this](int option) {
            run_([this, option] { commands_.selectScale(static_cast<ScaleOption>(option)); });
        });
        QObject::connect(frmSetScale_, &SetScaleDialog::doneClicked, &window_, [this] {
            run_([this] {
                frmSetScale_->hide();
                commands_.finishDisplayDialog();
            });
        });
    }
    frmSetScale_->showControls(commands_.controls());
    frmSetScale_->show();
    frmSetScale_->raise();
    frmSetScale_->activateWindow();
}

void MainDialogs::showCaliberDialog()
{
    runGuarded(ui_, [this] { commands_.openCaliberDialog(); });
    if (frmSelCal_ == nullptr) {
        frmSelCal_ = new SelectCaliberDialog(&window_);
        QObject::connect(frmSelCal_, &SelectCaliberDialog::caliberChosen, &window_,
                         [this](int index) { run_([this, index] { commands_.selectCaliber(index); }); });
        QObject::connect(frmSelCal_, &SelectCaliberDialog::specifyChosen, &window_, [this](const QString& text) {
            run_([this, text] { commands_.selectSpecify(text.toStdString()); });
        });
        QObject::connect(frmSelCal_, &SelectCaliberDialog::doneClicked, &window_, [this](const QString& text) {
            run_([this, text] {
                commands_.confirmCaliber(text.toStdString());
                frmSelCal_->hide();
                commands_.finishDisplayDialog();
            });
        });
    }
    frmSelCal_->showControls(commands_.controls());
    frmSelCal_->show();
    frmSelCal_->raise();
    frmSelCal_->activateWindow();
}

void MainDialogs::createMagicNumberDialog()
{
    frmSetMagicNumber_ = new MagicNumberDialog(&window_);
    QObject::connect(frmSetMagicNumber_, &MagicNumberDialog::okClicked, &window_, [this](const QString& text) {
        run_([this, text] {
            if (commands_.setMagicNumber(text.toStdString())) {
                frmSetMagicNumber_->hide();
            }
        });
    });
    showMagicNumberText();
}

void MainDialogs::showMagicNumberDialog()
{
    showMagicNumberText();
    frmSetMagicNumber_->show();
    frmSetMagicNumber_->raise();
    frmSetMagicNumber_->activateWindow();
}

void MainDialogs::showMagicNumberText()
{
    frmSetMagicNumber_->setText(QString::fromStdString(commands_.magicNumberText()));
    shownMagicNumber_ = g_.gMagicNumber;
}

} // namespace quillrow
