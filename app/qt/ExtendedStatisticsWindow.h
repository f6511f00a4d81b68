#pragma once

#include <QWidget>

#include "app/KeptDistance.h"
#include "core/ShotGroupState.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quillrow {

// The figures beyond the report for the group held, with a distance
// box for the angles. It shows them afresh on refresh() (after every Calculate Group) and
// whenever the distance changes. The distance and its unit go to `kept` as they change,
// which writes them when the window closes.
class ExtendedStatisticsWindow : public QWidget {
public:
    ExtendedStatisticsWindow(const ProgramState& state, DistanceKeeper& kept, QWidget* parent = nullptr);

    void refresh();

    // The distance kept in the configuration file at path, as QSettings reads it: no
    // distance and yards when the file or a key is missing.
    static KeptDistance readKeptDistance(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const ProgramState& g_;
    DistanceKeeper& kept_;
    QLineEdit* txtDistance_ = nullptr;
    QComboBox* cboDistanceUnit_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QPlainTextEdit* txtFigures_ = nullptr;
};

} // namespace quillrow
