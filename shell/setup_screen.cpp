/*
 * Builds the battle setup page and keeps a shared Battle in step with its widgets. The constructor
 * makes the two file models, lays out the widgets and then connects them, in that order, because
 * each stage uses pointers set by the one before. Typing or toggling then fires signals that write
 * the Battle's settings, while adding or clearing files changes the Battle's list first and
 * redraws the list widget from it. refresh_lists and read_option_files work in the folder given by
 * set_folder, so that call belongs before them. Buttons that lead to other screens just emit a
 * signal.
 */
#include "shell/setup_screen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include "base/numbers.h"
#include "battle/number_settings.h"
#include "shell/file_name_list.h"
#include "shell/option_files.h"
#include "shell/value_field.h"

namespace cybrawl::shell {

std::string file_name_bytes(const QString& name) { return QFile::encodeName(name).toStdString(); }
QString file_name_text(const std::string& bytes) {
    // The length is passed explicitly, so the conversion does not depend on a terminating zero.
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

namespace {

// Caps the files taken from the folder; the blank row that fill_list appends comes on top, so a
// model holds at most 501 rows.
constexpr int kMaxListedFiles = 500;
// Equal to the number of slots show_battle_list walks, so the last slot add_to_battle_list can
// write is kMaxUnits - 1.
constexpr int kBattleListLimit = kMaxUnits;

// The security password shows "#" for every character typed.
class HashPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // A line edit in Password echo mode asks its style for the masking character; the hint is
        // an int, so '#' goes back as its character code, 35.
        if (hint == SH_LineEdit_PasswordCharacter) return '#';
        // The remaining hints go to the base style, so the box otherwise looks like its
        // neighbours.
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setItalic(true);
    // Scales from the label's own font, so a 10 point font gives a 9 point hint.
    f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

// Text made up of nothing but spaces counts as blank too, which is how the lists' last row and a
// cancelled file dialog are both recognised.
bool is_blank(const QString& text) { return trim_spaces(text.toStdString()).empty(); }

// A list of file names as a view of its model; a name is chosen by a click, never edited.
QListView* file_view(QStringListModel* files, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setModel(files);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    return view;
}

// Tests and the other screens find the controls by these names.
template <typename W>
W* named(W* widget, const char* name) {
    // The widget comes back with its own type, so creating, naming and storing it fit in one
    // expression.
    widget->setObjectName(name);
    return widget;
}

}  // namespace

SetupScreen::SetupScreen(Battle& battle, QWidget* parent) : QGroupBox("Battle Setup", parent), b_(battle) {
    // The models must exist before build(), because file_view attaches them to the views there.
    ai_files_ = new FileNameList(this);
    map_files_ = new FileNameList(this);
    build();
    connect_settings();
    connect_lists();
    connect_buttons();
    // The battle list starts out empty; add_to_battle_list enables the button and
    // clear_battle_list disables it again.
    start_->setEnabled(false);
}

void SetupScreen::build() {
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);

    create_file_lists(grid);
    create_value_fields(grid);
    create_options(grid);
    create_scenarios(grid);
    create_password_row(grid);
    create_buttons(grid);

    // Spare height is shared 3 to 2 between the lists and the settings row. The password and
    // button rows have no stretch and keep their natural height.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
}

// Top row: the AI files, the battle list and the battle map, each a list with its buttons.
void SetupScreen::create_file_lists(QGridLayout* grid) {
    auto* files_column = new QVBoxLayout;
    files_column->setSpacing(2);
    files_column->addWidget(heading("AI files", this));
    files_column->addWidget(hint("Double Click on file to add to battle list", this));
    ai_list_ = named(file_view(ai_files_, this), "ai_list");
    // Sends the list's key presses through eventFilter, which turns Enter into adding the current
    // file.
    ai_list_->installEventFilter(this);
    files_column->addWidget(ai_list_, 1);
    add_file_ = named(new QPushButton("Add AI file not in list to battle", this), "add_file_button");
    files_column->addWidget(add_file_);
    grid->addLayout(files_column, 0, 0);

    auto* battle_column = new QVBoxLayout;
    battle_column->setSpacing(2);
    battle_column->addWidget(heading("Battle List   (Units in next Battle)", this));
    battle_column->addWidget(hint("Click on unit file name to mark in battle", this));
    battle_list_ = named(new QListWidget(this), "battle_list");
    battle_column->addWidget(battle_list_, 1);
    clear_ = named(new QPushButton("Clear Battle List", this), "clear_button");
    battle_column->addWidget(clear_);
    grid->addLayout(battle_column, 0, 1);

    auto* map_column = new QVBoxLayout;
    map_column->setSpacing(2);
    map_column->addWidget(heading("Battle Map", this));
    map_list_ = named(file_view(map_files_, this), "map_list");
    map_column->addWidget(map_list_, 1);
    map_box_ = named(new QLineEdit(this), "map_box");
    map_column->addWidget(map_box_);
    locate_map_ = named(new QPushButton("Locate - Map file not in list", this), "locate_map_button");
    map_column->addWidget(locate_map_);
    grid->addLayout(map_column, 0, 2);
}

// The three numbers, each a caption over a box and its scroll bar.
void SetupScreen::create_value_fields(QGridLayout* grid) {
    auto* values = new QGridLayout;
    values->setVerticalSpacing(4);
    // Each field takes two grid rows: the caption in row * 2, and the box and bar in row * 2 + 1.
    // The fuel field, row 2, therefore has its caption in grid row 4 and its box in grid row 5.
    auto add_value = [&](int row, const QString& caption, ValueField::Range range, const QString& initial) {
        values->addWidget(new QLabel(caption, this), row * 2, 0, 1, 2, Qt::AlignBottom);
        auto* box = new QLineEdit(this);
        box->setFixedWidth(64);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setMinimumWidth(120);
        values->addWidget(box, row * 2 + 1, 0);
        values->addWidget(bar, row * 2 + 1, 1);
        return new ValueField(box, bar, range, initial, this);
    };
    // The upper limits come from the battle's own number rules, so a changed rule reaches these
    // fields without an edit here.
    const auto most = [](NumberSetting setting) { return number_rule(setting).most; };
    ammo_ = add_value(0, "Starting Ammo", {0, most(NumberSetting::StartingAmmo), 1, 10}, "30");
    damage_ = add_value(1, "Maximum Damage", {0, most(NumberSetting::MaximumDamage), 1, 10}, "10");
    fuel_ = add_value(2, "Starting Fuel", {0, most(NumberSetting::StartingFuel), 25, 100}, "2500");
    // The lambda looks at show_message when it runs, not now, so the hook can be set after the
    // screen is constructed; while it is unset the text is dropped.
    damage_->limit_to_two_characters([this](const QString& text) {
        if (show_message) show_message(text);
    });
    // Spare height goes below the last field, so every caption stays on its box.
    values->setRowStretch(6, 1);
    grid->addLayout(values, 1, 0);
}

void SetupScreen::create_options(QGridLayout* grid) {
    auto* options = new QVBoxLayout;
    options->setSpacing(3);
    sound_ = named(new QCheckBox("Sound Effects On", this), "sound_box");
    cd_ = named(new QCheckBox("CD Audio (Plays CD in background)", this), "cd_box");
    debug_ = named(new QCheckBox("Debug Display On for Unit # >", this), "debug_box");
    debug_unit_ = named(new QLineEdit("1", this), "debug_unit_box");
    debug_unit_->setFixedWidth(36);
    names_ = named(new QCheckBox("Show Unit Names", this), "names_box");
    // Checked before connect_settings runs, so no signal reports it; the copy of the start values
    // there carries it into the settings.
    names_->setChecked(true);
    snapshot_ = named(new QCheckBox("Save Map Snapshot to Summary", this), "snapshot_box");
    options->addWidget(sound_);
    options->addWidget(cd_);
    auto* debug_row = new QHBoxLayout;
    debug_row->addWidget(debug_);
    debug_row->addWidget(debug_unit_);
    debug_row->addStretch();
    options->addLayout(debug_row);
    options->addWidget(names_);
    options->addWidget(snapshot_);
    options->addStretch();
    grid->addLayout(options, 1, 1);
}

void SetupScreen::create_scenarios(QGridLayout* grid) {
    auto* scenario_column = new QVBoxLayout;
    scenario_column->setSpacing(2);
    scenario_column->addWidget(heading("Scenarios", this));
    scenario_list_ = named(new QListWidget(this), "scenario_list");
    scenario_column->addWidget(scenario_list_, 1);
    create_scenario_ = named(new QPushButton("Create Scenario", this), "create_scenario_button");
    scenario_column->addWidget(create_scenario_);
    grid->addLayout(scenario_column, 1, 2);
}

void SetupScreen::create_password_row(QGridLayout* grid) {
    auto* password_row = new QHBoxLayout;
    password_row->addWidget(new QLabel("Security Password:", this));
    password_ = named(new QLineEdit(this), "password_box");
    auto* style = new HashPasswordStyle;
    // QWidget::setStyle does not take ownership, so the password box is made the style's parent
    // and deletes it along with itself.
    style->setParent(password_);
    password_->setStyle(style);
    password_->setEchoMode(QLineEdit::Password);
    password_->setFixedWidth(130);
    password_row->addWidget(password_);
    password_row->addSpacing(10);
    password_row->addWidget(hint("Security Password is required to edit or debug password protected AI Files", this), 1);
    grid->addLayout(password_row, 2, 0, 1, 3);
}

// The ways out of this screen.
void SetupScreen::create_buttons(QGridLayout* grid) {
    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    start_ = named(new QPushButton("Start Battle Simulation!", this), "start_button");
    QFont start_font = start_->font();
    start_font.setBold(true);
    start_->setFont(start_font);
    start_->setMinimumHeight(34);
    start_note_ = named(hint(QString(), this), "start_note");
    start_note_->setStyleSheet("color: #a00000;");
    // A hidden widget takes no room in its layout, so the start button fills the whole cell until
    // show_start_note has something to say.
    start_note_->hide();
    develop_ = named(new QPushButton("Program Unit AI", this), "develop_button");
    last_summary_ = named(new QPushButton("Last Battle Summary", this), "last_summary_button");
    map_editor_ = named(new QPushButton("Map Editor", this), "map_editor_button");
    tournament_ = named(new QPushButton("Tournament Mode", this), "tournament_button");
    ladder_ = named(new QPushButton("Ladder", this), "ladder_button");
    help_ = named(new QPushButton("How to Play Cybrawl", this), "help_button");
    exit_ = named(new QPushButton("Exit  Cybrawl", this), "exit_button");
    replays_ = named(new QPushButton("Replays", this), "replays_button");
    replays_->setToolTip("Watch the battles kept in the replays folder, or open a replay file");
    auto* start_column = new QVBoxLayout;
    start_column->setSpacing(2);
    start_column->addWidget(start_, 1);
    start_column->addWidget(start_note_);
    // Spans both button rows, which leaves height for the note below the start button without
    // moving the other buttons.
    buttons->addLayout(start_column, 0, 0, 2, 1);
    buttons->addWidget(develop_, 0, 1);
    buttons->addWidget(last_summary_, 0, 2);
    buttons->addWidget(map_editor_, 0, 3);
    // The two ways of playing the whole folder share a cell.
    auto* contests = new QHBoxLayout;
    contests->setSpacing(6);
    contests->addWidget(tournament_, 2);
    contests->addWidget(ladder_, 1);
    buttons->addLayout(contests, 1, 1);
    buttons->addWidget(help_, 1, 2);
    buttons->addWidget(exit_, 1, 3);
    buttons->addWidget(replays_, 0, 4);
    grid->addLayout(buttons, 3, 0, 1, 3);
}

// Gives an empty text for None, and show_start_note hides the note for an empty text.
QString missing_value_note(NumberSetting setting) {
    switch (setting) {
    case NumberSetting::StartingAmmo: return "Starting Ammo needs a number other than 0";
    case NumberSetting::MaximumDamage: return "Maximum Damage needs a number other than 0";
    case NumberSetting::StartingFuel: return "Starting Fuel needs a number other than 0";
    case NumberSetting::None: break;
    }
    return {};
}

// Handles Enter from both the main keys and the keypad. With no current file the row is -1, which
// add_listed_file ignores. Returning true consumes the key so the list does not act on it as well;
// everything else goes on to the base class.
bool SetupScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ai_list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            add_listed_file(ai_list_->currentIndex().row());
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Reports one problem at a time: the numbers are checked first, and the battle list is looked at
// when they are in order. A bad ammo value together with an empty list therefore yields just the
// ammo message.
QString SetupScreen::start_problem() const {
    std::string problem = number_settings_problem(b_.settings);
    if (problem.empty()) problem = battle_list_problem(b_.battle_list);
    return QString::fromLatin1(problem.data(), static_cast<qsizetype>(problem.size()));
}

void SetupScreen::show_start_note(const QString& note) {
    start_note_->setText(note);
    start_note_->setVisible(!note.isEmpty());
}

void SetupScreen::connect_settings() {
    // The lambdas below refer to the Battle itself rather than to this local name, so they stay
    // valid after the function returns, as long as the Battle outlives the screen.
    Battle& b = b_;
    // An edit to one of the three numbers may cure what the note complains about, so the note goes
    // away until the next failed start.
    for (ValueField* field : {ammo_, damage_, fuel_})
        connect(field, &ValueField::text_changed, this, [this] { show_start_note({}); });
    connect(ammo_, &ValueField::text_changed, this, [&b](const QString& t) { b.settings.starting_ammo = t.toLatin1().toStdString(); });
    connect(damage_, &ValueField::text_changed, this, [&b](const QString& t) { b.settings.max_damage = t.toLatin1().toStdString(); });
    connect(fuel_, &ValueField::text_changed, this, [&b](const QString& t) { b.settings.starting_fuel = t.toLatin1().toStdString(); });
    // A map name is a file name and goes through the system's file encoding; Latin-1, used for the
    // other texts, would lose characters outside its range.
    connect(map_box_, &QLineEdit::textChanged, this, [&b](const QString& t) { b.settings.map_file = file_name_bytes(t); });
    connect(debug_unit_, &QLineEdit::textChanged, this, [&b](const QString& t) { b.settings.debug_unit = t.toLatin1().toStdString(); });
    connect(password_, &QLineEdit::textChanged, this, [&b](const QString& t) { b.settings.security_password = t.toLatin1().toStdString(); });
    // toggled fires for changes made by code as well as by the user, so boxes set by
    // apply_option_file or another screen reach the settings too.
    connect(debug_, &QCheckBox::toggled, this, [&b](bool on) { b.settings.debug_display = on; });
    connect(cd_, &QCheckBox::toggled, this, [&b](bool on) { b.settings.cd_audio = on; });
    connect(sound_, &QCheckBox::toggled, this, [&b](bool on) { b.settings.sound_effects = on; });
    connect(names_, &QCheckBox::toggled, this, [&b](bool on) { b.settings.show_unit_names = on; });
    connect(snapshot_, &QCheckBox::toggled, this, [&b](bool on) { b.settings.save_snapshot = on; });
    // Typed texts are the game's 8-bit text, shown back as Latin-1.
    b.settings.starting_ammo = ammo_->box()->text().toLatin1().toStdString();
    b.settings.max_damage = damage_->box()->text().toLatin1().toStdString();
    b.settings.starting_fuel = fuel_->box()->text().toLatin1().toStdString();
    b.settings.debug_unit = debug_unit_->text().toLatin1().toStdString();
    b.settings.show_unit_names = names_->isChecked();
    b.settings.sound_effects = sound_->isChecked();
    b.settings.cd_audio = cd_->isChecked();
    b.settings.debug_display = debug_->isChecked();
    b.settings.save_snapshot = snapshot_->isChecked();

    // The three kept options rewrite their file on every click.
    connect(sound_, &QCheckBox::clicked, this, [this] { option_clicked(sound_, "sound.dat"); });
    connect(names_, &QCheckBox::clicked, this, [this] { option_clicked(names_, "name.dat"); });
    connect(snapshot_, &QCheckBox::clicked, this, [this] { option_clicked(snapshot_, "map.dat"); });

}

void SetupScreen::connect_lists() {
    // The first click of a double click also arrives as clicked, so ai_file_clicked has already
    // gone out by the time the file is added.
    connect(ai_list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { add_listed_file(index.row()); });
    connect(ai_list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The blank last row is a valid index, so clicking it emits an empty name.
        if (index.isValid()) emit ai_file_clicked(index.data(Qt::EditRole).toString());
    });
    connect(battle_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Turns the 0-based row into a unit number: the third row gives "3". Setting the text also
        // updates the debug unit in the settings, but does not switch the debug display on. The
        // number matches the one in the row's text as long as the filled slots have no gap between
        // them.
        debug_unit_->setText(QString::number(battle_list_->row(item) + 1));
    });
    connect(map_list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Clicking the blank row empties the map box, and the next full refresh_lists then puts
        // the first map in it.
        if (index.isValid()) map_box_->setText(index.data(Qt::EditRole).toString());
    });
    connect(add_file_, &QPushButton::clicked, this, &SetupScreen::add_file_from_dialog);
    connect(clear_, &QPushButton::clicked, this, &SetupScreen::clear_battle_list);
    connect(locate_map_, &QPushButton::clicked, this, &SetupScreen::locate_map_file);
}

void SetupScreen::connect_buttons() {
    // Signals are connected straight to signals, so the screen needs no knowledge of the other
    // screens; the checked flag that clicked carries is dropped.
    connect(start_, &QPushButton::clicked, this, &SetupScreen::start_requested);
    connect(develop_, &QPushButton::clicked, this, &SetupScreen::develop_requested);
    connect(last_summary_, &QPushButton::clicked, this, &SetupScreen::last_summary_requested);
    connect(map_editor_, &QPushButton::clicked, this, &SetupScreen::map_editor_requested);
    connect(tournament_, &QPushButton::clicked, this, &SetupScreen::tournament_requested);
    connect(ladder_, &QPushButton::clicked, this, &SetupScreen::ladder_requested);
    connect(help_, &QPushButton::clicked, this, &SetupScreen::help_requested);
    connect(exit_, &QPushButton::clicked, this, &SetupScreen::exit_requested);
    connect(replays_, &QPushButton::clicked, this, &SetupScreen::replays_requested);
}

// Replaces the model's whole content with the folder's matching files. first_found, when given,
// receives the first name, or an empty text if nothing matched.
void SetupScreen::fill_list(QStringListModel* files, const QString& pattern, bool as_listed, QString* first_found) {
    const QDir dir(folder_.isEmpty() ? QString(".") : folder_);
    // Name filters ignore case unless QDir::CaseSensitive is asked for, so "*.ai" finds TUTOR.AI
    // as well as tutor.ai.
    QStringList names = dir.entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Cuts after sorting, so with 620 files the first 500 by name remain.
    if (names.size() > kMaxListedFiles) names = names.mid(0, kMaxListedFiles);
    // Taken before the upper-casing and the blank row: for a file arena.map the list shows the
    // name as ARENA.MAP in its model, but the caller gets "arena.map". It also keeps an empty
    // folder from being mistaken for one with a blank first file.
    if (first_found) *first_found = names.isEmpty() ? QString() : names.first();
    if (!as_listed) {
        for (QString& name : names) name = name.toUpper();
    }
    names << QString();
    files->setStringList(names);
}

void SetupScreen::refresh_lists(bool as_listed) {
    fill_list(ai_files_, "*.ai", as_listed, nullptr);
    // The as_listed form relists the AI files alone; the map list and the map box stay as they
    // are.
    if (as_listed) return;
    QString first_map;
    fill_list(map_files_, "*.map", false, &first_map);
    // A map already chosen or typed is kept, so refreshing does not undo the player's choice.
    if (is_blank(map_box_->text())) map_box_->setText(first_map);
}

void SetupScreen::add_to_battle_list(const QString& name) {
    start_->setEnabled(true);
    // A reference into the Battle, so the increment below changes the stored count itself.
    int16_t& count = b_.state.battle_list_count;
    // A full list ignores further files without a message. The check must come before the write,
    // because count is also the index of the next free slot.
    if (count >= kBattleListLimit) return;
    // With a count of 2 the name goes into slot 2, which show_battle_list displays as entry 3. The
    // same file may be added more than once, each time taking a slot of its own.
    b_.battle_list[count] = file_name_bytes(name);
    ++count;
    show_battle_list();
}

// Rebuilds the widget from the Battle's slots, so it must be called after each change to them.
// Empty slots are skipped, but the number shown comes from the slot and not from the row.
void SetupScreen::show_battle_list() {
    battle_list_->clear();
    for (int entry = 0; entry < kMaxUnits; ++entry) {
        const std::string& name = b_.battle_list[entry];
        if (name.empty()) continue;
        battle_list_->addItem(QString::number(entry + 1) + " " + shown_file_name(file_name_text(name)));
    }
}

void SetupScreen::add_listed_file(int row) {
    const QModelIndex index = ai_files_->index(row);
    // Covers a row of -1, when the list has no current entry, as well as a row past the end.
    if (!index.isValid()) return;
    // Reads the stored name rather than the display text, since this string is what goes into the
    // battle list.
    const QString name = index.data(Qt::EditRole).toString();
    if (is_blank(name)) return;
    add_to_battle_list(name);
}

void SetupScreen::add_file_from_dialog() {
    const QString caption = "Add AI file not in list to battle";
    const QString filter = "AI Files (*.ai)";
    const QString chosen = choose_file ? choose_file(caption, filter)
                                       : QFileDialog::getOpenFileName(this, caption, folder_, filter);
    // A cancelled dialog returns an empty name, and the battle list then stays as it was.
    if (is_blank(chosen)) return;
    add_to_battle_list(chosen);
    // Relists the AI files with their names in the case they have on disk, instead of in upper
    // case.
    refresh_lists(true);
}

void SetupScreen::clear_battle_list() {
    start_->setEnabled(false);
    // The names must go as well as the count, because show_battle_list finds entries by their text
    // and never looks at the count.
    for (std::string& entry : b_.battle_list) entry.clear();
    b_.state.battle_list_count = 0;
    show_battle_list();
}

void SetupScreen::locate_map_file() {
    const QString caption = "Locate - Map file not in list";
    const QString filter = "Map Files (*.map)";
    const QString chosen = choose_file ? choose_file(caption, filter)
                                       : QFileDialog::getOpenFileName(this, caption, folder_, filter);
    // Cancelling does not keep the previous map: the box falls back to DEFAULT.DAT. Either way the
    // change reaches the settings through the box's textChanged signal.
    map_box_->setText(is_blank(chosen) ? QString("DEFAULT.DAT") : chosen);
}

// Stores the box's present state, so it has to run after the box has changed; clicked is emitted
// once the new state is set.
void SetupScreen::option_clicked(QCheckBox* box, const char* file_name) {
    write_option_file(QDir(folder_).filePath(file_name), box->isChecked());
}

void SetupScreen::apply_option_file(QCheckBox* box, const char* file_name) {
    const QString path = QDir(folder_).filePath(file_name);
    const OptionValue value = read_option_file(path);
    switch (value) {
    case OptionValue::On:
    case OptionValue::Off: {
        const bool on = value == OptionValue::On;
        // A box that already agrees with its file is left alone, so neither its signals nor a file
        // write follow.
        if (box->isChecked() != on) {
            // Emits toggled, which updates the settings, but not clicked, so the click handling is
            // called by hand on the next line.
            box->setChecked(on);
            option_clicked(box, file_name);  // the box's click handling runs when the file changed it
        }
        break;
    }
    // A file that could be read but holds neither value changes nothing: box and file both stay as
    // they are.
    case OptionValue::Other: break;
    case OptionValue::Unreadable: write_option_file(path, false); break;
    }
}

void SetupScreen::read_option_files() {
    apply_option_file(sound_, "sound.dat");
    apply_option_file(names_, "name.dat");
    apply_option_file(snapshot_, "map.dat");
}

}  // namespace cybrawl::shell
