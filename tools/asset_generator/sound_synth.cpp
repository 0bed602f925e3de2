#include "sound_synth.h"

#include "style.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2.0 * M_PI;

using Signal = std::vector<double>;

Signal silence(double seconds) { return Signal(size_t(seconds * kRate), 0.0); }

double seconds_at(size_t i) { return double(i) / kRate; }

// One-pole low-pass; the coefficient follows `cutoff_hz` as it changes over time.
class LowPass {
public:
    double step(double in, double cutoff_hz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff_hz / kRate);
        state_ += a * (in - state_);
        return state_;
    }

private:
    double state_ = 0.0;
};

// Pitch that glides exponentially from `from` to `to` over `length` seconds; phase is accumulated
// by the caller so the glide has no clicks.
double glide(double from, double to, double t, double length) {
    return from * std::pow(to / from, std::min(t / length, 1.0));
}

// Scale the peak to `level` of full scale, soften the last few milliseconds, round to 16 bits.
// The levels even out how loud the four effects sound, not just their peaks.
std::vector<int16_t> finish(Signal s, double level) {
    const size_t fade = size_t(0.012 * kRate);
    for (size_t i = 0; i < fade && i < s.size(); ++i) s[s.size() - 1 - i] *= double(i) / fade;
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = int16_t(std::lround(s[i] / peak * level * 32767.0));
    return out;
}

// Pickup chime: three rising bell notes.
Signal flag_chime() {
    Signal s = silence(0.6);
    const double notes[][2] = {{0.0, 1046.5}, {0.08, 1568.0}, {0.16, 2093.0}};  // start, Hz
    for (const auto& note : notes) {
        for (size_t i = size_t(note[0] * kRate); i < s.size(); ++i) {
            const double t = seconds_at(i) - note[0];
            const double env = std::min(t / 0.003, 1.0) * std::exp(-t / 0.14);
            const double f = note[1];
            s[i] += env * (std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.0 * f * t) +
                           0.08 * std::sin(kTwoPi * 3.01 * f * t));
        }
    }
    return s;
}

// Explosion: a crack, a falling thump and a rumble of darkening noise.
Signal boom(Noise& noise) {
    Signal s = silence(0.9);
    LowPass rumble, rumble2;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        const double white = noise.uniform(-1, 1);
        const double cutoff = glide(3200.0, 140.0, t, 0.6);
        const double body = rumble2.step(rumble.step(white, cutoff), cutoff) * 3.0 *
                            std::min(t / 0.002, 1.0) * std::exp(-t / 0.26);
        phase += kTwoPi * glide(120.0, 38.0, t, 0.35) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.16);
        const double crack = t < 0.025 ? white * (1.0 - t / 0.025) : 0.0;
        s[i] = std::tanh(1.6 * (body + 0.9 * thump + 0.5 * crack));
    }
    return s;
}

// Missile launch: a low thunk of ignition, then a rising whoosh that fades as it leaves.
Signal launch(Noise& noise) {
    Signal s = silence(0.55);
    LowPass low, high;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        const double white = noise.uniform(-1, 1);
        const double centre = glide(700.0, 3400.0, t, 0.4);
        // Band of noise around the centre: low-pass at the top minus low-pass at the bottom.
        const double band = low.step(white, centre * 1.5) - high.step(white, centre * 0.6);
        const double whoosh = band * 2.2 * std::min(t / 0.04, 1.0) * std::exp(-t / 0.18);
        phase += kTwoPi * glide(190.0, 70.0, t, 0.08) / kRate;
        const double thunk = std::sin(phase) * std::exp(-t / 0.035);
        s[i] = whoosh + 0.8 * thunk;
    }
    return s;
}

// Unit destroyed: a harsh buzz that collapses in pitch, broken up by crackle.
Signal death(Noise& noise) {
    Signal s = silence(0.95);
    LowPass tone;
    double phase = 0.0, wobble = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = seconds_at(i);
        wobble += kTwoPi * 23.0 / kRate;
        phase += glide(540.0, 48.0, t, 0.85) * (1.0 + 0.06 * std::sin(wobble)) / kRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        const double crackle = noise.below(9) == 0 ? noise.uniform(-1, 1) : 0.0;
        const double env = std::min(t / 0.005, 1.0) * (1.0 - t / 0.95);
        s[i] = std::tanh(2.2 * env * (tone.step(saw, 2400.0) + 0.35 * crackle));
    }
    return s;
}

}  // namespace

std::vector<NamedWave> sound_effects() {
    Noise boom_noise("boom.wav"), launch_noise("shoot.wav"), death_noise("death.wav");
    return {
        {"boom.wav", finish(boom(boom_noise), 0.9)},
        {"flag.wav", finish(flag_chime(), 0.8)},
        {"shoot.wav", finish(launch(launch_noise), 0.85)},
        {"death.wav", finish(death(death_noise), 0.7)},
    };
}

}  // namespace assets
