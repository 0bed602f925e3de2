// The battle's sounds: four effects from wave files and background music from the audio files
// of the working folder's "cd" folder, played as the tracks of a disc. Without an audio device
// or files nothing plays and nothing complains.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

#include "base/battle_port.h"

class QSoundEffect;
class QMediaPlayer;
class QAudioOutput;

namespace cybrawl::shell {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kEffectCount = 4;

    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    void set_folder(const QString& folder) { folder_ = folder; }

    // Opens the four effect devices; already open ones stay as they are.
    void open_sound_effects();
    // CdStart starts the music (when `cd_audio`); the others play their effect (when `effects`).
    void play_sound(SoundRequest request, bool effects, bool cd_audio);
    // Closes the effects and stops the music, back at the first track.
    void close_sound();

    // The "cd" folder's audio files in track order.
    static QStringList cd_tracks(const QString& folder);
    int current_track() const { return track_; }
    bool effects_open() const { return effects_open_; }

private:
    bool have_audio_output();
    void play_track(int index);
    void track_status_changed();

    QString folder_;
    bool effects_open_ = false;
    std::array<QSoundEffect*, kEffectCount> effects_{};  // in the order of kEffectSounds
    QMediaPlayer* music_ = nullptr;
    QAudioOutput* music_output_ = nullptr;
    QStringList tracks_;
    int track_ = 0;  // index of the disc's current track, 0 = track 1
};

}  // namespace cybrawl::shell
