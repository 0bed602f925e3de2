// "Map Editor": the canvas the map is painted on, the palette panel floating over its top left
// corner, the button that shows the panel and a status line counting start cells, flags and
// mines. The screen is a view over the core's MapEditor; the window decides where the buttons
// "Clear Map" and "Close Editor" lead. Paints can be undone (Ctrl+Z) and redone (Ctrl+Shift+Z), a
// drag as one step; unsaved paints are marked in the caption and never dropped unasked.
#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>
#include <map>
#include <vector>

#include "base/battle.h"
#include "maps/map_editor.h"
#include "shell/save_prompts.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QUndoStack;

namespace cybrawl::shell {

class MapCanvas;
class PictureLibrary;

// One cell a paint changed.
struct MapCellChange {
    int column;
    int row;
    char before;
    char after;
};

class MapEditorScreen : public QGroupBox {
    Q_OBJECT
public:
    MapEditorScreen(Battle& battle, PictureLibrary& pictures, QWidget* parent = nullptr);
    ~MapEditorScreen() override;

    // Reads `file_name` (resolved in the working folder) and shows it; a file that cannot be
    // read shows a message and an empty map; a file that does not exist yet starts a new map.
    void open(const QString& file_name);
    // "Save Changes": writes the map to the file it was opened from and says where on the status
    // line; a failure shows a message naming the file and the reason and leaves the old file as it
    // was. A new map asks before it replaces a file made since it was opened.
    bool save();
    void close_editor();  // "Close Editor"
    void clear_map();     // "Clear Map"
    void undo();
    void redo();

    // Paints since the map was opened or saved.
    bool has_unsaved_work() const;
    // Asks "Save changes to NAME?" when there is unsaved work; true when the work may be replaced.
    bool settle_unsaved_work();
    void select_object(const PaletteBox& box);

    // Places the canvas where the battle picture stands in its own screen.
    void set_picture_geometry(const QRect& rect);

    std::function<void(const QString&)> show_message;
    AskSaveChanges ask_save_changes;
    AskReplace ask_replace;

    const MapEditor& editor() const { return editor_; }
    MapCanvas* canvas() const { return canvas_; }
    QFrame* palette() const { return palette_; }
    QToolButton* palette_box(char code) const { return boxes_.at(code); }
    QLabel* file_label() const { return file_label_; }
    QLabel* object_label() const { return object_label_; }
    QLabel* preview() const { return preview_; }
    QLabel* status_line() const { return status_; }
    QPushButton* options_button() const { return options_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* clear_map_button() const { return clear_map_; }
    QPushButton* close_button() const { return close_; }
    QPushButton* clear_button() const { return clear_; }
    QUndoStack* undo_stack() const { return undo_; }

signals:
    void close_requested();
    void clear_map_requested();

private:
    void create_canvas();
    void create_palette();
    void create_palette_boxes(QWidget* panel, QGridLayout* grid);
    void connect_controls();

    void pointer_moved(const QPointF& units, Qt::MouseButtons buttons);
    void canvas_clicked();
    void paint_at(int column, int row);
    void paint_cell(std::string_view bitmap, int column, int row);
    void show_cell(int column, int row);
    void apply_changes(const std::vector<MapCellChange>& changes, bool forward);
    void end_stroke();
    void show_counts();
    void show_caption();
    void message(const QString& text);

    Battle& b_;
    PictureLibrary& pictures_;
    MapEditor editor_;
    QString file_name_;
    bool new_map_ = false;  // the file did not exist when the map was opened
    QString note_;          // what the last opening or saving did, on the status line
    std::vector<MapCellChange> stroke_;  // the changes of the drag in progress
    QUndoStack* undo_ = nullptr;

    MapCanvas* canvas_ = nullptr;
    QPushButton* options_ = nullptr;
    QLabel* status_ = nullptr;
    QFrame* palette_ = nullptr;
    QLabel* file_label_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* object_label_ = nullptr;
    std::map<char, QToolButton*> boxes_;
    QPushButton* save_ = nullptr;
    QPushButton* clear_map_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace cybrawl::shell
