// The battle picture: a persistent off-screen image that the battle paints into, shown on screen
// only when it is refreshed, with the labels and the summary button that sit on top of it.
#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/battle_port.h"
#include "base/battle_state.h"

class QLabel;
class QPushButton;

namespace cybrawl::shell {

class BattlePicture : public QWidget {
    Q_OBJECT
public:
    explicit BattlePicture(QWidget* parent = nullptr);

    // The picture's scale in picture units (the engine's W and H).
    void set_scale(double width, double height);
    double scale_width() const { return scale_w_; }
    double scale_height() const { return scale_h_; }

    // Called as a battle begins: the image takes the widget's current size, keeping what it
    // showed (stretched) until the map load paints over it.
    void prepare_canvas();

    // Drawing into the off-screen image, in picture units. A null picture paints `stand_in`.
    void paint_cell_picture(const QImage& picture, const QColor& stand_in, double x, double y);
    void fill_rect(double x, double y, double w, double h, const QColor& colour);
    void set_background(const QImage& picture, const QColor& stand_in);

    // Shows the off-screen image: `refresh` at the next paint, `repaint_now` at once.
    void refresh();
    void repaint_now();

    const QImage& canvas() const { return canvas_; }
    const QImage& shown() const { return shown_; }

    // Labels on the picture; slots 1..10. A label shows only once this battle has placed it, so a
    // new battle never shows the last one's names where its units stood.
    void place_name_label(int slot, double left, double top, std::string_view caption);
    void show_name_label(int slot, bool visible);
    QLabel* name_label(int slot) const { return name_labels_[slot]; }
    void show_debug_labels(bool visible);
    void update_debug_display(const DebugDisplayValues& values);
    bool debug_labels_visible() const;
    QString debug_value(int row) const;  // 0 routine, 1 command, 2 random, 3 shield, 4 scan

    QWidget* debug_panel() const { return debug_panel_; }

    QPushButton* summary_button() const { return summary_button_; }
    void show_summary_button(bool visible);

    // Keys pressed on the picture: the key code (27 = Esc) and whether it gives a character.
    std::function<void(int key_code, bool yields_character)> on_key;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect pixel_rect(double x, double y, double w, double h) const;
    QPointF pixel_point(double x, double y) const;
    void centre_summary_button();
    void move_name_label(int slot);
    void create_debug_panel();
    void place_debug_panel(QPoint top_left);
    void place_debug_panel_at_home();
    void forget_name_labels();

    double scale_w_ = 9295;
    double scale_h_ = 6500;
    QImage canvas_;
    QImage shown_;
    std::array<QLabel*, kMaxUnits + 1> name_labels_{};
    // Where each name label sits, as a fraction of the picture, so a resized picture moves it.
    std::array<QPointF, kMaxUnits + 1> name_places_{};
    std::array<bool, kMaxUnits + 1> name_placed_{};
    std::array<bool, kMaxUnits + 1> name_wanted_{};
    QWidget* debug_panel_ = nullptr;
    std::optional<QPointF> panel_place_;  // set once the player has dragged the panel
    QPoint drag_offset_;
    bool dragging_panel_ = false;
    std::array<QLabel*, 5> debug_values_{};
    // Values that reached the labels while they were hidden; shown with them at the next battle.
    std::array<std::string, 5> hidden_values_{};
    bool hidden_values_pending_ = false;
    QPushButton* summary_button_ = nullptr;
};

}  // namespace cybrawl::shell
