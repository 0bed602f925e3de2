#include "shell/battle_picture.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/battle_port.h"
#include "base/battle_state.h"

namespace cybrawl::shell {

namespace {

// The key codes the battle knows: Esc stops it; the others only beep.
int key_code_of(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: return keys::kEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys::kEnter;
    case Qt::Key_Backspace: return keys::kBackspace;
    case Qt::Key_Space: return keys::kSpace;
    default: break;
    }
    const int key = event->key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    return 0;
}

QLabel* make_overlay_label(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet("color: white; background: transparent;");
    return label;
}

}  // namespace

BattlePicture::BattlePicture(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    QFont label_font = font();
    label_font.setPointSizeF(7.5);
    for (int slot = 1; slot <= kMaxUnits; ++slot) {
        QLabel* label = make_overlay_label(this);
        label->setFont(label_font);
        label->hide();
        name_labels_[slot] = label;
    }

    create_debug_panel();

    summary_button_ = new QPushButton("Battle Complete Click here to see Summary", this);
    summary_button_->setAutoDefault(true);
    summary_button_->hide();
}

// The debug display is one line laid over the top wall, where no unit ever stands, so it hides no
// unit; each value takes the room it needs, so a long command shows whole.
void BattlePicture::create_debug_panel() {
    debug_panel_ = new QWidget(this);
    debug_panel_->setObjectName("debug_panel");
    // The player drags the panel elsewhere if it is in the way; it stays there for the run.
    debug_panel_->setCursor(Qt::OpenHandCursor);
    debug_panel_->installEventFilter(this);
    debug_panel_->setAutoFillBackground(true);
    QPalette panel_palette = debug_panel_->palette();
    // See-through enough that the wall under the panel stays visible.
    panel_palette.setColor(QPalette::Window, QColor(0, 0, 0, 150));
    debug_panel_->setPalette(panel_palette);
    auto* row = new QHBoxLayout(debug_panel_);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    QFont debug_font = font();
    debug_font.setPointSizeF(7.5);
    debug_panel_->setFont(debug_font);
    row->addWidget(make_overlay_label(debug_panel_, "Debug Data:"));
    const char* captions[] = {"Routine", "Command", "Random", "Shield", "Scan"};
    for (int value = 0; value < 5; ++value) {
        row->addSpacing(10);
        QLabel* caption = make_overlay_label(debug_panel_, captions[value]);
        caption->setStyleSheet("color: #c8c8c8; background: transparent;");
        row->addWidget(caption);
        debug_values_[value] = make_overlay_label(debug_panel_);
        debug_values_[value]->setMinimumWidth(value == 1 ? 120 : 24);
        row->addWidget(debug_values_[value]);
    }
    debug_panel_->hide();
}

// Centred on the top wall's row of cells unless the player has moved it.
void BattlePicture::place_debug_panel_at_home() {
    debug_panel_->adjustSize();
    const int row_height = height() / kMapRows;
    debug_panel_->move(std::max(0, row_height), std::max(0, (row_height - debug_panel_->height()) / 2));
}

void BattlePicture::set_scale(double width, double height) {
    scale_w_ = width;
    scale_h_ = height;
}

void BattlePicture::prepare_canvas() {
    forget_name_labels();
    const QSize target = size().expandedTo(QSize(1, 1));
    if (canvas_.size() == target) return;
    QImage fresh(target, QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Qt::black);
    if (!canvas_.isNull()) {
        QPainter painter(&fresh);
        painter.drawImage(fresh.rect(), canvas_);
    }
    canvas_ = fresh;
    shown_ = canvas_.copy();
}

QPointF BattlePicture::pixel_point(double x, double y) const {
    const QSize s = canvas_.isNull() ? size() : canvas_.size();
    return {x * s.width() / scale_w_, y * s.height() / scale_h_};
}

// Both corners are rounded, so a picture painted twice at one position covers the same pixels
// and grass painted over a sprite leaves nothing of it behind.
QRect BattlePicture::pixel_rect(double x, double y, double w, double h) const {
    const QPointF top_left = pixel_point(x, y);
    const QPointF bottom_right = pixel_point(x + w, y + h);
    const int left = static_cast<int>(std::lround(top_left.x()));
    const int top = static_cast<int>(std::lround(top_left.y()));
    return QRect(QPoint(left, top), QPoint(static_cast<int>(std::lround(bottom_right.x())) - 1,
                                           static_cast<int>(std::lround(bottom_right.y())) - 1));
}

void BattlePicture::paint_cell_picture(const QImage& picture, const QColor& stand_in, double x, double y) {
    if (canvas_.isNull()) prepare_canvas();
    const QRect target = pixel_rect(x, y, scale_w_ / kMapColumns, scale_h_ / kMapRows);
    QPainter painter(&canvas_);
    if (picture.isNull()) painter.fillRect(target, stand_in);
    else painter.drawImage(target, picture);
}

void BattlePicture::fill_rect(double x, double y, double w, double h, const QColor& colour) {
    if (canvas_.isNull()) prepare_canvas();
    QPainter painter(&canvas_);
    painter.fillRect(pixel_rect(x, y, w, h), colour);
}

void BattlePicture::set_background(const QImage& picture, const QColor& stand_in) {
    if (canvas_.isNull()) prepare_canvas();
    QPainter painter(&canvas_);
    if (picture.isNull()) {
        painter.fillRect(canvas_.rect(), stand_in);
        return;
    }
    // The background is the picture repeated cell by cell, so the field is whole before the
    // map's tiles are painted over it.
    for (int row = 0; row <= kMapRows; ++row)
        for (int column = 0; column <= kMapColumns; ++column)
            painter.drawImage(pixel_rect(column * scale_w_ / kMapColumns, row * scale_h_ / kMapRows,
                                         scale_w_ / kMapColumns, scale_h_ / kMapRows),
                              picture);
}

void BattlePicture::refresh() {
    // Copied into the shown image's own buffer: a refresh allocates nothing once sizes settle.
    if (shown_.size() != canvas_.size() || shown_.format() != canvas_.format())
        shown_ = canvas_.copy();
    else
        std::memcpy(shown_.bits(), canvas_.constBits(), static_cast<size_t>(canvas_.sizeInBytes()));
    update();
}

void BattlePicture::repaint_now() { repaint(); }

void BattlePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shown_.isNull()) painter.fillRect(rect(), Qt::black);
    else if (shown_.size() == size()) painter.drawImage(0, 0, shown_);
    else painter.drawImage(rect(), shown_);
    // Keys go to the picture (Space pauses, Esc cancels): a frame says when it has them.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

bool BattlePicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched != debug_panel_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        drag_offset_ = mouse->position().toPoint();
        dragging_panel_ = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging_panel_) break;
        place_debug_panel(debug_panel_->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()) -
                          drag_offset_);
        return true;
    case QEvent::MouseButtonRelease:
        if (!dragging_panel_) break;
        dragging_panel_ = false;
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Kept inside the picture, and remembered as a fraction of it so a resized picture keeps it.
void BattlePicture::place_debug_panel(QPoint top_left) {
    const QSize room = size() - debug_panel_->size();
    top_left.setX(std::clamp(top_left.x(), 0, std::max(0, room.width())));
    top_left.setY(std::clamp(top_left.y(), 0, std::max(0, room.height())));
    debug_panel_->move(top_left);
    panel_place_ = QPointF(width() > 0 ? double(top_left.x()) / width() : 0, height() > 0 ? double(top_left.y()) / height() : 0);
}

void BattlePicture::resizeEvent(QResizeEvent*) {
    if (panel_place_) {
        const QPointF place = *panel_place_;
        place_debug_panel(QPoint(int(place.x() * width()), int(place.y() * height())));
    } else {
        place_debug_panel_at_home();
    }
    centre_summary_button();
    for (int slot = 1; slot <= kMaxUnits; ++slot) move_name_label(slot);
}

void BattlePicture::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && summary_button_->isVisible()) {
        summary_button_->click();
        event->accept();
        return;
    }
    if (on_key) on_key(key_code_of(event), !event->text().isEmpty());
    event->accept();
}

void BattlePicture::place_name_label(int slot, double left, double top, std::string_view caption) {
    QLabel* label = name_labels_[slot];
    label->setText(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
    label->adjustSize();
    name_places_[slot] = QPointF(left / scale_w_, top / scale_h_);
    name_placed_[slot] = true;
    move_name_label(slot);
    label->setVisible(name_wanted_[slot]);
}

// The canvas is shown stretched over the widget, so a label follows the widget's size; a unit at
// the right edge keeps its whole name inside the picture.
void BattlePicture::move_name_label(int slot) {
    const QPointF place = name_places_[slot];
    QLabel* label = name_labels_[slot];
    QPoint at = QPointF(place.x() * width(), place.y() * height()).toPoint();
    at.setX(std::max(0, std::min(at.x(), width() - label->width())));
    label->move(at);
}

void BattlePicture::show_name_label(int slot, bool visible) {
    name_wanted_[slot] = visible;
    name_labels_[slot]->setVisible(visible && name_placed_[slot]);
}

void BattlePicture::forget_name_labels() {
    for (int slot = 1; slot <= kMaxUnits; ++slot) {
        name_placed_[slot] = false;
        name_labels_[slot]->clear();
        name_labels_[slot]->hide();
    }
}

void BattlePicture::show_debug_labels(bool visible) {
    if (visible && hidden_values_pending_) {
        for (int row = 0; row < 5; ++row)
            if (row > 0 || !hidden_values_[row].empty())
                debug_values_[row]->setText(QString::fromLatin1(hidden_values_[row].data(),
                                                                static_cast<qsizetype>(hidden_values_[row].size())));
        hidden_values_[0].clear();
        hidden_values_pending_ = false;
    }
    if (panel_place_) debug_panel_->adjustSize();
    else place_debug_panel_at_home();
    debug_panel_->setVisible(visible);
}

bool BattlePicture::debug_labels_visible() const { return debug_panel_->isVisibleTo(this); }

void BattlePicture::update_debug_display(const DebugDisplayValues& values) {
    // Hidden labels still take their values, as plain bytes kept for the next battle that shows
    // them: a program without label lines then shows the routine an earlier battle left.
    if (!debug_panel_->isVisibleTo(this)) {
        if (!values.routine.empty()) hidden_values_[0].assign(values.routine);
        hidden_values_[1].assign(values.command);
        hidden_values_[2].assign(values.random);
        hidden_values_[3].assign(values.shield);
        hidden_values_[4].assign(values.scan);
        hidden_values_pending_ = true;
        return;
    }
    auto text = [](std::string_view v) { return QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size())); };
    if (!values.routine.empty()) debug_values_[0]->setText(text(values.routine));
    debug_values_[1]->setText(text(values.command));
    debug_values_[2]->setText(text(values.random));
    debug_values_[3]->setText(text(values.shield));
    debug_values_[4]->setText(text(values.scan));
    // Grows with a longer command; the layout only asks when the size hint changed.
    if (debug_panel_->sizeHint().width() > debug_panel_->width()) debug_panel_->adjustSize();
}

QString BattlePicture::debug_value(int row) const { return debug_values_[row]->text(); }

void BattlePicture::show_summary_button(bool visible) {
    centre_summary_button();
    summary_button_->setVisible(visible);
    if (!visible) return;
    summary_button_->raise();
    // Enter presses it, wherever the keys were.
    summary_button_->setFocus();
}

void BattlePicture::centre_summary_button() {
    summary_button_->adjustSize();
    const QSize s = summary_button_->sizeHint() + QSize(24, 10);
    summary_button_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace cybrawl::shell
