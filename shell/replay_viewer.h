// "Replay": watches a kept battle. The battle picture draws the replay's passes as the live battle
// drew them; play and pause, the speed, a seek bar with marks at deaths and missile hits, one
// pass back and forward (Left/Right), the next death; a stats table of every unit at the shown
// pass; the play-by-play and the Debug Watch lines with the shown pass's lines highlighted (a
// click on a line goes to its pass); the replays kept in the working folder and a file dialog.
#pragma once

#include <QGroupBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "replay/replay.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTableWidget;

namespace cybrawl::shell {

class BattlePicture;
class PictureLibrary;
class ReplayPainter;
class ReplaySeekBar;

class ReplayViewer : public QGroupBox {
    Q_OBJECT
public:
    ReplayViewer(PictureLibrary& pictures, QWidget* parent = nullptr);
    ~ReplayViewer() override;

    void set_folder(const QString& folder);
    // Lists the replays kept in the working folder, newest first.
    void refresh_list();

    // Reads and shows the file; on failure the shown replay stays and the message is returned.
    QString open_file(const QString& path);
    void show_replay(Replay replay, const QString& title);
    bool has_replay() const { return replay_ != nullptr; }
    const Replay& replay() const { return *replay_; }

    // The shown pass as an index into the replay's passes.
    int current() const { return current_; }
    void seek(int index);
    void step(int delta);
    void next_death();
    void set_playing(bool playing);
    bool playing() const { return timer_.isActive(); }

    // Asked for the file to open (tests answer it themselves); "" = none chosen.
    std::function<QString()> choose_file;
    std::function<void(const QString&)> show_message;

    BattlePicture* picture() const { return picture_; }
    ReplaySeekBar* seek_bar() const { return seek_; }
    QSlider* speed() const { return speed_; }
    QPushButton* play_button() const { return play_; }
    QPushButton* back_button() const { return back_; }
    QPushButton* forward_button() const { return forward_; }
    QPushButton* next_death_button() const { return next_death_; }
    QPushButton* open_button() const { return open_; }
    QPushButton* close_button() const { return close_; }
    QLabel* pass_label() const { return pass_; }
    QLabel* title_label() const { return title_; }
    QTableWidget* stats() const { return stats_; }
    QListWidget* play_by_play() const { return play_by_play_; }
    QListWidget* trace() const { return trace_; }
    QListWidget* replay_list() const { return list_; }
    // The rows of the play-by-play and the Debug Watch that belong to the shown pass.
    QStringList highlighted_play_by_play() const;
    QStringList highlighted_trace() const;

    static constexpr int kFastest = 10;

signals:
    void close_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* create_controls();
    QWidget* create_side();
    void fill_lines();
    void show_stats();
    void highlight(QListWidget* list, const std::vector<int>& first, int old_index, int new_index);
    void play_next();
    void open_chosen();

    PictureLibrary& pictures_;
    QString folder_;
    std::unique_ptr<Replay> replay_;
    std::unique_ptr<ReplayPainter> painter_;
    std::vector<ReplayMarker> markers_;
    // Row of each pass's first line in the two lists, one more entry for the end.
    std::vector<int> first_play_line_;
    std::vector<int> first_trace_line_;
    int current_ = 0;
    QTimer timer_;

    BattlePicture* picture_ = nullptr;
    ReplaySeekBar* seek_ = nullptr;
    QSlider* speed_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* next_death_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* pass_ = nullptr;
    QLabel* title_ = nullptr;
    QTableWidget* stats_ = nullptr;
    QListWidget* play_by_play_ = nullptr;
    QListWidget* trace_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace cybrawl::shell
