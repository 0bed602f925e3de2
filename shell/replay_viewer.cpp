/*
 * Shows a recorded battle pass by pass, keeping the picture, the unit table, two line lists and
 * the seek bar on the same pass. Buttons, shortcuts, list clicks and the play timer all lead to
 * seek, which clamps the pass, redraws and brings the controls up to date. show_replay swaps the
 * open replay and resets the painter, markers and line tables before it seeks to the start.
 * current_ is the shown pass, and replay_ is null while nothing is open, which is why seek, step
 * and play_next test it first.
 */
#include "shell/replay_viewer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "replay/replay_file.h"
#include "shell/battle_picture.h"
#include "shell/qt_battle_port.h"
#include "shell/replay_painter.h"
#include "shell/replay_seek_bar.h"
#include "shell/replay_store.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"

namespace cybrawl::shell {

namespace {

const QColor kShownPassColour(255, 236, 140);
const char* const kStatsColumns[] = {"Unit", "Damage", "Fuel", "Ammo", "Shield", "Score"};
constexpr int kStatsColumnCount = 6;

QPushButton* named_button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QListWidget* line_list(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(8.5);
    list->setFont(fixed);
    // Lets the list measure one row for all, which matters for a long replay with many lines.
    list->setUniformItemSizes(true);
    // The shown pass is marked by row background in highlight, so a selection would only add a
    // second, conflicting mark.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

// Fills `list` with the lines `lines_of` gives for each pass and returns the row of each pass's
// first line, with one more entry for the end.
template <typename Lines>
std::vector<int> fill_by_pass(QListWidget* list, const Replay& replay, Lines lines_of) {
    // Passes with 2, 0 and 3 lines give {0, 2, 2, 5}: pass k owns the rows from first[k] up to but
    // not including first[k + 1], and two equal neighbours mean a pass without lines.
    list->clear();
    std::vector<int> first;
    first.reserve(replay.pass_count() + 1);
    int row = 0;
    for (size_t k = 0; k < replay.pass_count(); ++k) {
        first.push_back(row);
        for (const std::string& line : lines_of(replay.pass(k))) {
            auto* item = new QListWidgetItem(latin1_text(line), list);
            // Each row carries its pass index, which the click handler in create_side hands to
            // seek.
            item->setData(Qt::UserRole, static_cast<int>(k));
            ++row;
        }
    }
    first.push_back(row);
    return first;
}

QStringList rows_of(const QListWidget* list, const std::vector<int>& first, int index) {
    QStringList rows;
    // A pass is only known when an entry follows it. With no replay open the table is just {0}, so
    // even index 0 gives no rows.
    if (index + 1 >= static_cast<int>(first.size())) return rows;
    for (int row = first[static_cast<size_t>(index)]; row < first[static_cast<size_t>(index) + 1]; ++row)
        rows << list->item(row)->text();
    return rows;
}

}  // namespace

ReplayViewer::ReplayViewer(PictureLibrary& pictures, QWidget* parent) : QGroupBox("Replay", parent), pictures_(pictures) {
    setAutoFillBackground(true);
    picture_ = new BattlePicture(this);
    picture_->setObjectName("replay_picture");
    // A whole number of picture units per cell, so the tiles meet without gaps.
    picture_->set_scale(kMapColumns * 207, kMapRows * 203);
    // The painter keeps references to the picture and the library, so the picture has to exist by
    // now.
    painter_ = std::make_unique<ReplayPainter>(*picture_, pictures_);
    title_ = new QLabel(this);
    title_->setObjectName("replay_title");
    title_->setWordWrap(true);
    // Room for two lines: a long description wraps, and the picture below must not cover it.
    title_->setMinimumHeight(2 * title_->fontMetrics().lineSpacing() + 4);
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(title_);
    left->addWidget(picture_, 1);
    left->addWidget(create_controls());
    layout->addLayout(left, 1);
    layout->addWidget(create_side());

    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &ReplayViewer::play_next);
    // These keys act only while the focus is in the viewer or a widget inside it. The shortcuts
    // have the viewer as parent, which deletes them, so the local pointers can be dropped.
    auto* right = new QShortcut(Qt::Key_Right, this, [this] { step(1); }, Qt::WidgetWithChildrenShortcut);
    auto* back = new QShortcut(Qt::Key_Left, this, [this] { step(-1); }, Qt::WidgetWithChildrenShortcut);
    auto* space = new QShortcut(Qt::Key_Space, this, [this] { set_playing(!playing()); }, Qt::WidgetWithChildrenShortcut);
    Q_UNUSED(right);
    Q_UNUSED(back);
    Q_UNUSED(space);
    // Starting without a replay takes the same path as opening one, which sets the title, switches
    // the controls off and gives the line tables their single entry. It must come last, since it
    // uses the widgets made above.
    show_replay(Replay{}, QString());
}

// Defined here, where ReplayPainter is a complete type, as unique_ptr needs that to delete it.
ReplayViewer::~ReplayViewer() = default;

QWidget* ReplayViewer::create_controls() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    seek_ = new ReplaySeekBar(panel);
    column->addWidget(seek_);
    auto* row = new QHBoxLayout;
    play_ = named_button("Play", "play_button", panel);
    back_ = named_button("< Back", "back_button", panel);
    back_->setToolTip("One pass back (Left)");
    forward_ = named_button("Forward >", "forward_button", panel);
    forward_->setToolTip("One pass forward (Right)");
    next_death_ = named_button("Next Death", "next_death_button", panel);
    pass_ = new QLabel(panel);
    pass_->setObjectName("pass_label");
    pass_->setMinimumWidth(140);
    speed_ = new QSlider(Qt::Horizontal, panel);
    speed_->setObjectName("replay_speed");
    speed_->setRange(0, kFastest);
    speed_->setValue(kFastest / 2);
    speed_->setMaximumWidth(140);
    row->addWidget(play_);
    row->addWidget(back_);
    row->addWidget(forward_);
    row->addWidget(next_death_);
    row->addWidget(pass_);
    row->addStretch();
    row->addWidget(new QLabel("Speed", panel));
    row->addWidget(speed_);
    column->addLayout(row);
    // A move by the user brings a value other than current_. Playback is not stopped by it: the
    // timer carries on from the new pass.
    connect(seek_, &QSlider::valueChanged, this, [this](int value) {
        if (value != current_) seek(value);
    });
    connect(play_, &QPushButton::clicked, this, [this] { set_playing(!playing()); });
    connect(back_, &QPushButton::clicked, this, [this] { step(-1); });
    connect(forward_, &QPushButton::clicked, this, [this] { step(1); });
    connect(next_death_, &QPushButton::clicked, this, &ReplayViewer::next_death);
    connect(speed_, &QSlider::valueChanged, this, [this] {
        // Only a running timer is restarted with the new interval; while paused, the slider is
        // read at the next start in set_playing.
        if (playing()) timer_.start(std::max(1, Pacing::kPassMs * (kFastest - speed_->value()) / kFastest));
    });
    return panel;
}

QWidget* ReplayViewer::create_side() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(420);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    stats_ = new QTableWidget(0, kStatsColumnCount, panel);
    stats_->setObjectName("replay_stats");
    for (int c = 0; c < kStatsColumnCount; ++c) stats_->setHorizontalHeaderItem(c, new QTableWidgetItem(kStatsColumns[c]));
    stats_->verticalHeader()->hide();
    stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stats_->setSelectionMode(QAbstractItemView::NoSelection);
    stats_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The name column takes the width left over by the columns sized to their contents.
    stats_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    play_by_play_ = line_list("replay_play_by_play", panel);
    trace_ = line_list("replay_trace", panel);
    list_ = new QListWidget(panel);
    list_->setObjectName("replay_list");
    open_ = named_button("Open File...", "open_replay_button", panel);
    close_ = named_button("Close", "close_replay_button", panel);
    column->addWidget(stats_, 3);
    column->addWidget(new QLabel("Play by play", panel));
    column->addWidget(play_by_play_, 3);
    column->addWidget(new QLabel("Debug Watch", panel));
    column->addWidget(trace_, 2);
    column->addWidget(new QLabel("Kept replays (newest first)", panel));
    column->addWidget(list_, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addStretch();
    buttons->addWidget(close_);
    column->addLayout(buttons);
    // Shared by both line lists. Like the seek bar, a click here leaves playback running.
    const auto jump = [this](QListWidgetItem* item) { seek(item->data(Qt::UserRole).toInt()); };
    connect(play_by_play_, &QListWidget::itemClicked, this, jump);
    connect(trace_, &QListWidget::itemClicked, this, jump);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString error = open_file(item->data(Qt::UserRole).toString());
        // show_message may be unset, in which case the error is dropped. Either way the replay
        // that was open stays open.
        if (!error.isEmpty() && show_message) show_message(error);
    });
    connect(open_, &QPushButton::clicked, this, &ReplayViewer::open_chosen);
    connect(close_, &QPushButton::clicked, this, [this] {
        // Stopped before the signal goes out, so no pass plays on behind a closed viewer. The
        // replay itself is kept.
        set_playing(false);
        emit close_requested();
    });
    return panel;
}

void ReplayViewer::set_folder(const QString& folder) { folder_ = folder; }

void ReplayViewer::refresh_list() {
    list_->clear();
    for (const QString& path : kept_replays(folder_)) {
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName(), list_);
        // The row shows only the name without its last suffix, so the full path is stored for
        // opening it.
        item->setData(Qt::UserRole, path);
    }
}

void ReplayViewer::open_chosen() {
    // A choose_file that has been set takes the place of the dialog. From either one an empty path
    // means nothing was chosen, and the open replay is left alone.
    const QString chosen = choose_file ? choose_file()
                                       : QFileDialog::getOpenFileName(this, "Open Replay", replays_folder(folder_),
                                                                      "Replays (*.replay);;All files (*)");
    if (chosen.isEmpty()) return;
    const QString error = open_file(chosen);
    if (!error.isEmpty() && show_message) show_message(error);
}

QString ReplayViewer::open_file(const QString& path) {
    ReplayReadResult read = read_replay_file(file_name_bytes(path));
    // Returning before show_replay keeps the current replay on screen when the file cannot be
    // read. An empty string means success.
    if (!read.ok()) return QString::fromLocal8Bit(read.error.c_str());
    show_replay(std::move(read.replay), QFileInfo(path).fileName());
    return {};
}

void ReplayViewer::show_replay(Replay replay, const QString& title) {
    set_playing(false);
    replay_ = replay.empty() ? nullptr : std::make_unique<Replay>(std::move(replay));
    // The painter recognises a replay by its address, and a new one may be allocated where an
    // earlier one was freed. Without this it could carry on painting over the old battle's canvas.
    painter_->forget();
    current_ = 0;
    markers_.clear();
    std::vector<SeekMarker> marks;
    if (replay_) {
        // The markers are kept in two forms: markers_ serves next_death, and marks is the seek
        // bar's own copy.
        markers_ = replay_markers(*replay_);
        for (const ReplayMarker& m : markers_)
            marks.push_back({m.pass_index, m.kind == ReplayMarkerKind::Death ? SeekMark::Death : SeekMark::MissileHit});
        title_->setText(title + ": " + latin1_text(replay_description(*replay_)));
    } else {
        title_->setText("No replay open: pick one of the kept replays or open a file.");
    }
    seek_->set_markers(std::move(marks));
    fill_lines();
    // Has to come before seek(0), which switches Back and Forward off again at the ends of the
    // replay.
    for (QWidget* control : {static_cast<QWidget*>(seek_), static_cast<QWidget*>(play_), static_cast<QWidget*>(back_),
                             static_cast<QWidget*>(forward_), static_cast<QWidget*>(next_death_)})
        control->setEnabled(replay_ != nullptr);
    // Without the blocker a shrinking range could report a value in the middle of the change: a
    // bar at 120 whose range is cut to 50 passes moves to 49, and the handler would seek there.
    const QSignalBlocker quiet(seek_);
    seek_->setRange(0, replay_ ? static_cast<int>(replay_->pass_count()) - 1 : 0);
    seek_->setValue(0);
    seek(0);
}

void ReplayViewer::fill_lines() {
    if (!replay_) {
        play_by_play_->clear();
        trace_->clear();
        // The lone 0 leaves no entry after index 0, so highlight and rows_of find no rows to
        // touch.
        first_play_line_.assign(1, 0);
        first_trace_line_.assign(1, 0);
        return;
    }
    first_play_line_ = fill_by_pass(play_by_play_, *replay_, [](const ReplayPassView& p) { return p.play_by_play; });
    first_trace_line_ = fill_by_pass(trace_, *replay_, [](const ReplayPassView& p) { return p.trace; });
}

void ReplayViewer::seek(int index) {
    if (!replay_) {
        pass_->setText(QString());
        stats_->setRowCount(0);
        return;
    }
    // Callers need not check their bounds: step may ask for -1 or for one past the last pass and
    // gets the nearest valid one.
    index = std::clamp(index, 0, static_cast<int>(replay_->pass_count()) - 1);
    // The pass being left is needed to take the colour off its rows.
    const int old = current_;
    current_ = index;
    painter_->show(*replay_, index);
    highlight(play_by_play_, first_play_line_, old, index);
    highlight(trace_, first_trace_line_, old, index);
    show_stats();
    // The label gives the pass number recorded in the replay, not the index into its passes.
    pass_->setText(QString("Pass %1 of %2").arg(replay_->pass(static_cast<size_t>(index)).pass).arg(replay_->last_pass()));
    back_->setEnabled(index > 0);
    forward_->setEnabled(index + 1 < static_cast<int>(replay_->pass_count()));
    // The bar follows the shown pass without reporting back, so seek is not entered a second time.
    const QSignalBlocker quiet(seek_);
    seek_->setValue(index);
}

void ReplayViewer::step(int delta) {
    if (!replay_) return;
    // Stepping by hand pauses playback, or the timer would move on from the chosen pass at once.
    set_playing(false);
    seek(current_ + delta);
}

void ReplayViewer::next_death() {
    if (!replay_) return;
    // The first match is the nearest death as long as the markers are in pass order. The
    // comparison is strict, so repeated presses move on: with deaths at 10, 10 and 25, a press at
    // pass 10 goes to 25. When none is left, nothing changes and playback goes on.
    for (const ReplayMarker& m : markers_)
        if (m.kind == ReplayMarkerKind::Death && m.pass_index > current_) {
            set_playing(false);
            seek(m.pass_index);
            return;
        }
}

void ReplayViewer::set_playing(bool on) {
    if (on && replay_ && current_ + 1 < static_cast<int>(replay_->pass_count())) {
        // At half speed a pass takes about 30 of the 60 ms. The lower limit of 1 keeps top speed
        // from giving a 0 ms timer, which would fire whenever the event loop is idle.
        timer_.start(std::max(1, Pacing::kPassMs * (kFastest - speed_->value()) / kFastest));
    } else {
        // A request to play also ends here when no replay is open or the last pass is already
        // showing.
        timer_.stop();
    }
    // The text follows playing() and not the argument, because a request to play can be turned
    // down above.
    play_->setText(playing() ? "Pause" : "Play");
}

void ReplayViewer::play_next() {
    // The end can be reached between two ticks, for instance by dragging the seek bar there while
    // playing.
    if (!replay_ || current_ + 1 >= static_cast<int>(replay_->pass_count())) {
        set_playing(false);
        return;
    }
    seek(current_ + 1);
    // Stopping on the last pass itself turns the button back to Play without waiting for one more
    // tick.
    if (current_ + 1 >= static_cast<int>(replay_->pass_count())) set_playing(false);
}

// The rows of the old pass lose their colour, the rows of the new one get it, and the list
// scrolls to the new pass's first line.
void ReplayViewer::highlight(QListWidget* list, const std::vector<int>& first, int old_index, int new_index) {
    const auto paint = [&](int index, const QBrush& brush) {
        if (index + 1 >= static_cast<int>(first.size())) return;
        for (int row = first[static_cast<size_t>(index)]; row < first[static_cast<size_t>(index) + 1]; ++row)
            list->item(row)->setBackground(brush);
    };
    // The old rows are cleared before the new ones are coloured, so when both are the same pass,
    // as after show_replay, its rows end up coloured.
    paint(old_index, QBrush());
    paint(new_index, kShownPassColour);
    // For a last pass without lines, first[new_index] equals the row count and no item stands
    // there, hence the second test.
    if (new_index + 1 < static_cast<int>(first.size()) && first[static_cast<size_t>(new_index)] < list->count()) {
        const int row = first[static_cast<size_t>(new_index)];
        // A pass with lines is centred. One without lines points at the first line of a later
        // pass, which is only brought into view.
        list->scrollToItem(list->item(row), row < first[static_cast<size_t>(new_index) + 1]
                                                ? QAbstractItemView::PositionAtCenter
                                                : QAbstractItemView::EnsureVisible);
    }
}

void ReplayViewer::show_stats() {
    // Reads replay_ without a test, so it may be called only while a replay is open; seek makes
    // sure of that.
    const ReplayUnitRows units = replay_->units_at(static_cast<size_t>(current_));
    stats_->setRowCount(static_cast<int>(units.size()));
    for (size_t k = 0; k < units.size(); ++k) {
        const ReplayUnitPass& u = units[k];
        // A row with no entry in replay.units is named by its position, so the third one becomes
        // "#3".
        QString name = k < replay_->units.size() ? latin1_text(replay_->units[k].name) : QString("#%1").arg(k + 1);
        if (!u.alive) name += " (dead)";
        const QString cells[kStatsColumnCount] = {name,
                                                  QString::number(u.damage),
                                                  QString::number(u.fuel),
                                                  QString::number(u.ammo),
                                                  u.shield_up ? "up" : "down",
                                                  QString::number(u.score)};
        for (int c = 0; c < kStatsColumnCount; ++c) {
            QTableWidgetItem* item = stats_->item(static_cast<int>(k), c);
            // Items are made the first time a cell is needed, belong to the table from then on,
            // and only get new text at later passes.
            if (!item) stats_->setItem(static_cast<int>(k), c, item = new QTableWidgetItem);
            item->setText(cells[c]);
        }
    }
}

QStringList ReplayViewer::highlighted_play_by_play() const { return rows_of(play_by_play_, first_play_line_, current_); }
QStringList ReplayViewer::highlighted_trace() const { return rows_of(trace_, first_trace_line_, current_); }

void ReplayViewer::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    // The canvas takes the picture's new size: the shown pass is drawn again from the start.
    if (replay_) {
        // Without this, show would find the same replay at the same index and paint no pass at
        // all.
        painter_->forget();
        painter_->show(*replay_, current_);
    }
}

}  // namespace cybrawl::shell
