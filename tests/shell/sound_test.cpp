// Sound: the "cd" folder's tracks, and silence without an audio device.
#include <QAudioDevice>
#include <QMediaDevices>

#include "shell/sound_player.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// Checks which files of a folder count as disc tracks and in what order, and that a player with no
// audio output stays idle; the track files hold one byte, so only their names matter.
class SoundTest : public QObject {
    Q_OBJECT
private slots:
    void cd_folder_tracks_in_name_order();
    void without_an_audio_device_nothing_opens();
};

void SoundTest::cd_folder_tracks_in_name_order() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("CD"));
    // Written out of order and with mixed-case extensions, so the expected list shows both the
    // sorting and the case-blind matching; cover.jpg has to drop out.
    for (const char* name : {"02 Night.MP3", "01 Dawn.wav", "cover.jpg", "03 dusk.ogg"})
        write_file(dir.path() + "/CD/" + name, "x");
    QStringList names;
    for (const QString& track : SoundPlayer::cd_tracks(dir.path())) names << QFileInfo(track).fileName();
    QCOMPARE(names, QStringList({"01 Dawn.wav", "02 Night.MP3", "03 dusk.ogg"}));
    QTemporaryDir empty;
    QVERIFY(SoundPlayer::cd_tracks(empty.path()).isEmpty());
}

void SoundTest::without_an_audio_device_nothing_opens() {
    if (!QMediaDevices::audioOutputs().isEmpty()) QSKIP("this machine has an audio device");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("cd"));
    // A track is present, so the zero below comes from the missing device and not from an empty
    // folder.
    write_file(dir.path() + "/cd/01.wav", "x");
    SoundPlayer sound;
    sound.set_folder(dir.path());
    sound.open_sound_effects();
    QVERIFY(!sound.effects_open());
    sound.play_sound(cybrawl::SoundRequest::CdStart, true, true);
    sound.play_sound(cybrawl::SoundRequest::Boom, true, true);
    QCOMPARE(sound.current_track(), 0);  // the disc never turned
    sound.close_sound();
}

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
