// "Battle Mode": the battle picture, "Cancel Battle", pausing and stepping, and the speed control.
#pragma once

#include <QGroupBox>

#include <string>

class QLabel;
class QPushButton;
class QSlider;

namespace cybrawl::shell {

class BattlePicture;

class BattleModeScreen : public QGroupBox {
    Q_OBJECT
public:
    explicit BattleModeScreen(QWidget* parent = nullptr);

    void set_picture_geometry(const QRect& rect);

    BattlePicture* picture() const { return picture_; }
    QPushButton* cancel_button() const { return cancel_; }
    // For studying a battle: "Pause"/"Resume", "Step" (one pass while paused), the Debug Watch
    // while paused, and the number of passes played.
    QPushButton* pause_button() const { return pause_; }
    QPushButton* step_button() const { return step_; }
    QPushButton* debug_watch_button() const { return debug_watch_; }
    QLabel* pass_label() const { return pass_; }
    void show_paused(bool paused);
    // A battle that has ended can be neither paused nor stepped.
    void show_battle_over(bool over);
    // "Tournament battle 3 of 7" in the screen's title; "" for a battle of its own.
    void show_tournament_progress(const QString& progress);
    // The turn loop's click label ("Click: " and the passes played).
    void show_pass(const std::string& click_label);
    static constexpr const char* kNoPassesYet = "Click: 0";
    // 0 = the standard pacing (labelled "Original") ... kFastest = as fast as the machine draws.
    QSlider* speed() const { return speed_; }
    static constexpr int kFastest = 10;

signals:
    void cancel_requested();
    void pause_requested();
    void step_requested();
    void debug_watch_requested();
    void speed_changed(int speed);
    // "Battle Complete Click here to see Summary"
    void summary_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();

    BattlePicture* picture_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* pause_panel_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* step_ = nullptr;
    QPushButton* debug_watch_ = nullptr;
    QLabel* pass_ = nullptr;
    QWidget* speed_panel_ = nullptr;
    QSlider* speed_ = nullptr;
    bool paused_ = false;
    bool over_ = false;
};

}  // namespace cybrawl::shell
