/*
 * Moves scenarios between *.scn files and the setup screen. refresh fills the list from the
 * folder, a click on a row leads to load and then apply, and the create button gathers the
 * controls' texts through current_setup and saves them. The clicked row is used as an index into
 * list_, so the widget and list_ have to be filled together and in the same order.
 */
#include "shell/scenario_controls.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "base/file_paths.h"
#include "base/numbers.h"
#include "shell/setup_screen.h"
#include "shell/value_field.h"

namespace cybrawl::shell {

namespace {

const char* const kTitlePrompt = "Enter Scenario Title:";
const char* const kFileNamePrompt = "Enter Scenario File Name: (.SCN file extension.)";
const char* const kNoFileBehindEntry = "Cannot load the scenario \"%1\": no scenario file stands behind it.";

// Texts typed or stored in the game are 8-bit; they are shown as Latin-1.
QString shown(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }
std::string typed(const QString& text) { return text.toLatin1().toStdString(); }
bool is_blank(const QString& text) { return trim_spaces(typed(text)).empty(); }

}  // namespace

ScenarioControls::ScenarioControls(Battle& battle, SetupScreen& setup, QObject* parent)
    : QObject(parent), b_(battle), setup_(setup) {
    // itemClicked comes from the user's click, so refilling the list does not load a scenario.
    connect(setup_.scenario_list(), &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { load(setup_.scenario_list()->row(item)); });
    connect(setup_.create_scenario_button(), &QPushButton::clicked, this, &ScenarioControls::create);
}

void ScenarioControls::refresh() {
    // Starts from an empty list, so files deleted since the last refresh disappear.
    list_ = ScenarioList{};
    const QDir dir(folder_.isEmpty() ? QString(".") : folder_);
    // Listed in the same order as the AI file and map lists.
    const QStringList names = dir.entryList({"*.scn"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) add_listed_scenario(list_, file_name_bytes(dir.filePath(name)));
    QListWidget* widget = setup_.scenario_list();
    widget->clear();
    for (const std::string& title : list_.titles) widget->addItem(shown(title));
}

void ScenarioControls::load(int entry) {
    // An empty path means that no file belongs to the entry. Its title is then looked up for the
    // message, and a row without an item gives an empty name.
    const std::string path = scenario_path_of_entry(list_, entry);
    if (path.empty()) {
        const QListWidgetItem* item = setup_.scenario_list()->item(entry);
        if (show_message) show_message(QString(kNoFileBehindEntry).arg(item ? item->text() : QString()));
        return;
    }
    const ScenarioFile file = read_scenario_file(path);
    if (!file.ok) {
        if (show_message) show_message(file_name_text(file.error));
        return;
    }
    // Reached only after a successful read, since apply starts by clearing the current battle
    // list.
    apply(file.scenario);
}

void ScenarioControls::apply(const Scenario& scenario) {
    setup_.clear_battle_list();
    int count = 0;
    // The battle list is written directly, so the count must be set before show_battle_list is
    // called to display it.
    for (const std::string& unit : scenario.units) b_.battle_list[count++] = unit;
    b_.state.battle_list_count = static_cast<int16_t>(count);
    setup_.show_battle_list();
    if (count > 0) setup_.start_button()->setEnabled(true);

    // Set as if typed, so the scroll bars follow and the damage box keeps two characters.
    if (scenario.map_file) setup_.map_box()->setText(file_name_text(*scenario.map_file));
    if (scenario.starting_ammo) setup_.ammo()->box()->setText(shown(*scenario.starting_ammo));
    if (scenario.max_damage) setup_.damage()->box()->setText(shown(*scenario.max_damage));
    if (scenario.starting_fuel) setup_.fuel()->box()->setText(shown(*scenario.starting_fuel));
}

// Reads the boxes as they stand, without checking their contents. The map name goes through the
// file name conversion, the other texts through Latin-1.
ScenarioSetup ScenarioControls::current_setup(const QString& title) const {
    ScenarioSetup setup;
    setup.title = typed(title);
    setup.map_file = file_name_bytes(setup_.map_box()->text());
    setup.max_damage = typed(setup_.damage()->box()->text());
    setup.starting_fuel = typed(setup_.fuel()->box()->text());
    setup.battle_list = b_.battle_list;
    setup.starting_ammo = typed(setup_.ammo()->box()->text());
    return setup;
}

void ScenarioControls::create() {
    if (!ask_text) return;
    const QString title = ask_text(kTitlePrompt);
    // A cancelled prompt answers with an empty text, so it ends here like a title made of spaces;
    // nothing has been saved yet.
    if (is_blank(title)) return;
    const QString name = ask_text(kFileNamePrompt);
    if (is_blank(name)) return;
    const std::string file = scenario_file_name(file_name_bytes(name));
    const std::string error = save_scenario_file(resolve_path(file_name_bytes(folder_), file), current_setup(title));
    if (!error.empty()) {
        if (show_message) show_message(file_name_text(error));
        return;
    }
    // Runs only after a successful save, so a failed one does not leave the current screen.
    if (on_saved) on_saved();
}

}  // namespace cybrawl::shell
