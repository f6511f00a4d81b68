#pragma once

#include <QWidget>

#include "core/ShotGroupState.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSettings;

namespace quillrow {

// frmExtendedStatistics: the figures beyond the report for the group held, with a distance
// box for the angles. It shows them afresh on refresh() (after every Calculate Group) and
// whenever the distance changes; the distance and its unit are kept in `settings`.
class ExtendedStatisticsWindow : public QWidget {
public:
    ExtendedStatisticsWindow(const ProgramState& state, QSettings& settings, QWidget* parent = nullptr);

    void refresh();

private:
    const ProgramState& g_;
    QSettings& settings_;
    QLineEdit* txtDistance_ = nullptr;
    QComboBox* cboDistanceUnit_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QPlainTextEdit* txtFigures_ = nullptr;
};

} // namespace quillrow
