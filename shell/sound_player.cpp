/*
 * Plays two independent kinds of sound: short effects, loaded ahead of time into a fixed table,
 * and music streamed from files one after another. open_sound_effects must have run before an
 * effect request is heard, while music needs no such step and builds its player on the first
 * CdStart. Requests enter through play_sound, and the player's own status signal then moves the
 * music on to the next file. close_sound ends both and leaves the object ready to be opened again.
 */
#include "shell/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include "shell/working_folder.h"

namespace cybrawl::shell {

namespace {

// The effect sounds and the requests that play them.
struct EffectSound {
    SoundRequest request;
    const char* file;
};
// The position in this table is also the index into effects_, so loading and playing must walk
// both in the same order.
constexpr EffectSound kEffectSounds[SoundPlayer::kEffectCount] = {
    {SoundRequest::Boom, "boom.wav"},
    {SoundRequest::Flag, "flag.wav"},
    {SoundRequest::Shoot, "shoot.wav"},
    {SoundRequest::Death, "death.wav"},
};

QUrl url_of(const QString& source) {
    // ":/" marks a file built into the program. A URL names it with the qrc scheme, so
    // ":/boom.wav" becomes "qrc:/boom.wav"; as a local file it would not be found.
    if (source.startsWith(":/")) return QUrl("qrc" + source);
    return QUrl::fromLocalFile(source);
}

}  // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() { close_sound(); }

// Asked before anything is opened: a machine without an audio device must not wait on one.
bool SoundPlayer::have_audio_output() { return !QMediaDevices::audioOutputs().isEmpty(); }

void SoundPlayer::open_sound_effects() {
    // The flag keeps a second call from overwriting the pointers and leaking the loaded effects.
    // Without a device it stays false, so a later call tries again.
    if (effects_open_ || !have_audio_output()) return;
    for (int i = 0; i < kEffectCount; ++i) {
        const QString source = asset_source(folder_, kEffectSounds[i].file);
        // A missing file leaves a null entry, which play_sound passes over; the other effects
        // still load.
        if (source.isEmpty()) continue;
        auto* effect = new QSoundEffect(this);
        effect->setSource(url_of(source));
        effects_[i] = effect;
    }
    effects_open_ = true;
}

void SoundPlayer::play_sound(SoundRequest request, bool effects, bool cd_audio) {
    if (request == SoundRequest::CdStart) {
        if (!cd_audio || !have_audio_output()) return;
        // The folder is read again at each start, so added or removed files count. The remainder
        // below also brings an old track_ back into range: with three files, index 0 goes to 1 and
        // index 2 goes to 0, and a single file gives 0 each time.
        tracks_ = cd_tracks(folder_);
        if (tracks_.isEmpty()) return;
        // Like a disc: open, skip to the next track and play on from there.
        track_ = (track_ + 1) % tracks_.size();
        play_track(track_);
        return;
    }
    if (!effects || !effects_open_) return;
    for (int i = 0; i < kEffectCount; ++i) {
        if (kEffectSounds[i].request != request) continue;
        if (QSoundEffect* effect = effects_[i]) effect->play();
    }
}

// The player and its output are made once and reused for later tracks. The index must lie within
// tracks_, which both callers check first.
void SoundPlayer::play_track(int index) {
    if (!music_) {
        music_ = new QMediaPlayer(this);
        music_output_ = new QAudioOutput(this);
        music_->setAudioOutput(music_output_);
        connect(music_, &QMediaPlayer::mediaStatusChanged, this, &SoundPlayer::track_status_changed);
    }
    music_->setSource(QUrl::fromLocalFile(tracks_[index]));
    music_->play();
}

void SoundPlayer::track_status_changed() {
    // The signal also fires while a source loads or is cleared, so only the end of a track may
    // advance the music.
    if (!music_ || music_->mediaStatus() != QMediaPlayer::EndOfMedia) return;
    if (track_ + 1 >= tracks_.size()) return;  // the disc has ended
    ++track_;
    play_track(track_);
}

void SoundPlayer::close_sound() {
    // Taken by reference, so the null lands in the array itself and a repeated close, as from the
    // destructor, finds nothing to delete.
    for (QSoundEffect*& effect : effects_) {
        if (effect) {
            effect->stop();
            delete effect;
            effect = nullptr;
        }
    }
    effects_open_ = false;
    if (music_) {
        music_->stop();
        // An empty source makes the player let go of the file; the player object stays for the
        // next start.
        music_->setSource(QUrl());
    }
    track_ = 0;
}

QStringList SoundPlayer::cd_tracks(const QString& folder) {
    const QString cd = find_subfolder(folder, "cd");
    QStringList tracks;
    if (cd.isEmpty()) return tracks;
    const QDir dir(cd);
    const QStringList patterns = {"*.wav", "*.mp3", "*.ogg", "*.oga", "*.flac", "*.m4a", "*.opus"};
    // Names are compared as text without regard to case, so "track10.wav" comes before
    // "track2.wav" and numbers need leading zeros to play in order.
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase))
        tracks << dir.filePath(name);
    return tracks;
}

}  // namespace cybrawl::shell
