/*
 * Runs a ladder from one panel and shows its result. A click on Start gathers the panel's boxes,
 * folder_ and the present settings_ into a LadderRequest and hands it to play_, which answers
 * through its progressed and ended signals. The first moves the bar; the second unlocks the
 * controls, writes the status line and fills table_ and chart_ from the same standings. The
 * constructor creates the rows and the table before it connects anything, because the connections
 * use the pointers those helpers set.
 */
#include "shell/ladder_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/escaped_text.h"
#include "base/random.h"
#include "contest/ladder_standings.h"
#include "shell/interval_chart.h"
#include "shell/ladder_play.h"
#include "shell/setup_screen.h"

namespace cybrawl::shell {

namespace {

constexpr int kDefaultRounds = 2;
constexpr int kMostRounds = 1000;
// A heading's place here is the column number used in show_standings and create_table, so moving
// one means changing the numbers there too.
const QStringList kColumns = {"Rank", "Bot", "Battles", "Wins", "Draws", "Losses", "Share", "Rating", "95% interval"};

// `bot` is an index into st.bots, not a rank. Control characters are escaped before the name
// becomes display text.
QString bot_text(const LadderStandings& st, int bot) {
    return file_name_text(escape_controls(st.bots[static_cast<size_t>(bot)]));
}

// The item is made without an owner; setItem then hands it to the table, which deletes it.
QTableWidgetItem* cell(const QString& text, bool number = true) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

}  // namespace

// play_ is a child of the panel and goes with it. settings_ is held by reference, so changes made
// on the setup screen up to the click on Start still count.
LadderPanel::LadderPanel(const BattleSettings& settings, QWidget* parent)
    : QGroupBox("Ladder", parent), settings_(settings), play_(new LadderPlay(this)) {
    setObjectName("ladder_panel");
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* about = new QLabel("Every AI file of the working folder meets every other once a round, from both start "
                             "positions in turn, with the setup screen's values and map. Ratings are on the Elo "
                             "scale (mean 1500), each with its 95% interval.",
                             this);
    about->setWordWrap(true);
    column->addWidget(about);
    column->addLayout(create_settings_row());
    column->addLayout(create_progress_row());
    create_table();
    column->addWidget(table_, 3);
    chart_ = new IntervalChart(this);
    column->addWidget(chart_, 2);
    connect(start_, &QPushButton::clicked, this, &LadderPanel::start_clicked);
    connect(cancel_, &QPushButton::clicked, play_, &LadderPlay::cancel);
    connect(close_, &QPushButton::clicked, this, &LadderPanel::close_clicked);
    connect(play_, &LadderPlay::progressed, this, &LadderPanel::show_progress);
    connect(play_, &LadderPlay::ended, this, &LadderPanel::show_end);
}

QLayout* LadderPanel::create_settings_row() {
    auto* row = new QHBoxLayout;
    rounds_ = new QSpinBox(this);
    rounds_->setObjectName("ladder_rounds");
    rounds_->setRange(1, kMostRounds);
    rounds_->setValue(kDefaultRounds);
    // The seed that makes the window's ladder the same as "cybrawl-cli ladder --seed N".
    seed_ = new QLineEdit(QString::number(Random::kDefaultSeed), this);
    seed_->setObjectName("ladder_seed");
    // Nineteen digits at most: 9999999999999999999 is still below the 64-bit limit of
    // 18446744073709551615, so a typed seed cannot overflow. Zero digits are allowed, and seed()
    // turns an empty box into the default.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,19}"), seed_));
    seed_->setFixedWidth(150);
    start_ = new QPushButton("Start Ladder", this);
    QFont bold = start_->font();
    bold.setBold(true);
    start_->setFont(bold);
    start_->setMinimumHeight(30);
    cancel_ = new QPushButton("Cancel Ladder", this);
    cancel_->setEnabled(false);
    close_ = new QPushButton("Close", this);
    row->addWidget(new QLabel("Rounds", this));
    row->addWidget(rounds_);
    row->addSpacing(24);
    row->addWidget(new QLabel("Seed", this));
    row->addWidget(seed_);
    row->addSpacing(24);
    row->addWidget(start_);
    row->addWidget(cancel_);
    row->addStretch();
    row->addWidget(close_);
    return row;
}

QLayout* LadderPanel::create_progress_row() {
    auto* row = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    // A range of 0 to 0 would make Qt show a moving busy bar, so an idle bar gets 0 to 1.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat("%v of %m battles");
    status_ = new QLabel(this);
    status_->setObjectName("ladder_status");
    status_->setWordWrap(true);
    row->addWidget(progress_, 1);
    row->addWidget(status_, 2);
    return row;
}

void LadderPanel::create_table() {
    table_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    table_->setObjectName("ladder_table");
    table_->setHorizontalHeaderLabels(kColumns);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The Bot column takes the width left over. This has to follow the call above, which sets the
    // mode of every column.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

uint64_t LadderPanel::seed() const {
    bool ok = false;
    // An empty box fails to convert, which leaves `ok` false and selects the default seed.
    const qulonglong value = seed_->text().toULongLong(&ok);
    return ok ? static_cast<uint64_t>(value) : Random::kDefaultSeed;
}

bool LadderPanel::playing() const { return play_->playing(); }

// Start, the rounds and the seed are locked exactly while Cancel is enabled. start_clicked calls
// this after a successful start and show_end when the ladder is over.
void LadderPanel::set_playing(bool playing) {
    start_->setEnabled(!playing);
    rounds_->setEnabled(!playing);
    seed_->setEnabled(!playing);
    cancel_->setEnabled(playing);
}

void LadderPanel::start_clicked() {
    LadderRequest request;
    request.folder = file_name_bytes(folder_);
    request.map_file = settings_.map_file;
    request.starting_ammo = settings_.starting_ammo;
    request.max_damage = settings_.max_damage;
    request.starting_fuel = settings_.starting_fuel;
    request.rounds = rounds_->value();
    request.seed = seed();
    // The old ranking goes before the start is tried, so a refused start does not leave earlier
    // results beside its problem text.
    table_->setRowCount(0);
    chart_->set_rows({});
    // On success start() has already emitted progressed(0, total) when it returns, so the bar is
    // set. A refusal emits nothing, hence the reset by hand below.
    const QString problem = play_->start(request);
    if (!problem.isEmpty()) {
        progress_->setRange(0, 1);
        progress_->setValue(0);
        status_->setText(problem);
        return;
    }
    set_playing(true);
    status_->setText("Playing the ladder...");
}

void LadderPanel::close_clicked() {
    // Cancelling a running ladder emits `ended` at once, so show_end has filled the table and
    // ladder_ended is out before the panel hides. With no ladder running it does nothing.
    play_->cancel();
    hide();
}

void LadderPanel::show_progress(int done, int total) {
    // A total of 0 is raised to 1 to keep the bar from turning into a busy indicator.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(done);
}

void LadderPanel::show_end(bool cancelled) {
    set_playing(false);
    // play_ has computed its standings before it emits `ended`, so they can be read here; after a
    // cancel they cover the battles played so far.
    const LadderStandings& st = play_->standings();
    QString text = cancelled ? QString("Ladder cancelled after %1 of %2 battles; the table counts those.")
                                   .arg(play_->done())
                                   .arg(play_->total())
                             : QString("Ladder complete: %1 battles.").arg(play_->total());
    if (st.battles_not_played > 0) text += QString(" %1 could not be played.").arg(st.battles_not_played);
    for (const std::string& warning : play_->left_out())
        text += " Left out: " + file_name_text(escape_controls(warning)) + ".";
    status_->setText(text);
    show_standings(st);
    emit ladder_ended(cancelled);
}

void LadderPanel::show_standings(const LadderStandings& st) {
    // The rows must exist before setItem can fill them.
    table_->setRowCount(static_cast<int>(st.ranked.size()));
    std::vector<ChartRow> rows;
    for (size_t k = 0; k < st.ranked.size(); ++k) {
        const BotStanding& s = st.ranked[k];
        const int row = static_cast<int>(k);
        const QString name = bot_text(st, s.bot);
        table_->setItem(row, 0, cell(QString::number(row + 1)));
        table_->setItem(row, 1, cell(name, false));
        // In the order of the headings: c runs from 0 to 3 and fills columns 2 to 5.
        const int counts[] = {s.battles, s.wins, s.draws, s.losses};
        for (int c = 0; c < 4; ++c) table_->setItem(row, 2 + c, cell(QString::number(counts[c])));
        // The share is a fraction, so 0.625 is shown as "62.5%".
        table_->setItem(row, 6, cell(QString::number(100 * s.share, 'f', 1) + "%"));
        table_->setItem(row, 7, cell(QString::number(s.rating, 'f', 0)));
        // A rating of 1512 with a margin of 40 reads "1472 .. 1552". The chart gets the unrounded
        // values.
        table_->setItem(row, 8, cell(QString::number(s.rating - s.margin, 'f', 0) + " .. " +
                                     QString::number(s.rating + s.margin, 'f', 0)));
        rows.push_back({name, s.rating, s.margin});
    }
    chart_->set_rows(std::move(rows));
}

}  // namespace cybrawl::shell
