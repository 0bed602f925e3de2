/*
 * Keeps battles as replay files and lists them again. keep_replay writes a file named after the
 * local time and then prunes the oldest by name order alone, and kept_replays reads the same
 * listing backwards. Any change to the prefix, the time format or the padding must therefore keep
 * the order of names equal to the order of time.
 */
#include "shell/replay_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "replay/replay_file.h"
#include "shell/setup_screen.h"

namespace cybrawl::shell {

namespace {

// Names sort in the order the battles were played: the local time to the millisecond, then a
// two-digit count for battles kept within the same millisecond.
const char* const kNamePrefix = "battle-";

QStringList window_replays_oldest_first(const QDir& dir) {
    QStringList names = dir.entryList({QString(kNamePrefix) + "*.replay"}, QDir::Files, QDir::Name);
    return names;
}

}  // namespace

QString replays_folder(const QString& working_folder) { return QDir(working_folder).filePath(kReplaysFolderName); }

KeptReplay keep_replay(const QString& working_folder, const Replay& replay, int keep) {
    const QString folder = replays_folder(working_folder);
    if (!QDir().mkpath(folder)) return {{}, "Cannot keep the battle's replay: cannot create the folder " + folder};
    const QDir dir(folder);
    const QString stamp = kNamePrefix + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmsszzz");
    QString path;
    // Takes the first free number, so a second battle within the same millisecond gets -01 after
    // -00.
    for (int n = 0; n < 100 && (path.isEmpty() || QFile::exists(path)); ++n)
        path = dir.filePath(stamp + QString("-%1.replay").arg(n, 2, 10, QChar('0')));
    const std::string error = write_replay_file(file_name_bytes(path), replay);
    // A failed write returns before the pruning, so it costs no older replay.
    if (!error.empty()) return {{}, QString::fromLocal8Bit(error.c_str())};

    const QStringList names = window_replays_oldest_first(dir);
    // With 52 names and keep at 50, k takes 0 and 1, the two oldest; with 50 names or fewer
    // nothing is removed.
    for (qsizetype k = 0; k + keep < names.size(); ++k) QFile::remove(dir.filePath(names[k]));
    return {path, {}};
}

QStringList kept_replays(const QString& working_folder) {
    const QDir dir(replays_folder(working_folder));
    QStringList paths;
    const QStringList names = window_replays_oldest_first(dir);
    for (auto it = names.crbegin(); it != names.crend(); ++it) paths << dir.filePath(*it);
    return paths;
}

}  // namespace cybrawl::shell
