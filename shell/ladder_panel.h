// "Ladder": the panel over the setup screen that plays every AI file of the working folder
// against every other, --rounds times, with the setup screen's values and map, and shows the
// ranking as a table and the ratings' intervals as a chart.
#pragma once

#include <QGroupBox>

#include <cstdint>

#include "base/battle_state.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace cybrawl {
struct LadderStandings;
}

namespace cybrawl::shell {

class IntervalChart;
class LadderPlay;

class LadderPanel : public QGroupBox {
    Q_OBJECT
public:
    // `settings` are read when a ladder starts: the values and the map of the setup screen.
    explicit LadderPanel(const BattleSettings& settings, QWidget* parent = nullptr);

    void set_folder(const QString& folder) { folder_ = folder; }
    // The seed typed in the seed box; the program's fixed seed when the box is empty.
    uint64_t seed() const;
    bool playing() const;

    QSpinBox* rounds_box() const { return rounds_; }
    QLineEdit* seed_box() const { return seed_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* close_button() const { return close_; }
    QProgressBar* progress_bar() const { return progress_; }
    QLabel* status_label() const { return status_; }
    QTableWidget* table() const { return table_; }
    IntervalChart* chart() const { return chart_; }

signals:
    // A ladder has ended, played through or cancelled.
    void ladder_ended(bool cancelled);

private:
    QLayout* create_settings_row();
    QLayout* create_progress_row();
    void create_table();
    void start_clicked();
    void close_clicked();
    void show_progress(int done, int total);
    void show_end(bool cancelled);
    void show_standings(const LadderStandings& standings);
    void set_playing(bool playing);

    const BattleSettings& settings_;
    QString folder_;
    LadderPlay* play_ = nullptr;
    QSpinBox* rounds_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    IntervalChart* chart_ = nullptr;
};

}  // namespace cybrawl::shell
