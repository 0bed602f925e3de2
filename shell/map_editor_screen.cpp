/*
 * Paints a map on a canvas and keeps each stroke as one undo step. Pointer moves and clicks on the
 * canvas find a cell, write the selected object into the editor's cells and redraw it at once,
 * while the changes gather in a pending stroke. Ending the stroke moves it to the undo stack,
 * whose clean state, together with the pending stroke, decides whether there is unsaved work.
 * Saving, undoing, closing and clearing therefore end the stroke first. Opening a map drops both
 * the stroke and the stack, so unsaved work has to be settled before it.
 */
#include "shell/map_editor_screen.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "maps/map_file.h"
#include "shell/map_canvas.h"
#include "shell/picture_library.h"
#include "shell/setup_screen.h"

namespace cybrawl::shell {

namespace {

const char* const kNoMapFileName = "There is no map file name in the Battle Map box.";
const char* const kObjectDesignCaption = "Object";
const char* const kRedLabelStyle = "color: #d00000; font-weight: bold;";
// Sizes in widget pixels, not in the picture units that the cells are measured in.
constexpr int kBoxPixels = 30;
constexpr int kPreviewPixels = 40;
constexpr int kGap = 4;

// Takes the length from the view, because a string_view need not end in a zero byte.
QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The overload with an error code does not throw; a path that cannot be looked up counts as no
// file.
bool file_exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// One paint stroke (a click, or a drag over many cells) as one undo step.
class PaintStroke : public QUndoCommand {
public:
    using Apply = std::function<void(const std::vector<MapCellChange>&, bool forward)>;
    PaintStroke(std::vector<MapCellChange> changes, Apply apply)
        : QUndoCommand("Paint"), changes_(std::move(changes)), apply_(std::move(apply)) {}
    void undo() override { apply_(changes_, false); }
    void redo() override { apply_(changes_, true); }

private:
    std::vector<MapCellChange> changes_;
    // Reaches back into the screen that made the command. The stack holding the command is that
    // screen's child, and deleting a command does not call this.
    Apply apply_;
};

}  // namespace

MapEditorScreen::MapEditorScreen(Battle& battle, PictureLibrary& pictures, QWidget* parent)
    : QGroupBox("Map Editor", parent), b_(battle), pictures_(pictures) {
    setAutoFillBackground(true);
    create_canvas();
    create_palette();
    connect_controls();
    palette_->hide();
    connect(close_, &QPushButton::clicked, this, &MapEditorScreen::close_editor);
    connect(clear_map_, &QPushButton::clicked, this, &MapEditorScreen::clear_map);

    undo_ = new QUndoStack(this);
    // The stack runs a step before it updates its clean state, so the caption drawn by
    // apply_changes can still carry the old star. This signal draws it again once the state has
    // changed.
    connect(undo_, &QUndoStack::cleanChanged, this, &MapEditorScreen::show_caption);
    auto* undo_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, this, &MapEditorScreen::undo);
    auto* redo_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this, this, &MapEditorScreen::redo);
    // The keys work only while the focus is on this screen or one of its children, which is why
    // open() gives the canvas the focus.
    for (QShortcut* key : {undo_key, redo_key}) key->setContext(Qt::WidgetWithChildrenShortcut);
    ask_save_changes = save_changes_box(this);
    ask_replace = replace_box(this);
}

// The undo stack says it is clean as it goes, when the caption's label may already be gone.
MapEditorScreen::~MapEditorScreen() { disconnect(undo_, nullptr, this, nullptr); }

void MapEditorScreen::create_canvas() {
    // "&&" shows as one ampersand.
    options_ = new QPushButton("Choose Object && File Options", this);
    // A click here leaves the keyboard focus where it was.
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
        // Palette rows and columns count from 1 and the grid's from 0, so row 1, column 1 lands in
        // grid cell 0, 0.
        grid->addWidget(button, box.row - 1, box.column - 1);
        // The icon is not set here; open() finds the button again by its code and fills it in.
        boxes_[box.code] = button;
        // The capture refers to the entry in kPalette itself, so it outlasts the loop but needs
        // kPalette to live as long as the button.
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
    // "Clear" only puts the palette away; the map is the business of "Clear Map".
    connect(clear_, &QPushButton::clicked, palette_, &QWidget::hide);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
}

// The canvas gets the full size of `rect` but starts below the strip, so it ends lower than
// `rect`. With a top of 20 and a button 24 high it starts at 20 + 24 + 4 = 48 and reaches 28
// pixels past the bottom.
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

// Without a show_message hook the text is dropped.
void MapEditorScreen::message(const QString& text) {
    if (show_message) show_message(text);
}

// Replaces the map without asking about unsaved work, so callers settle that first.
void MapEditorScreen::open(const QString& file_name) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    file_name_ = file_name;
    stroke_.clear();
    std::string error;
    const std::string path = resolve_path(b_.working_folder, file_name_bytes(file_name));
    new_map_ = false;
    note_.clear();
    // Tested before the file lookup, so a name of nothing but spaces gives an empty map and a
    // message, not a new map.
    if (trim_spaces(file_name_bytes(file_name)).empty()) {
        editor_ = MapEditor{};
        error = kNoMapFileName;
    } else if (!file_exists(path)) {
        // A name that is no file yet starts a new map under that name.
        editor_ = MapEditor{};
        new_map_ = true;
        note_ = "New map: Save Changes writes " + file_name_text(path);
    } else {
        error = open_map_in_editor(editor_, path);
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
        for (int column = 0; column < kMapColumns; ++column) show_cell(column, row);

    QApplication::restoreOverrideCursor();
    canvas_->refresh();
    palette_->hide();
    file_label_->setText(file_name);
    // Old steps hold cells of the previous map and would write them into this one. Clearing also
    // makes the stack clean.
    undo_->clear();
    show_caption();
    show_counts();
    canvas_->setFocus();
    // Told last, when the wait cursor is gone and the screen already shows the new state.
    if (!error.empty()) message(file_name_text(error));
}

// Returns true only once the file is written. The pending stroke is ended first: its paints are
// already in the cells and get saved, and pushing it later would mark a saved map as changed.
bool MapEditorScreen::save() {
    end_stroke();
    if (trim_spaces(file_name_bytes(file_name_)).empty()) {
        message(file_name_text(kNoMapFileName));
        return false;
    }
    const std::string path = resolve_path(b_.working_folder, file_name_bytes(file_name_));
    // A new map's name may have become another file since the map was opened.
    if (new_map_ && file_exists(path) && !ask_replace(replace_question(file_name_))) return false;
    const std::string error = save_editor_map(editor_, path);
    if (!error.empty()) {
        // The stack is not marked clean on this path, so painted work still counts as unsaved.
        note_ = "Not saved";
        show_counts();
        message(file_name_text(error));
        return false;
    }
    // From here on the file is this map's own, and later saves overwrite it without asking.
    new_map_ = false;
    undo_->setClean();
    note_ = "Saved to " + file_name_text(path);
    show_counts();
    return true;
}

// A pending stroke counts because its paints are in the cells but not yet on the stack. Undoing
// back to the last saved step makes the map clean again.
bool MapEditorScreen::has_unsaved_work() const { return !stroke_.empty() || !undo_->isClean(); }

// True means the caller may go on. A cancelled question or a failed save gives false, so the
// editor stays open with its work.
bool MapEditorScreen::settle_unsaved_work() {
    end_stroke();
    if (!has_unsaved_work()) return true;
    const QString name = file_name_.trimmed().isEmpty() ? QString("the map") : file_name_;
    switch (ask_save_changes(save_changes_question(name))) {
    case UnsavedAnswer::Save: return save();
    case UnsavedAnswer::Discard:
        undo_->clear();  // the paints go with whatever replaces them
        return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

void MapEditorScreen::close_editor() {
    if (settle_unsaved_work()) emit close_requested();
}

// Only asks for the clearing; no cell is changed here.
void MapEditorScreen::clear_map() {
    if (settle_unsaved_work()) emit clear_map_requested();
}

// A stroke still pending becomes the newest step, so it is the one taken back.
void MapEditorScreen::undo() {
    end_stroke();
    undo_->undo();
}

// Pushing a pending stroke drops the steps that could be redone, and then there is nothing left to
// redo.
void MapEditorScreen::redo() {
    end_stroke();
    undo_->redo();
}

void MapEditorScreen::select_object(const PaletteBox& box) {
    object_label_->setText(latin1(box.name));
    preview_->setPixmap(QPixmap::fromImage(pictures_.picture(box.bitmap)));
    editor_.object = box.code;
}

void MapEditorScreen::pointer_moved(const QPointF& units, Qt::MouseButtons buttons) {
    const BattleState& s = b_.state;
    const EditorCell cell = editor_cell_at(units.x(), units.y(), s.cell_w, s.cell_h);
    // Kept for canvas_clicked, since a click arrives without a position.
    editor_.column = cell.column;
    editor_.row = cell.row;
    window()->setWindowTitle(latin1(editor_caption(cell, s.cell_w, s.cell_h)));
    // An exact match: with a second button held as well, nothing is painted and the stroke ends.
    if (buttons == Qt::LeftButton) paint_at(cell.column, cell.row);
    else end_stroke();
    // The right button brings the palette up; it stays until its "Clear" button puts it away.
    if (buttons == Qt::RightButton) {
        palette_->show();
        palette_->raise();
    }
}

// Paints the cell of a plain click. After a drag that cell usually has the object already, so this
// just closes the stroke as one step. A release outside the canvas does not come here; the next
// move without the left button ends that stroke.
void MapEditorScreen::canvas_clicked() {
    paint_at(editor_.column, editor_.row);
    end_stroke();
}

// Outside the map the tile is painted but not stored, so it is gone at the next opening.
void MapEditorScreen::paint_at(int column, int row) {
    if (!inside_map(column, row)) {
        paint_cell(palette_box_of(editor_.object).bitmap, column, row);
        canvas_->refresh();
        return;
    }
    // Read before painting, which overwrites it; undo needs the old object.
    const char before = editor_.cell(row, column);
    paint_editor_cell(editor_, column, row);
    // A drag sends many moves over one cell. The first records the change, and the next finds the
    // object already there and stops here.
    if (before == editor_.object) return;
    stroke_.push_back({column, row, before, editor_.object});
    show_cell(column, row);
    canvas_->refresh();
    show_counts();
    show_caption();
}

void MapEditorScreen::end_stroke() {
    if (stroke_.empty()) return;
    // push() runs redo at once, which writes the same objects into the cells again and changes
    // nothing. The exchange empties stroke_ before that, so no paint is both pending and on the
    // stack.
    undo_->push(new PaintStroke(std::exchange(stroke_, {}), [this](const std::vector<MapCellChange>& changes,
                                                                   bool forward) { apply_changes(changes, forward); }));
    show_caption();
}

void MapEditorScreen::apply_changes(const std::vector<MapCellChange>& changes, bool forward) {
    for (const MapCellChange& change : changes) {
        // Cells lie row by row: row 2, column 3 is index 2 * kMapColumns + 3. There is no range
        // check here; paint_at records only cells inside the map.
        editor_.cells[static_cast<size_t>(change.row * kMapColumns + change.column)] =
            forward ? change.after : change.before;
        show_cell(change.column, change.row);
    }
    canvas_->refresh();
    show_counts();
    show_caption();
}

// Places the picture in picture units: with cells 20 wide, column 3 starts at 60. It does not
// refresh the canvas, so callers can paint many cells and refresh once.
void MapEditorScreen::paint_cell(std::string_view bitmap, int column, int row) {
    const BattleState& s = b_.state;
    canvas_->paint_cell_picture(pictures_.picture(bitmap), PictureLibrary::stand_in_colour(bitmap),
                                static_cast<double>(s.cell_w) * column, static_cast<double>(s.cell_h) * row);
}

// A stored cell as the battle will draw it: grass under the object.
void MapEditorScreen::show_cell(int column, int row) {
    paint_cell(kBlankBitmap, column, row);
    paint_cell(editor_cell_bitmap(editor_.cell(row, column), row, column), column, row);
}

void MapEditorScreen::show_counts() {
    // Counted afresh from all the cells, so undo and redo have no running totals to correct.
    const MapObjectCounts counts = count_map_objects(editor_.cells);
    QString text = QString("Unit starts: %1     Flags: %2     Mines: %3")
                       .arg(counts.unit_starts)
                       .arg(counts.flags)
                       .arg(counts.mines);
    if (!note_.isEmpty()) text += "     " + note_;
    status_->setText(text);
    // The note can hold a long path that does not fit the line; the tooltip has it whole.
    status_->setToolTip(note_);
}

// For a map named "desert" with unsaved paints this gives "Map Editor - desert *".
void MapEditorScreen::show_caption() {
    QString caption = "Map Editor";
    if (!file_name_.trimmed().isEmpty()) caption += " - " + file_name_;
    if (has_unsaved_work()) caption += " *";
    setTitle(caption);
}

}  // namespace cybrawl::shell
