// The title screen: the title picture with a unit and a missile on it, and the way in.
#pragma once

#include <QGroupBox>

class QLabel;
class QPushButton;

namespace cybrawl::shell {

class PictureLibrary;

class TitleScreen : public QGroupBox {
    Q_OBJECT
public:
    explicit TitleScreen(QWidget* parent = nullptr);

    // At start-up: "mek_e.bmp" and "misile_e.bmp" into the two small pictures.
    void load_pictures(PictureLibrary& pictures);
    void set_picture_geometry(const QRect& rect);

    QPushButton* start_button() const { return start_; }

signals:
    void start_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_children();

    QLabel* title_picture_ = nullptr;
    QLabel* unit_picture_ = nullptr;
    QLabel* missile_picture_ = nullptr;
    QPushButton* start_ = nullptr;
    QImage title_image_;
};

}  // namespace cybrawl::shell
