// "Battle Mode": the battle picture, "Cancel Battle" and the speed control.
#pragma once

#include <QGroupBox>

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
    // 0 = the original pacing ... kFastest = as fast as the machine draws.
    QSlider* speed() const { return speed_; }
    static constexpr int kFastest = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();

    BattlePicture* picture_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* speed_panel_ = nullptr;
    QSlider* speed_ = nullptr;
};

}  // namespace cybrawl::shell
