// "Battle Summary": the summary text, the file it is saved to, the damage-status labels and the
// buttons to save, print, close and open the Debug Watch.
#pragma once

#include <QGroupBox>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/battle_state.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace cybrawl::shell {

class SummaryScreen : public QGroupBox {
    Q_OBJECT
public:
    explicit SummaryScreen(QWidget* parent = nullptr);

    void set_text_geometry(const QRect& rect);
    void show_summary(const std::string& text);

    // The seed of the window battle whose summary shows, with "Copy command"; none for a summary
    // that no window battle of this run made (a tournament's).
    void show_seed(std::optional<uint64_t> seed);
    // "Save Replay..." and "Watch Replay" work while the shown battle's replay is kept.
    void enable_replay(bool kept);

    // Damage-status labels, slots 1..10.
    void set_status(int slot, std::string_view caption);
    void show_status(int slot, bool visible);
    QLabel* status_label(int slot) const { return status_[slot]; }

    QPlainTextEdit* text() const { return text_; }
    QLineEdit* file_box() const { return file_box_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* close_button() const { return close_; }
    QPushButton* debug_watch_button() const { return debug_watch_; }
    QLabel* seed_label() const { return seed_; }
    QPushButton* copy_command_button() const { return copy_command_; }
    QPushButton* save_replay_button() const { return save_replay_; }
    QPushButton* watch_replay_button() const { return watch_replay_; }
    // Beside the buttons: where "Save to file" saved, or that it did not.
    QLabel* save_note() const { return save_note_; }

signals:
    void save_requested();
    void print_requested();
    void close_requested();
    void debug_watch_requested();
    void copy_command_requested();
    void save_replay_requested();
    void watch_replay_requested();
    void file_name_changed(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();

    QPlainTextEdit* text_ = nullptr;
    std::array<QLabel*, kMaxUnits + 1> status_{};
    QWidget* file_row_ = nullptr;
    QLineEdit* file_box_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* debug_watch_ = nullptr;
    QLabel* seed_ = nullptr;
    QPushButton* copy_command_ = nullptr;
    QPushButton* save_replay_ = nullptr;
    QPushButton* watch_replay_ = nullptr;
    QLabel* save_note_ = nullptr;
};

// Text the game holds as 8-bit bytes, shown as Latin-1.
QString latin1_text(std::string_view bytes);

// A read-only text area in the fixed-pitch font, for summaries and traces.
QPlainTextEdit* make_fixed_pitch_text(QWidget* parent);

}  // namespace cybrawl::shell
