#include "app/qt/ExtendedStatisticsWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "app/ExtendedReport.h"

namespace quillrow {

namespace {
const QString kDistanceKey = QStringLiteral("ExtendedStatistics/distance");
const QString kUnitKey = QStringLiteral("ExtendedStatistics/distanceUnit");
// Longer than any distance a person types ("1000.5 yd"), short enough that a paste of a
// page of text, or one kept from an older run, stays a line that fits the window.
constexpr int kLongestDistance = 32;
} // namespace

ExtendedStatisticsWindow::ExtendedStatisticsWindow(const ProgramState& state, QSettings& settings,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Window), g_(state), settings_(settings)
{
    setObjectName(QStringLiteral("frmExtendedStatistics"));
    setWindowTitle(QStringLiteral("Extended Statistics"));

    txtDistance_ = new QLineEdit(this);
    txtDistance_->setObjectName(QStringLiteral("txtDistance"));
    txtDistance_->setPlaceholderText(QStringLiteral("none"));
    txtDistance_->setMaxLength(kLongestDistance);
    cboDistanceUnit_ = new QComboBox(this);
    cboDistanceUnit_->setObjectName(QStringLiteral("cboDistanceUnit"));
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

    txtDistance_->setText(settings_.value(kDistanceKey).toString());
    const int unit = cboDistanceUnit_->findText(settings_.value(kUnitKey, QStringLiteral("yd")).toString());
    cboDistanceUnit_->setCurrentIndex(unit < 0 ? 0 : unit);

    const auto distanceChanged = [this] {
        settings_.setValue(kDistanceKey, txtDistance_->text());
        settings_.setValue(kUnitKey, cboDistanceUnit_->currentText());
        refresh();
    };
    connect(txtDistance_, &QLineEdit::textChanged, this, distanceChanged);
    connect(cboDistanceUnit_, &QComboBox::currentIndexChanged, this, distanceChanged);
    refresh();
}

void ExtendedStatisticsWindow::refresh()
{
    GroupFigures group;
    group.kept = keptShots(g_);
    group.stats = precisionStatistics(group.kept);
    ExtendedSettings settings;
    settings.inches = g_.gEnglishUnits;
    QString problem;
    const QString typed = txtDistance_->text().trimmed();
    if (!typed.isEmpty()) {
        // A unit typed with the number ("100m") wins over the unit chosen beside it.
        const QString withUnit = typed.back().isLetter() ? typed : typed + cboDistanceUnit_->currentText();
        const ShootingDistance distance = parseShootingDistance(withUnit.toStdString(), settings.inches);
        if (distance.error.empty()) {
            settings.distance = distance.inGroupUnit;
        } else {
            problem = QString::fromStdString(distance.error);
        }
    }
    lblProblem_->setText(problem);
    lblProblem_->setVisible(!problem.isEmpty());
    QString text = QStringLiteral("Kept shots: %1\n").arg(group.stats.shots);
    text += QString::fromStdString(extendedText(group, settings))
                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtFigures_->setPlainText(text);
}

} // namespace quillrow
