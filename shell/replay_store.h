// The window's kept replays: every battle played from the setup screen goes to the working
// folder's replays/ folder, and only the newest ones stay.
#pragma once

#include <QString>
#include <QStringList>

#include "replay/replay.h"

namespace cybrawl::shell {

inline constexpr int kKeptReplays = 50;
inline constexpr const char* kReplaysFolderName = "replays";

// The working folder's replays/ folder (not created).
QString replays_folder(const QString& working_folder);

// Where a kept replay went, or why it could not be kept.
struct KeptReplay {
    QString path;
    QString error;
};

// Writes `replay` as the newest replay of the folder's replays/ and removes the oldest window
// replays beyond `keep`. Files put there by other hands are left alone.
KeptReplay keep_replay(const QString& working_folder, const Replay& replay, int keep = kKeptReplays);

// The window's replays in replays/, newest first, as paths.
QStringList kept_replays(const QString& working_folder);

}  // namespace cybrawl::shell
