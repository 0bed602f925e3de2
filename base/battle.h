// One battle context: the state, the settings as texts, the setup lists the engine reads, the
// generator, the texts a battle produces, and the port to the window. Owned by the window (or
// the CLI) for the whole program run and passed to every operation.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/battle_port.h"
#include "base/battle_state.h"
#include "base/kept_files.h"
#include "base/picture_log.h"
#include "base/random.h"

namespace cybrawl {

struct KeptFileStore;  // the battle floor's files kept between battles, checked against disk
struct LanguageCache;  // what the AI floor has learned of program text (ai/language_cache.h)
class ReplayRecorder;  // keeps a replay of the battle (battle/replay_recorder.h)

// Why a battle stopped before it was decided; None while it plays or when it ended by itself.
enum class StopReason {
    None,
    CancelBattle,      // "Cancel Battle" on the Battle Mode screen: ends a tournament too
    EscapeKey,         // Esc on the battle picture
    CancelLoad,        // "Cancel" on the load screen
    CloseWindow,       // the window closes while a battle runs
    PasswordMismatch,  // the debug display met a "password" line without the security password
};

struct Battle {
    BattleState state;
    BattleSettings settings;
    Random rng;
    BattlePort* port = &null_port;

    // The setup screen's battle list, entries 0..9 (filled from 0 by the setup screen).
    std::array<std::string, kMaxUnits> battle_list;

    // Folder that relative AI file and map paths are resolved against ("" = current directory).
    std::string working_folder;
    // Files the run keeps for all its battles (a ladder's); nullptr = read every file from disk.
    const KeptFiles* kept_files = nullptr;

    // Texts a battle builds.
    std::string summary_header;
    std::string results_block;
    std::string summary_text;
    std::string tournament_summary_text;
    std::string debug_watch;
    std::string debug_routine;  // last label line of the watched unit
    // Final scores of slots 1..10 at the end of the last battle; wider than a unit's 16-bit score.
    std::array<long long, kMaxUnits + 1> final_scores{};

    // The first reason the running battle was stopped for (see stop_battle).
    StopReason stop_reason = StopReason::None;

    // Pass counter behind click_label; wide so long battles never overflow.
    long long pass_count = 0;
    // The pass click_label shows (-1: none yet this battle).
    long long click_label_pass = -1;

    // Scale of the battle picture in picture units (the window sets it from its real size; see
    // set_picture_scale in battle_display.h, which also derives cell_w / cell_h).
    double picture_width = 9295;
    double picture_height = 6500;

    // Reused for captions built every pass or turn, so a running battle does not allocate.
    std::string caption_buffer;
    // The debug unit box as last read (is_watched_unit asks every turn; the box rarely changes).
    mutable std::string watched_unit_text;
    mutable double watched_unit = 0;
    mutable bool watched_unit_read = false;

    // AI files and maps kept between the battles of this context; made by the first battle start.
    // A copy of the context shares them, so copies must stay on one thread.
    std::shared_ptr<KeptFileStore> kept_file_store;
    // The AI floor's memos and line facts, handed to each battle's turn loop and kept for the next
    // one: a new program's lines have a new version, so nothing stale is reused, while the buffers
    // stay warm (made afresh, they cost a tenth of a short battle). Shared by copies like the files.
    std::shared_ptr<LanguageCache> language_cache;

    // Records the battle as it plays; nullptr = no replay is kept (see battle/replay_recorder.h).
    // The recorder is told of the picture's draws through picture_log, set beside it.
    ReplayRecorder* recorder = nullptr;
    PictureLog* picture_log = nullptr;

    static inline BattlePort null_port{};
};

}  // namespace cybrawl
