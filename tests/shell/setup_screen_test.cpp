// The setup screen: its lists, the battle list and the Start button's rules, the value fields,
// the password box, and the window's layout limits.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/setup_screen.h"
#include "shell/twips.h"
#include "shell/value_field.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// The tests drive the widgets and then look at the battle's settings and list behind them, since
// both must agree. init and cleanup run around every data row as well, so no row sees values left
// by another.
class SetupScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lists_show_the_folder_in_upper_case_with_a_blank_entry();
    void double_clicks_fill_the_battle_list_up_to_ten();
    void names_with_control_characters_show_escaped_and_open_as_they_are();
    void dialog_adds_keep_the_list_dense_and_the_listing_case();
    void clearing_and_entering_setup_disable_start();
    void list_clicks_fill_the_boxes();
    void value_fields_follow_their_scroll_bars();
    void value_fields_follow_their_scroll_bars_data();
    void damage_keeps_two_characters();
    void typing_shows_the_number_the_battle_uses();
    void typing_shows_the_number_the_battle_uses_data();
    void password_shows_hashes();
    void window_keeps_its_minimum_and_cells_stay_large();
    void battle_picture_keeps_its_size_while_a_battle_runs();

private:
    // Created in init and deleted in cleanup. `setup` belongs to its window and must not be used
    // after that.
    Game* game = nullptr;
    SetupScreen* setup = nullptr;
};

void SetupScreenTest::init() {
    game = new Game;
    // Only the names matter here, so the contents are a single letter. The mixed case and
    // notes.txt are there for the sorting and the filter.
    for (const char* name : {"zeta.ai", "Alpha.ai", "mid.AI", "notes.txt"}) write_file(game->path(name), "x");
    for (const char* name : {"Second.map", "first.map"}) write_file(game->path(name), "x");
    // The files must exist before the screen is entered, because entering it reads the folder.
    game->open();
    game->window->enter_setup();
    setup = game->window->setup_screen();
}

void SetupScreenTest::cleanup() {
    delete game;
    game = nullptr;
}

void SetupScreenTest::lists_show_the_folder_in_upper_case_with_a_blank_entry() {
    // The order ignores case, the text file is left out, and a blank entry closes the list.
    QCOMPARE(item_texts(setup->ai_list()), QStringList({"ALPHA.AI", "MID.AI", "ZETA.AI", ""}));
    QCOMPARE(item_texts(setup->map_list()), QStringList({"FIRST.MAP", "SECOND.MAP", ""}));
    // The map box takes the first map as listed, not upper-cased.
    QCOMPARE(setup->map_box()->text(), QString("first.map"));
    QCOMPARE(game->window->battle().settings.map_file, std::string("first.map"));

    // A typed map name survives the next visit; a blank one is filled again.
    setup->map_box()->setText("mine.map");
    game->window->enter_setup();
    QCOMPARE(setup->map_box()->text(), QString("mine.map"));
    // A box holding only blanks counts as empty.
    setup->map_box()->setText("   ");
    game->window->enter_setup();
    QCOMPARE(setup->map_box()->text(), QString("first.map"));
}

void SetupScreenTest::double_clicks_fill_the_battle_list_up_to_ten() {
    // With three files the blank entry is row 3. It must neither add a unit nor enable Start.
    double_click_row(setup->ai_list(), 3);  // the blank entry
    QCOMPARE(setup->battle_list()->count(), 0);
    QVERIFY(!setup->start_button()->isEnabled());

    double_click_row(setup->ai_list(), 2);
    double_click_row(setup->ai_list(), 0);
    double_click_row(setup->ai_list(), 2);  // the same file twice makes two units
    QCOMPARE(item_texts(setup->battle_list()), QStringList({"1 ZETA.AI", "2 ALPHA.AI", "3 ZETA.AI"}));
    const cybrawl::Battle& b = game->window->battle();
    QCOMPARE(b.state.battle_list_count, int16_t(3));
    QCOMPARE(b.battle_list[0], std::string("ZETA.AI"));
    QCOMPARE(b.battle_list[1], std::string("ALPHA.AI"));
    QCOMPARE(b.battle_list[2], std::string("ZETA.AI"));
    // The slots behind the last unit stay empty.
    QVERIFY(b.battle_list[3].empty());
    QVERIFY(setup->start_button()->isEnabled());

    // Three units plus eight more would make eleven. The last call must be refused without
    // changing the ten that are there.
    for (int i = 0; i < 8; ++i) setup->add_listed_file(1);
    QCOMPARE(setup->battle_list()->count(), 10);
    QCOMPARE(setup->battle_list()->item(9)->text(), QString("10 MID.AI"));
    QCOMPARE(b.state.battle_list_count, int16_t(10));
    QCOMPARE(b.battle_list[9], std::string("MID.AI"));
}

void SetupScreenTest::names_with_control_characters_show_escaped_and_open_as_they_are() {
    write_file(game->path("two\nrows.ai"), "x");
    // The hex escape in the literal ends at "[", which is no hex digit, so the name holds a single
    // ESC character followed by "[2J".
    write_file(game->path("esc\x1b[2J.ai"), "x");
    write_file(game->path("tab\there.map"), "x");
    game->window->enter_setup();
    // The names are put in capitals first and escaped afterwards. The other way round, "\n" would
    // show as "\N" and "\x1b" as "\X1B".
    QCOMPARE(item_texts(setup->ai_list()),
             QStringList({"ALPHA.AI", "ESC\\x1b[2J.AI", "MID.AI", "TWO\\nROWS.AI", "ZETA.AI", ""}));
    QCOMPARE(item_texts(setup->map_list()), QStringList({"FIRST.MAP", "SECOND.MAP", "TAB\\tHERE.MAP", ""}));

    double_click_row(setup->ai_list(), 3);
    QCOMPARE(item_texts(setup->battle_list()), QStringList({"1 TWO\\nROWS.AI"}));
    // The escaped form is for display only. The battle must hold the real line feed, or the file
    // could not be found by that name.
    QCOMPARE(game->window->battle().battle_list[0], std::string("TWO\nROWS.AI"));
    click_row(setup->map_list(), 2);
    // The map box also takes the real name with its tab, not the escaped text of the row.
    QCOMPARE(setup->map_box()->text(), QString("TAB\tHERE.MAP"));
}

void SetupScreenTest::dialog_adds_keep_the_list_dense_and_the_listing_case() {
    QStringList asked;
    QString answer = "/elsewhere/Bot.ai";
    // The hook stands in for the file dialog. It holds references to the two locals, so changing
    // `answer` later changes what the next dialog returns.
    setup->choose_file = [&](const QString&, const QString& filter) {
        asked << filter;
        return answer;
    };
    // Two listed files take positions 0 and 1, so the file from the dialog must land at position 2
    // with no gap.
    setup->add_listed_file(0);
    setup->add_listed_file(1);
    QTest::mouseClick(child<QPushButton>(setup, "add_file_button"), Qt::LeftButton);
    QCOMPARE(asked, QStringList({"AI Files (*.ai)"}));
    // A file from the dialog keeps its whole path and its case, unlike the capitals of the listed
    // names.
    QCOMPARE(setup->battle_list()->item(2)->text(), QString("3 /elsewhere/Bot.ai"));
    QCOMPARE(game->window->battle().battle_list[2], std::string("/elsewhere/Bot.ai"));
    // The AI list now shows the names as the folder listing gives them; the next visit upper-cases.
    QCOMPARE(item_texts(setup->ai_list()), QStringList({"Alpha.ai", "mid.AI", "zeta.ai", ""}));
    game->window->enter_setup();
    QCOMPARE(item_texts(setup->ai_list()), QStringList({"ALPHA.AI", "MID.AI", "ZETA.AI", ""}));

    // A cancelled dialog adds nothing.
    answer = "  ";
    // An answer of blanks only is treated like a cancelled dialog.
    setup->add_file_from_dialog();
    QCOMPARE(setup->battle_list()->count(), 3);
}

void SetupScreenTest::clearing_and_entering_setup_disable_start() {
    setup->add_listed_file(0);
    QVERIFY(setup->start_button()->isEnabled());
    // One unit: a visit of the setup screen disables Start until another file is added.
    game->window->enter_setup();
    // Adding a single unit enables Start, but a visit with a single unit turns it off again.
    QVERIFY(!setup->start_button()->isEnabled());
    setup->add_listed_file(1);
    QVERIFY(setup->start_button()->isEnabled());
    game->window->enter_setup();
    // With two units in the list a visit leaves Start enabled.
    QVERIFY(setup->start_button()->isEnabled());

    QTest::mouseClick(child<QPushButton>(setup, "clear_button"), Qt::LeftButton);
    QVERIFY(!setup->start_button()->isEnabled());
    QCOMPARE(setup->battle_list()->count(), 0);
    // This is a reference, so the checks after the next add see the battle's current state.
    const cybrawl::Battle& b = game->window->battle();
    QCOMPARE(b.state.battle_list_count, int16_t(0));
    // Each slot must be emptied, not just the count reset, or old names would remain behind the
    // new ones.
    for (const std::string& entry : b.battle_list) QVERIFY(entry.empty());

    // After a clear the list fills from position 0 again.
    setup->add_listed_file(2);
    QCOMPARE(setup->battle_list()->item(0)->text(), QString("1 ZETA.AI"));
    QCOMPARE(b.battle_list[0], std::string("ZETA.AI"));
}

void SetupScreenTest::list_clicks_fill_the_boxes() {
    setup->add_listed_file(0);
    setup->add_listed_file(1);
    setup->add_listed_file(2);
    // The debug box takes the unit's number, which starts at 1: row 2 gives "3".
    click_row(setup->battle_list(), 2);
    QCOMPARE(child<QLineEdit>(setup, "debug_unit_box")->text(), QString("3"));
    QCOMPARE(game->window->battle().settings.debug_unit, std::string("3"));

    click_row(setup->map_list(), 1);
    QCOMPARE(setup->map_box()->text(), QString("SECOND.MAP"));
    // Row 2 is the blank entry behind the two maps, and clicking it empties the box.
    click_row(setup->map_list(), 2);
    QCOMPARE(setup->map_box()->text(), QString());

    // The spy records only signals sent after it is made, so it has to come before the click.
    QSignalSpy ai_file_clicked(setup, &SetupScreen::ai_file_clicked);
    click_row(setup->ai_list(), 1);
    QCOMPARE(ai_file_clicked.count(), 1);
    QCOMPARE(ai_file_clicked.at(0).at(0).toString(), QString("MID.AI"));

    // "Locate - Map file not in list": the chosen file, or DEFAULT.DAT when cancelled.
    QString answer = "/maps/Arena.map";
    setup->choose_file = [&](const QString&, const QString&) { return answer; };
    QTest::mouseClick(child<QPushButton>(setup, "locate_map_button"), Qt::LeftButton);
    QCOMPARE(setup->map_box()->text(), QString("/maps/Arena.map"));
    // The hook reads `answer` by reference, so the next click gets an empty string, as from a
    // cancelled dialog.
    answer.clear();
    QTest::mouseClick(child<QPushButton>(setup, "locate_map_button"), Qt::LeftButton);
    // Cancelling does not keep the map chosen before; the box falls back to the default map.
    QCOMPARE(setup->map_box()->text(), QString("DEFAULT.DAT"));
}

void SetupScreenTest::value_fields_follow_their_scroll_bars_data() {
    QTest::addColumn<int>("field");  // 0 ammo, 1 damage, 2 fuel
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("ammo number") << 0 << "45" << "45" << 45;
    // The bar takes the leading number, while the box and the setting both keep the full "30x".
    QTest::newRow("ammo letter after the number stays") << 0 << "30x" << "30x" << 30;
    // A half goes to the even neighbour: 2.5 gives 2, not 3.
    QTest::newRow("ammo half rounds to even") << 0 << "2.5" << "2" << 2;
    // 40000 is above 32767, the largest signed 16-bit number, so the box goes back to its earlier
    // 30.
    QTest::newRow("ammo above 16 bits is refused") << 0 << "40000" << "30" << 30;
    QTest::newRow("ammo negative is refused") << 0 << "-5" << "30" << 30;
    QTest::newRow("fuel largest value") << 2 << "32767" << "32767" << 32767;
    // &H marks a hexadecimal number: 10 in base 16 is 16, and the box is rewritten in decimal.
    QTest::newRow("fuel hex") << 2 << "&H10" << "16" << 16;
    QTest::newRow("damage without a number reads 0") << 1 << "ab" << "0" << 0;
}

void SetupScreenTest::value_fields_follow_their_scroll_bars() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, value);
    ValueField* f = field == 0 ? setup->ammo() : field == 1 ? setup->damage() : setup->fuel();
    // setText stands for values set by the program, such as those from a scenario. It bypasses the
    // key filter that the typing test covers.
    f->box()->setText(typed);
    QCOMPARE(f->box()->text(), text);
    QCOMPARE(f->bar()->value(), value);
    const auto& settings = game->window->battle().settings;
    // All three choices are strings in the settings, so this refers to the live one. A copy would
    // still hold the old text after the bar moves.
    const std::string& setting = field == 0 ? settings.starting_ammo : field == 1 ? settings.max_damage : settings.starting_fuel;
    QCOMPARE(QString::fromStdString(setting), text);

    // And back: moving the bar writes its value into the box.
    f->bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The bar stops at its end, so the box is compared with where the bar really is, not with a
    // computed sum. The row with "30x" loses its letter here.
    QCOMPARE(f->box()->text(), QString::number(f->bar()->value()));
    QCOMPARE(QString::fromStdString(setting), f->box()->text());
}

void SetupScreenTest::damage_keeps_two_characters() {
    ValueField* damage = setup->damage();
    QCOMPARE(damage->box()->text(), QString("10"));
    QCOMPARE(damage->bar()->maximum(), 99);
    // The box takes two characters and starts with "10", so without clearing it no typed digit
    // would fit.
    damage->box()->clear();
    QTest::keyClicks(damage->box(), "150");
    // The third key is dropped, which leaves 15 and not 50.
    QCOMPARE(damage->box()->text(), QString("15"));
    damage->box()->setText("999");  // as a scenario would set it
    QCOMPARE(damage->box()->text(), QString("99"));
    QCOMPARE(damage->bar()->value(), 99);
    // Two characters never read above 99, so "99 is the Maximum allowed." has no cause to appear.
    QCOMPARE(game->messages, QStringList());
    // In the other direction the bar writes the plain number, without a leading zero.
    damage->bar()->setValue(7);
    QCOMPARE(damage->box()->text(), QString("7"));
}

void SetupScreenTest::typing_shows_the_number_the_battle_uses_data() {
    QTest::addColumn<int>("field");  // 0 ammo, 1 damage, 2 fuel
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ammo letters after the number") << 0 << "12abc" << "12";
    // The "e" is not taken, so the digits around it join to 13. The box never holds an exponent
    // that would be read as 1000.
    QTest::newRow("ammo exponent") << 0 << "1e3" << "13";
    // The fifth digit would make 40000, more than the field allows, so that key is refused and
    // 4000 stays.
    QTest::newRow("ammo above the bar") << 0 << "40000" << "4000";
    // "&" and "H" are refused as keys, so the same input that gives 16 through setText gives 10
    // when typed.
    QTest::newRow("ammo hex prefix") << 0 << "&H10" << "10";
    QTest::newRow("fuel sign") << 2 << "-5" << "5";
    // The refused point leaves 2 and 5 side by side, hence 25.
    QTest::newRow("fuel decimal point") << 2 << "2.5" << "25";
    QTest::newRow("fuel blanks") << 2 << " 7 " << "7";
    QTest::newRow("damage sign") << 1 << "-1" << "1";
}

// Typed keys the battle would read otherwise than the box shows are not taken: the box holds only
// the number the battle will use, and the scroll bar and the setting follow it.
void SetupScreenTest::typing_shows_the_number_the_battle_uses() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ValueField* f = field == 0 ? setup->ammo() : field == 1 ? setup->damage() : setup->fuel();
    f->box()->clear();
    // The keys arrive one at a time, and the box decides on each with what it holds by then. This
    // is why one refused key does not undo those before it.
    QTest::keyClicks(f->box(), typed);
    QCOMPARE(f->box()->text(), shown);
    QCOMPARE(f->bar()->value(), shown.toInt());
    const auto& settings = game->window->battle().settings;
    const std::string& setting = field == 0 ? settings.starting_ammo : field == 1 ? settings.max_damage : settings.starting_fuel;
    QCOMPARE(QString::fromStdString(setting), shown);
}

void SetupScreenTest::password_shows_hashes() {
    QTest::keyClicks(child<QLineEdit>(setup, "password_box"), "s3cret");
    // displayText gives what is drawn, one hash per character, while the setting must get the
    // typed password itself.
    QCOMPARE(child<QLineEdit>(setup, "password_box")->displayText(), QString("######"));
    QCOMPARE(game->window->battle().settings.security_password, std::string("s3cret"));
}

void SetupScreenTest::window_keeps_its_minimum_and_cells_stay_large() {
    MainWindow& w = *game->window;
    // The size asked for is far below the minimum, so the window has to stop at its own limit.
    w.resize(twips_to_pixels(5000), twips_to_pixels(5000));
    // The limits count the window frame, but Qt's width() and height() do not, so the frame's
    // share is taken off.
    QCOMPARE(w.width(), twips_to_pixels(kMinimumWindowWidthTwips - kFrameWidthTwips));
    QCOMPARE(w.height(), twips_to_pixels(kMinimumWindowHeightTwips - kFrameHeightTwips));
    const BattlePicture* picture = w.battle_mode_screen()->picture();
    // This is a whole-number division: each map column must get at least 16 full pixels.
    QVERIFY2(picture->width() / cybrawl::kMapColumns >= 16, qPrintable(QString::number(picture->width())));
    QVERIFY2(picture->height() / cybrawl::kMapRows >= 16, qPrintable(QString::number(picture->height())));
    // The engine's cells follow the picture's scale, which stays within 16 bits.
    const cybrawl::Battle& b = w.battle();
    // The map has 45 columns and 32 rows. A cell is the picture's scale divided by these and
    // rounded to the nearest whole number.
    QCOMPARE(b.state.cell_w, int16_t(std::lround(picture->scale_width() / 45)));
    QCOMPARE(b.state.cell_h, int16_t(std::lround(picture->scale_height() / 32)));
    // The setup screen keeps its width and stands in the middle.
    w.resize(w.width() + 200, w.height() + 100);
    QCOMPARE(setup->geometry().center().x(), w.rect().center().x());
    // The setup screen does grow in height with the window, to within 20 pixels of it.
    QVERIFY(setup->height() > w.height() - 20);
    QVERIFY(picture->width() > twips_to_pixels(9295));
}

void SetupScreenTest::battle_picture_keeps_its_size_while_a_battle_runs() {
    MainWindow& w = *game->window;
    const BattlePicture* picture = w.battle_mode_screen()->picture();
    const QSize before = picture->size();
    // The size and the cell width are copied now, so that they can be compared after the resize.
    const int16_t cell_w = w.battle().state.cell_w;
    // No battle is started. The flag alone must hold the picture's size, because changing cells
    // during a battle would move the ground under the units.
    w.battle().state.battle_running = 1;
    w.resize(w.width() + 240, w.height() + 120);
    QCOMPARE(picture->size(), before);
    QCOMPARE(w.battle().state.cell_w, cell_w);
    // The background goes on following the window while the picture stands still.
    QCOMPARE(w.background()->width(), twips_to_pixels(pixels_to_twips(w.width()) + kFrameWidthTwips - 300));
    // Once the flag is cleared, the next resize, even one of 12 pixels, must let the picture grow
    // again.
    w.battle().state.battle_running = 0;
    w.resize(w.width() + 12, w.height());
    QVERIFY(picture->width() > before.width());
}

QTEST_MAIN(SetupScreenTest)
#include "setup_screen_test.moc"
