// "Battle Setup": the AI file, battle and map lists, the three value fields, the options and the
// buttons that lead to every other screen (it says which was pressed by its signals). The battle
// list and the settings it assembles live in the Battle the window owns; the controls write them
// as they change, and the battle list widget only shows the core's list. The AI file and map
// lists are views of the working folder's files, each name as the battle opens it. Every control
// has an object name for findChild.
#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

#include "base/battle.h"
#include "battle/battle_outcome.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QStringListModel;

namespace cybrawl::shell {

class ValueField;

class SetupScreen : public QGroupBox {
    Q_OBJECT
public:
    SetupScreen(Battle& battle, QWidget* parent = nullptr);

    void set_folder(const QString& folder) { folder_ = folder; }

    // Fills the AI file and map lists from the working folder, each ending in a blank entry;
    // names are upper case unless `as_listed`. Fills the map box when it is blank.
    void refresh_lists(bool as_listed = false);
    // Start-up: reads "sound.dat", "name.dat" and "map.dat" in this order.
    void read_option_files();

    // The list events.
    void add_listed_file(int row);          // double-click on an AI file
    void add_file_from_dialog();            // "Add AI file not in list to battle"
    void clear_battle_list();               // "Clear Battle List"
    void locate_map_file();                 // "Locate - Map file not in list"

    // Hooks: a file dialog (caption, filter) -> chosen name, and the message box.
    std::function<QString(const QString&, const QString&)> choose_file;
    std::function<void(const QString&)> show_message;

    // The folder's AI files and maps, each row the name the battle opens; the last row is blank.
    QStringListModel* ai_files() const { return ai_files_; }
    QStringListModel* map_files() const { return map_files_; }
    QListView* ai_list() const { return ai_list_; }
    QListWidget* battle_list() const { return battle_list_; }
    QListView* map_list() const { return map_list_; }
    QListWidget* scenario_list() const { return scenario_list_; }
    QLineEdit* map_box() const { return map_box_; }
    ValueField* ammo() const { return ammo_; }
    ValueField* damage() const { return damage_; }
    ValueField* fuel() const { return fuel_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* develop_button() const { return develop_; }
    QPushButton* last_summary_button() const { return last_summary_; }
    QPushButton* map_editor_button() const { return map_editor_; }
    QPushButton* tournament_button() const { return tournament_; }
    QPushButton* ladder_button() const { return ladder_; }
    QPushButton* create_scenario_button() const { return create_scenario_; }
    QPushButton* help_button() const { return help_; }
    QPushButton* exit_button() const { return exit_; }
    QPushButton* replays_button() const { return replays_; }

    // The battle list as the core holds it, one row per entry: "N NAME".
    void show_battle_list();

    // The note beside "Start Battle Simulation!" when a value kept the battle from starting.
    void show_start_note(const QString& note);
    // Why the battle list or the three numbers cannot start a battle ("" when they can); the
    // command line refuses the same with the same words.
    QString start_problem() const;
    QLabel* start_note() const { return start_note_; }

signals:
    void start_requested();
    void develop_requested();
    void last_summary_requested();
    void map_editor_requested();
    void replays_requested();
    void tournament_requested();
    void ladder_requested();
    void help_requested();
    void exit_requested();
    // A click on an AI file: its name, for Develop Mode.
    void ai_file_clicked(const QString& name);

protected:
    // Enter in the AI file list adds the current file, as a double click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void create_file_lists(QGridLayout* grid);
    void create_value_fields(QGridLayout* grid);
    void create_options(QGridLayout* grid);
    void create_scenarios(QGridLayout* grid);
    void create_password_row(QGridLayout* grid);
    void create_buttons(QGridLayout* grid);
    void connect_settings();
    void connect_lists();
    void connect_buttons();
    void add_to_battle_list(const QString& name);
    void fill_list(QStringListModel* files, const QString& pattern, bool as_listed, QString* first_found);
    void option_clicked(QCheckBox* box, const char* file_name);
    void apply_option_file(QCheckBox* box, const char* file_name);

    Battle& b_;
    QString folder_;

    QStringListModel* ai_files_ = nullptr;
    QStringListModel* map_files_ = nullptr;
    QListView* ai_list_ = nullptr;
    QListWidget* battle_list_ = nullptr;
    QListView* map_list_ = nullptr;
    QListWidget* scenario_list_ = nullptr;
    QLineEdit* map_box_ = nullptr;
    ValueField* ammo_ = nullptr;
    ValueField* damage_ = nullptr;
    ValueField* fuel_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QCheckBox* cd_ = nullptr;
    QCheckBox* debug_ = nullptr;
    QCheckBox* names_ = nullptr;
    QCheckBox* snapshot_ = nullptr;
    QLineEdit* debug_unit_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* add_file_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* locate_map_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* start_note_ = nullptr;
    QPushButton* develop_ = nullptr;
    QPushButton* last_summary_ = nullptr;
    QPushButton* map_editor_ = nullptr;
    QPushButton* tournament_ = nullptr;
    QPushButton* ladder_ = nullptr;
    QPushButton* create_scenario_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* replays_ = nullptr;
    QPushButton* exit_ = nullptr;
};

// The start note for a value that does not read as a number other than zero.
QString missing_value_note(NumberSetting setting);

// The file name as the core opens it (the system's 8-bit encoding) and back.
std::string file_name_bytes(const QString& name);
QString file_name_text(const std::string& bytes);

}  // namespace cybrawl::shell
