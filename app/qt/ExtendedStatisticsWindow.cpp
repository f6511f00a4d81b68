/*
 * Shows the extended figures for the group held, next to a distance box and a unit list that feed
 * those figures. The constructor builds the controls, fills them from what `kept_` holds, and only
 * then connects them. From then on, each edit or unit choice passes the current pair to `kept_`
 * and redraws through refresh(). refresh() gets both the problem text and the figures from
 * extendedWindowText, given the program state and the typed distance. Closing the window writes
 * the kept distance inside runGuarded.
 */
#include "app/qt/ExtendedStatisticsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "app/ExtendedReport.h"
#include "app/qt/GuardedCommand.h"

namespace quillrow {

namespace {
// The keys readKeptDistance reads, both under the ExtendedStatistics group of the INI file.
const QString kDistanceKey = QStringLiteral("ExtendedStatistics/distance");
const QString kUnitKey = QStringLiteral("ExtendedStatistics/distanceUnit");
// Longer than any distance a person types ("1000.5 yd"), short enough that a paste of a
// page of text, or one kept from an older run, stays a line that fits the window.
constexpr int kLongestDistance = 32;
} // namespace

ExtendedStatisticsWindow::ExtendedStatisticsWindow(const ProgramState& state, DistanceKeeper& kept,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Window), g_(state), kept_(kept)
{
    setObjectName(QStringLiteral("frmExtendedStatistics"));
    setWindowTitle(QStringLiteral("Extended Statistics"));

    txtDistance_ = new QLineEdit(this);
    txtDistance_->setObjectName(QStringLiteral("txtDistance"));
    txtDistance_->setPlaceholderText(QStringLiteral("none"));
    // setText at 153 is cut to this length too, so an over-long kept value shows only its first 32
    // characters.
    txtDistance_->setMaxLength(kLongestDistance);
    cboDistanceUnit_ = new QComboBox(this);
    cboDistanceUnit_->setObjectName(QStringLiteral("cboDistanceUnit"));
    // Yards comes first because index 0 is the fallback at 155.
    cboDistanceUnit_->addItems({QStringLiteral("yd"), QStringLiteral("m"), QStringLiteral("ft")});
    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setTextFormat(Qt::PlainText);
    lblProblem_->setWordWrap(true);
    // The message wraps within the window's width and never asks for more: a word longer
    // than the window is cut rather than widening the window.
    lblProblem_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    txtFigures_ = new QPlainTextEdit(this);
    txtFigures_->setObjectName(QStringLiteral("txtFigures"));
    txtFigures_->setReadOnly(true);
    txtFigures_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* distanceRow = new QHBoxLayout;
    distanceRow->addWidget(new QLabel(QStringLiteral("Distance:"), this));
    distanceRow->addWidget(txtDistance_, 1);
    distanceRow->addWidget(cboDistanceUnit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(distanceRow);
    layout->addWidget(lblProblem_);
    layout->addWidget(txtFigures_, 1);
    resize(420, 520);

    // The controls are filled before the connections at 161 and 162, so this neither calls
    // kept_.change nor refreshes.
    txtDistance_->setText(QString::fromStdString(kept_.distance().text));
    const int unit = cboDistanceUnit_->findText(QString::fromStdString(kept_.distance().unit));
    // findText gives -1 for a unit that is not in the list, such as an edited file's "km", and
    // yards is shown then.
    cboDistanceUnit_->setCurrentIndex(unit < 0 ? 0 : unit);

    // Both controls send the whole pair, with the text untrimmed, so changing the unit also passes
    // the text as typed.
    const auto distanceChanged = [this] {
        kept_.change({txtDistance_->text().toStdString(), cboDistanceUnit_->currentText().toStdString()});
        refresh();
    };
    connect(txtDistance_, &QLineEdit::textChanged, this, distanceChanged);
    connect(cboDistanceUnit_, &QComboBox::currentIndexChanged, this, distanceChanged);
    // The figures show as soon as the window is built, before any edit.
    refresh();
}

KeptDistance ExtendedStatisticsWindow::readKeptDistance(const std::string& path)
{
    // decodeName turns the file-name bytes of path back into a QString for QSettings.
    const QSettings settings(QFile::decodeName(QByteArray::fromStdString(path)), QSettings::IniFormat);
    // A missing distance key gives an empty QVariant, which becomes an empty string; a missing
    // unit gives "yd".
    return {settings.value(kDistanceKey).toString().toStdString(),
            settings.value(kUnitKey, QStringLiteral("yd")).toString().toStdString()};
}

void ExtendedStatisticsWindow::closeEvent(QCloseEvent* event)
{
    // Nothing a failed write throws may leave an event handler.
    runGuarded(kept_.ui(), [this] { kept_.sync(); });
    // The base handler accepts the event, so the window closes even when the write failed.
    QWidget::closeEvent(event);
}

void ExtendedStatisticsWindow::refresh()
{
    // Trimmed, so "  100 yd " is passed as "100 yd"; the flag below is true for it and false for
    // "100" or an empty box.
    const QString typed = txtDistance_->text().trimmed();
    const ExtendedWindowText shown =
        extendedWindowText(g_, {typed.toStdString(), !typed.isEmpty() && typed.back().isLetter(),
                                cboDistanceUnit_->currentText().toStdString()});
    const QString problem = QString::fromStdString(shown.problem);
    lblProblem_->setText(problem);
    // Hidden while there is no problem, so the label takes no room then.
    lblProblem_->setVisible(!problem.isEmpty());
    txtFigures_->setPlainText(QString::fromStdString(shown.figures));
}

} // namespace quillrow
