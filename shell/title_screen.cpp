/*
 * Shows a large picture with a start button and two small pictures laid over it, all placed by
 * hand without a layout. The large picture's rectangle comes from outside and the other positions
 * are worked out from it, again on each resize. Pictures are loaded in a separate call after
 * construction, and a click on the button leaves as a signal.
 */
#include "shell/title_screen.h"

#include <QLabel>
#include <QPushButton>

#include "shell/picture_library.h"

namespace cybrawl::shell {

namespace {

QLabel* picture_label(QWidget* parent) {
    auto* label = new QLabel(parent);
    // The pixmap is stretched to the label, so pictures of any size fill the rectangle that
    // place_children gives them.
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A picture that can't be had becomes a plain square in a colour chosen by its name, so the label
// is never blank. Its 32 pixels hardly matter, as the label scales it.
QPixmap pixmap_or_stand_in(PictureLibrary& pictures, const char* name) {
    const QImage& image = pictures.picture(name);
    if (!image.isNull()) return QPixmap::fromImage(image);
    QPixmap stand_in(32, 32);
    stand_in.fill(PictureLibrary::stand_in_colour(name));
    return stand_in;
}

}  // namespace

TitleScreen::TitleScreen(QWidget* parent) : QGroupBox("Cybrawl", parent) {
    setAutoFillBackground(true);
    // Made first because later siblings are stacked above earlier ones; the button and small
    // pictures would otherwise lie hidden behind it.
    title_picture_ = picture_label(this);
    title_picture_->setStyleSheet("background: black;");
    unit_picture_ = picture_label(this);
    missile_picture_ = picture_label(this);
    start_ = new QPushButton("Click Here to Start Game", this);
    QFont f = start_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    start_->setFont(f);
    connect(start_, &QPushButton::clicked, this, &TitleScreen::start_requested);
}

void TitleScreen::load_pictures(PictureLibrary& pictures) {
    title_image_ = pictures.picture("title.bmp");
    if (!title_image_.isNull()) title_picture_->setPixmap(QPixmap::fromImage(title_image_));
    unit_picture_->setPixmap(pixmap_or_stand_in(pictures, "mek_e.bmp"));
    missile_picture_->setPixmap(pixmap_or_stand_in(pictures, "misile_e.bmp"));
}

void TitleScreen::set_picture_geometry(const QRect& rect) {
    title_picture_->setGeometry(rect);
    place_children();
}

void TitleScreen::resizeEvent(QResizeEvent*) { place_children(); }

// The button sits low on the title picture, the unit and its missile out towards its sides,
// clear of the units drawn in the title art.
void TitleScreen::place_children() {
    const QRect picture = title_picture_->geometry();
    const QSize button = start_->sizeHint() + QSize(40, 16);
    // Measured up from the bottom edge by the button's height and a twelfth of the picture. For a
    // picture 480 high at the origin and a button 40 high, the top is 479 - 40 - 40 = 399.
    const int top = picture.bottom() - button.height() - picture.height() / 12;
    const int left = picture.center().x() - button.width() / 2;
    start_->setGeometry(left, top, button.width(), button.height());
    // Both small pictures are squares 8 pixels taller than the button, and starting 4 pixels above
    // it centres them on its height.
    const int side = button.height() + 8;
    const int margin = picture.width() / 10;
    unit_picture_->setGeometry(picture.left() + margin, top - 4, side, side);
    // Mirrors the left picture: its own width is taken off as well as the margin, because the
    // rectangle is given by its left edge.
    missile_picture_->setGeometry(picture.right() - margin - side, top - 4, side, side);
}

}  // namespace cybrawl::shell
