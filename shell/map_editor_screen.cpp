#include "shell/map_editor_screen.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "shell/map_canvas.h"
#include "shell/picture_library.h"
#include "shell/setup_screen.h"

namespace cybrawl::shell {

namespace {

const char* const kNoMapFileName = "There is no map file name in the Battle Map box.";
const char* const kObjectDesignCaption = "Object";
const char* const kRedLabelStyle = "color: #d00000; font-weight: bold;";
constexpr int kBoxPixels = 30;
constexpr int kPreviewPixels = 40;
constexpr int kGap = 4;

QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

MapEditorScreen::MapEditorScreen(Battle& battle, PictureLibrary& pictures, QWidget* parent)
    : QGroupBox("Map Editor", parent), b_(battle), pictures_(pictures) {
    setAutoFillBackground(true);
    create_canvas();
    create_palette();
    connect_controls();
    palette_->hide();
    connect(close_, &QPushButton::clicked, this, &MapEditorScreen::close_requested);
    connect(clear_map_, &QPushButton::clicked, this, &MapEditorScreen::clear_map_requested);
}

void MapEditorScreen::create_canvas() {
    // "&&" shows as one ampersand.
    options_ = new QPushButton("Choose Object && File Options", this);
    options_->setFocusPolicy(Qt::NoFocus);
    status_ = new QLabel(this);
    canvas_ = new MapCanvas(this);
}

void MapEditorScreen::create_palette() {
    palette_ = new QFrame(this);
    palette_->setFrameShape(QFrame::Panel);
    palette_->setFrameShadow(QFrame::Raised);
    palette_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(palette_);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);

    file_label_ = new QLabel("Map File Name", palette_);
    file_label_->setStyleSheet(kRedLabelStyle);
    column->addWidget(file_label_);
    column->addWidget(new QLabel("Selected Object", palette_));
    preview_ = new QLabel(palette_);
    preview_->setFixedSize(kPreviewPixels, kPreviewPixels);
    preview_->setScaledContents(true);
    column->addWidget(preview_);
    object_label_ = new QLabel(kObjectDesignCaption, palette_);
    column->addWidget(object_label_);
    auto* selections = new QLabel("Object Selections", palette_);
    selections->setStyleSheet(kRedLabelStyle);
    column->addWidget(selections);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    create_palette_boxes(palette_, grid);
    column->addLayout(grid);

    save_ = new QPushButton("Save Changes", palette_);
    clear_map_ = new QPushButton("Clear Map", palette_);
    close_ = new QPushButton("Close Editor", palette_);
    clear_ = new QPushButton("Clear", palette_);
    for (QPushButton* button : {save_, clear_map_, close_, clear_}) column->addWidget(button);
}

void MapEditorScreen::create_palette_boxes(QWidget* panel, QGridLayout* grid) {
    for (const PaletteBox& box : kPalette) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString("palette_") + box.code);
        button->setToolTip(latin1(box.name) + "  \"" + box.code + "\"");
        button->setIconSize(QSize(kBoxPixels, kBoxPixels));
        button->setAutoRaise(true);
        grid->addWidget(button, box.row - 1, box.column - 1);
        boxes_[box.code] = button;
        connect(button, &QToolButton::clicked, this, [this, &box] { select_object(box); });
    }
}

void MapEditorScreen::connect_controls() {
    canvas_->on_pointer_moved = [this](const QPointF& units, Qt::MouseButtons buttons) { pointer_moved(units, buttons); };
    canvas_->on_click = [this] { canvas_clicked(); };
    connect(options_, &QPushButton::clicked, this, [this] {
        palette_->show();
        palette_->raise();
    });
    connect(clear_, &QPushButton::clicked, palette_, &QWidget::hide);
    connect(save_, &QPushButton::clicked, this, &MapEditorScreen::save);
}

void MapEditorScreen::set_picture_geometry(const QRect& rect) {
    // The options button and the status line share the strip above the canvas.
    const QSize button = options_->sizeHint() + QSize(16, 0);
    options_->setGeometry(rect.left(), rect.top(), button.width(), button.height());
    status_->setGeometry(rect.left() + button.width() + 3 * kGap, rect.top(),
                         rect.width() - button.width() - 3 * kGap, button.height());
    const int canvas_top = rect.top() + button.height() + kGap;
    canvas_->setGeometry(rect.left(), canvas_top, rect.width(), rect.height());
    palette_->adjustSize();
    palette_->move(rect.left(), canvas_top);
}

void MapEditorScreen::open(const QString& file_name) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    file_name_ = file_name;
    std::string error;
    if (trim_spaces(file_name_bytes(file_name)).empty()) {
        editor_ = MapEditor{};
        error = kNoMapFileName;
    } else {
        error = open_map_in_editor(editor_, resolve_path(b_.working_folder, file_name_bytes(file_name)));
    }

    for (const PaletteBox& box : kPalette) {
        const QImage& picture = pictures_.picture(box.bitmap);
        QPixmap pixmap(kBoxPixels, kBoxPixels);
        if (picture.isNull()) pixmap.fill(PictureLibrary::stand_in_colour(box.bitmap));
        else pixmap = QPixmap::fromImage(picture);
        boxes_[box.code]->setIcon(QIcon(pixmap));
    }
    const PaletteBox& blank = palette_box_of('0');
    preview_->setPixmap(QPixmap::fromImage(pictures_.picture(blank.bitmap)));

    // The canvas has the battle picture's scale and cells.
    canvas_->set_scale(b_.picture_width, b_.picture_height);
    canvas_->prepare_canvas();
    canvas_->set_background(pictures_.picture(kBlankBitmap), PictureLibrary::stand_in_colour(kBlankBitmap));
    for (int row = 0; row < kMapRows; ++row)
        for (int column = 0; column < kMapColumns; ++column) {
            paint_cell(kBlankBitmap, column, row);
            paint_cell(palette_box_of(editor_.cell(row, column)).bitmap, column, row);
        }

    QApplication::restoreOverrideCursor();
    canvas_->refresh();
    palette_->hide();
    file_label_->setText(file_name);
    show_counts();
    if (!error.empty() && show_message) show_message(file_name_text(error));
}

void MapEditorScreen::save() {
    std::string error;
    if (trim_spaces(file_name_bytes(file_name_)).empty()) error = kNoMapFileName;
    else error = save_editor_map(editor_, resolve_path(b_.working_folder, file_name_bytes(file_name_)));
    if (!error.empty() && show_message) show_message(file_name_text(error));
}

void MapEditorScreen::select_object(const PaletteBox& box) {
    object_label_->setText(latin1(box.name));
    preview_->setPixmap(QPixmap::fromImage(pictures_.picture(box.bitmap)));
    editor_.object = box.code;
}

void MapEditorScreen::pointer_moved(const QPointF& units, Qt::MouseButtons buttons) {
    const BattleState& s = b_.state;
    const EditorCell cell = editor_cell_at(units.x(), units.y(), s.cell_w, s.cell_h);
    editor_.column = cell.column;
    editor_.row = cell.row;
    window()->setWindowTitle(latin1(editor_caption(cell, s.cell_w, s.cell_h)));
    if (buttons == Qt::LeftButton) paint_at(cell.column, cell.row);
    palette_->setVisible(buttons == Qt::RightButton);
    if (palette_->isVisible()) palette_->raise();
}

void MapEditorScreen::canvas_clicked() { paint_at(editor_.column, editor_.row); }

// Outside the map the tile is painted but not stored, so it is gone at the next opening.
void MapEditorScreen::paint_at(int column, int row) {
    paint_cell(palette_box_of(editor_.object).bitmap, column, row);
    canvas_->refresh();
    if (paint_editor_cell(editor_, column, row)) show_counts();
}

void MapEditorScreen::paint_cell(std::string_view bitmap, int column, int row) {
    const BattleState& s = b_.state;
    canvas_->paint_cell_picture(pictures_.picture(bitmap), PictureLibrary::stand_in_colour(bitmap),
                                static_cast<double>(s.cell_w) * column, static_cast<double>(s.cell_h) * row);
}

void MapEditorScreen::show_counts() {
    const MapObjectCounts counts = count_map_objects(editor_.cells);
    status_->setText(QString("Unit starts: %1     Flags: %2     Mines: %3")
                         .arg(counts.unit_starts)
                         .arg(counts.flags)
                         .arg(counts.mines));
}

}  // namespace cybrawl::shell
