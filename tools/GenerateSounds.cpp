// Synthesises the game's sound effects and writes them, with the table that names them, into a
// folder (by default data/sounds, relative to the current directory):
//
//   GenerateSounds [output-folder]
//
// Every effect is built from sines, noise and filters with a fixed seed, so running the tool
// again rewrites the same bytes. Clips are 16-bit mono at 22050 Hz and short (at most 1.5 s, so
// under 70 KB each): plenty for effects heard over the music of a phone game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "tools/common/ToolOutput.h"

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

Buffer Silence(float seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

float TimeOf(std::size_t i) { return static_cast<float>(i) / kRate; }

// Adds `source` into `into` starting at `at` seconds, scaled by `gain`; what would run past the
// end is cut.
void Mix(Buffer& into, const Buffer& source, float at, float gain = 1.0f) {
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = 0; i < source.size() && start + i < into.size(); ++i) into[start + i] += gain * source[i];
}

// A tone whose frequency (Hz) and amplitude follow functions of time; the phase is accumulated so
// sweeps stay continuous.
Buffer Tone(float seconds, const std::function<float(float)>& frequency, const std::function<float(float)>& amplitude,
            const std::vector<float>& harmonics = {1.0f}) {
    Buffer out = Silence(seconds);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        float sample = 0.0f;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            sample += harmonics[h] * std::sin(phase * static_cast<float>(h + 1));
        }
        out[i] = amplitude(t) * sample;
        phase = std::fmod(phase + kTwoPi * frequency(t) / kRate, kTwoPi);
    }
    return out;
}

// A struck object: a few inharmonic partials, each decaying on its own.
struct Partial {
    float frequency;
    float gain;
    float decay;  // seconds to fall to 1/e
};

Buffer Strike(float seconds, const std::vector<Partial>& partials) {
    Buffer out = Silence(seconds);
    for (const Partial& p : partials) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = TimeOf(i);
            out[i] += p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * p.frequency * t);
        }
    }
    return out;
}

Buffer Noise(float seconds, engine::Random& random) {
    Buffer out = Silence(seconds);
    for (float& s : out) s = random.Range(-1.0f, 1.0f);
    return out;
}

// A resonant band-pass (the audio cookbook's constant-peak form) whose centre may move with time,
// for swishes, whooshes and crowds.
void BandPass(Buffer& signal, const std::function<float(float)>& centre, float q) {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float w0 = kTwoPi * std::clamp(centre(TimeOf(i)), 20.0f, 0.45f * kRate) / kRate;
        const float alpha = std::sin(w0) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        const float x0 = signal[i];
        const float y0 = (alpha * x0 - alpha * x2 + 2.0f * std::cos(w0) * y1 - (1.0f - alpha) * y2) / a0;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        signal[i] = y0;
    }
}

// One-pole high-pass: keeps the crack of a transient without its rumble.
void HighPass(Buffer& signal, float cutoff) {
    const float rc = 1.0f / (kTwoPi * cutoff);
    const float a = rc / (rc + 1.0f / kRate);
    float prevIn = 0, prevOut = 0;
    for (float& s : signal) {
        const float out = a * (prevOut + s - prevIn);
        prevIn = s;
        prevOut = out;
        s = out;
    }
}

void Envelope(Buffer& signal, const std::function<float(float)>& amplitude) {
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] *= amplitude(TimeOf(i));
}

std::function<float(float)> Decay(float seconds) {
    return [seconds](float t) { return std::exp(-t / seconds); };
}

// Rises in `attack` seconds, then decays.
std::function<float(float)> AttackDecay(float attack, float decay) {
    return [=](float t) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); };
}

// ---- the effects -----------------------------------------------------------------------------

// A short dry tick, like a phone's keyboard.
Buffer Button(engine::Random& random) {
    Buffer out = Tone(0.06f, [](float) { return 1600.0f; }, Decay(0.008f), {1.0f, 0.3f});
    Buffer tick = Noise(0.01f, random);
    HighPass(tick, 3000.0f);
    Envelope(tick, Decay(0.0015f));
    Mix(out, tick, 0.0f, 0.8f);
    return out;
}

// The classic two-note coin: a short B5, then a ringing E6.
Buffer CoinBlip(float pitch, float seconds) {
    Buffer out = Silence(seconds);
    const std::vector<float> squareish = {1.0f, 0.0f, 0.33f, 0.0f, 0.2f};
    Mix(out,
        Tone(
            0.07f, [=](float) { return 988.0f * pitch; }, [](float) { return 0.6f; }, squareish),
        0.0f);
    Mix(out,
        Tone(
            seconds - 0.07f, [=](float) { return 1319.0f * pitch; }, Decay(0.09f), squareish),
        0.07f, 0.6f);
    return out;
}

Buffer Coin3D(engine::Random&) { return CoinBlip(1.0f, 0.32f); }

// Three light metallic strikes: keys on a ring.
Buffer Key(engine::Random& random) {
    Buffer out = Silence(0.5f);
    const float bases[] = {2100.0f, 2550.0f, 2300.0f};
    for (int i = 0; i < 3; ++i) {
        const float f = bases[i] * random.Range(0.97f, 1.03f);
        Mix(out, Strike(0.3f, {{f, 0.6f, 0.06f}, {f * 2.76f, 0.3f, 0.04f}, {f * 5.40f, 0.15f, 0.02f}}), 0.085f * i,
            1.0f - 0.2f * i);
    }
    return out;
}

// A spring's "boing": a low tone that wobbles and slides up as it dies.
Buffer Trampoline(engine::Random&) {
    return Tone(
        0.55f, [](float t) { return 170.0f + 200.0f * t + 60.0f * std::sin(kTwoPi * 13.0f * t) * std::exp(-t / 0.3f); },
        AttackDecay(0.01f, 0.18f), {1.0f, 0.45f, 0.2f});
}

// A basketball hitting the floor: a falling low thud, the slap of the contact, a little rubber ring.
Buffer Rebound(engine::Random& random) {
    Buffer out = Tone(
        0.25f, [](float t) { return 70.0f + 110.0f * std::exp(-t / 0.03f); }, AttackDecay(0.002f, 0.05f));
    Buffer slap = Noise(0.04f, random);
    BandPass(
        slap, [](float) { return 1200.0f; }, 0.8f);
    Envelope(slap, Decay(0.006f));
    Mix(out, slap, 0.0f, 1.2f);
    Mix(out, Strike(0.12f, {{430.0f, 0.25f, 0.03f}, {910.0f, 0.1f, 0.02f}}), 0.0f);
    return out;
}

// A referee's pea whistle, with its trill, over the thump of the hit.
Buffer Death(engine::Random& random) {
    const float length = 0.75f;
    const auto shape = [=](float t) {
        const float on = std::min(t / 0.02f, 1.0f);
        const float off = t > length - 0.12f ? std::max(0.0f, (length - t) / 0.12f) : 1.0f;
        return on * off * (0.75f + 0.25f * std::sin(kTwoPi * 28.0f * t));
    };
    Buffer out = Tone(length, [](float t) { return 2750.0f + 140.0f * std::sin(kTwoPi * 28.0f * t); }, shape,
                      {1.0f, 0.12f});
    Buffer breath = Noise(length, random);
    BandPass(
        breath, [](float) { return 2750.0f; }, 6.0f);
    Envelope(breath, shape);
    Mix(out, breath, 0.0f, 0.8f);
    Mix(out,
        Tone(
            0.2f, [](float t) { return 60.0f + 60.0f * std::exp(-t / 0.04f); }, Decay(0.05f)),
        0.0f, 1.2f);
    return out;
}

// A body lunging: noise swept up and back down through a band-pass.
Buffer AIAttack(engine::Random& random) {
    const float length = 0.45f;
    Buffer out = Noise(length, random);
    BandPass(
        out, [=](float t) { return 400.0f + 2200.0f * std::sin(std::numbers::pi_v<float> * t / length); }, 1.5f);
    Envelope(out, [=](float t) {
        const float s = std::sin(std::numbers::pi_v<float> * t / length);
        return s * s;
    });
    return out;
}

// The player's tap during the dunk: a quick snap with a short falling tone.
Buffer TapDunk(engine::Random& random) {
    Buffer out = Tone(0.15f, [](float t) { return 500.0f + 500.0f * std::exp(-t / 0.02f); }, Decay(0.03f),
                      {1.0f, 0.3f});
    Buffer snap = Noise(0.03f, random);
    HighPass(snap, 2000.0f);
    Envelope(snap, Decay(0.005f));
    Mix(out, snap, 0.0f, 0.9f);
    return out;
}

// The net's swish: airy high noise that swells and fades.
Buffer Swish(float seconds, engine::Random& random) {
    Buffer out = Noise(seconds, random);
    BandPass(
        out, [](float t) { return 5200.0f - 1500.0f * t; }, 1.2f);
    Envelope(out, AttackDecay(0.05f, seconds * 0.3f));
    return out;
}

// The rim's clank, then the swish of the net.
Buffer SimpleDunk(engine::Random& random) {
    Buffer out = Strike(0.7f, {{610.0f, 0.5f, 0.15f}, {1370.0f, 0.3f, 0.1f}, {2210.0f, 0.2f, 0.06f}});
    Mix(out,
        Tone(
            0.2f, [](float t) { return 80.0f + 60.0f * std::exp(-t / 0.03f); }, Decay(0.05f)),
        0.0f, 0.8f);
    Mix(out, Swish(0.55f, random), 0.08f, 1.4f);
    return out;
}

// A crowd cheering: layers of band-passed noise around voice frequencies, each with its own
// slow swell, so the sum breathes like many people rather than hissing like one.
Buffer Crowd(float seconds, engine::Random& random) {
    Buffer out = Silence(seconds);
    for (int layer = 0; layer < 6; ++layer) {
        const float centre = random.Range(450.0f, 1800.0f);
        const float rate = random.Range(3.0f, 7.0f);
        const float phase = random.Range(0.0f, kTwoPi);
        Buffer voice = Noise(seconds, random);
        BandPass(
            voice, [=](float t) { return centre * (1.0f + 0.08f * std::sin(kTwoPi * 0.7f * t + phase)); }, 3.0f);
        Envelope(voice, [=](float t) { return 0.6f + 0.4f * std::sin(kTwoPi * rate * t + phase); });
        Mix(out, voice, 0.0f);
    }
    Envelope(out, [=](float t) {
        const float swell = std::min(t / 0.35f, 1.0f);
        const float fade = t > seconds - 0.6f ? std::max(0.0f, (seconds - t) / 0.6f) : 1.0f;
        return swell * fade;
    });
    return out;
}

// The backboard's glass breaking, and the crowd going up.
Buffer PerfectDunk(engine::Random& random) {
    const float length = 1.5f;
    Buffer out = Silence(length);
    Buffer crack = Noise(0.25f, random);
    HighPass(crack, 800.0f);
    Envelope(crack, Decay(0.03f));
    Mix(out, crack, 0.0f, 1.0f);
    Mix(out,
        Tone(
            0.3f, [](float t) { return 55.0f + 50.0f * std::exp(-t / 0.05f); }, Decay(0.08f)),
        0.0f, 0.9f);
    // Shards: many tiny high rings, dense at first and thinning out as the pieces settle.
    for (int i = 0; i < 70; ++i) {
        const float at = 0.6f * std::pow(random.value(), 2.0f);
        const float f = random.Range(2500.0f, 7500.0f);
        const float gain = random.Range(0.15f, 0.4f) * (1.0f - at);
        Mix(out, Strike(0.15f, {{f, 1.0f, random.Range(0.015f, 0.06f)}, {f * 1.53f, 0.4f, 0.02f}}), at, gain);
    }
    Mix(out, Crowd(length - 0.15f, random), 0.15f, 1.4f);
    return out;
}

// The hoop-skin gauge filling: a tone sliding up with a ratchet's ticks, ending on a ding.
Buffer JaugeFill(engine::Random&) {
    const float slide = 0.7f;
    Buffer out = Tone(
        slide, [=](float t) { return 300.0f * std::pow(4.0f, t / slide); },
        [=](float t) {
            return std::min(t / 0.03f, 1.0f) * (0.55f + 0.45f * std::sin(kTwoPi * 18.0f * t)) *
                   (1.0f - 0.3f * t / slide);
        },
        {1.0f, 0.25f});
    out.resize(static_cast<std::size_t>(0.95f * kRate), 0.0f);
    Mix(out, Strike(0.25f, {{1568.0f, 0.7f, 0.09f}, {3136.0f, 0.25f, 0.05f}}), slide);
    return out;
}

// A burst of coins: a soft boom, then blips at scattered times and pitches.
Buffer CoinExplosion(engine::Random& random) {
    Buffer out = Silence(0.9f);
    Mix(out,
        Tone(
            0.25f, [](float t) { return 90.0f + 80.0f * std::exp(-t / 0.04f); }, Decay(0.07f)),
        0.0f, 0.8f);
    for (int i = 0; i < 16; ++i) {
        const float at = 0.55f * random.value();
        Mix(out, CoinBlip(random.Range(0.9f, 1.35f), 0.2f), at, random.Range(0.25f, 0.5f));
    }
    return out;
}

// A rising major arpeggio in bell tones with a sparkle on top: something was won.
Buffer UnlockSkin(engine::Random& random) {
    Buffer out = Silence(1.1f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        const float f = notes[i];
        Mix(out, Strike(1.1f - 0.1f * i, {{f, 0.6f, 0.35f}, {2.0f * f, 0.2f, 0.2f}, {3.0f * f, 0.1f, 0.1f}}), 0.1f * i);
    }
    for (int i = 0; i < 12; ++i) {
        const float f = random.Range(3000.0f, 6000.0f);
        Mix(out, Strike(0.1f, {{f, 1.0f, 0.02f}}), 0.3f + 0.6f * random.value(), 0.12f);
    }
    return out;
}

// Peak-normalises, fades the last few milliseconds (no click when a clip is cut at its end) and
// converts to 16-bit samples.
std::vector<std::int16_t> ToPcm(Buffer signal) {
    float peak = 0.0f;
    for (float s : signal) peak = std::max(peak, std::abs(s));
    const float gain = peak > 0.0f ? 0.89f / peak : 0.0f;
    const std::size_t fade = std::min<std::size_t>(signal.size(), kRate / 200);
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        float s = signal[i] * gain;
        const std::size_t fromEnd = signal.size() - i;
        if (fromEnd <= fade) s *= static_cast<float>(fromEnd - 1) / static_cast<float>(fade);
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

struct Effect {
    const char* name;
    Buffer (*make)(engine::Random&);
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/sounds";
    if (argc > 2) {
        std::cerr << "usage: GenerateSounds [output-folder]\n";
        return 2;
    }
    if (!tools::MakeFolder(folder)) return 1;

    const Effect effects[] = {
        {"Button", Button},           {"Coin3D", Coin3D},       {"Key", Key},
        {"Trampoline", Trampoline},   {"Rebound", Rebound},     {"Death", Death},
        {"AIAttack", AIAttack},       {"TapDunk", TapDunk},     {"SimpleDunk", SimpleDunk},
        {"PerfectDunk", PerfectDunk}, {"JaugeFill", JaugeFill}, {"CoinExplosion", CoinExplosion},
        {"UnlockSkin", UnlockSkin},
    };

    std::string table = "name,file\n";
    std::uint32_t seed = 1;
    for (const Effect& effect : effects) {
        // A seed per effect: changing one effect leaves the others' bytes as they were.
        engine::Random random(seed++);
        const engine::AudioClip clip(effect.name, ToPcm(effect.make(random)), kRate, 1);
        const std::string file = std::string(effect.name) + ".wav";
        std::ofstream out(folder / file, std::ios::binary | std::ios::trunc);
        out << clip.EncodeWav();
        if (!out.flush()) {
            std::cerr << (folder / file).string() << ": write failed\n";
            return 1;
        }
        std::cout << file << ": " << clip.length() << " s\n";
        table += std::string(effect.name) + "," + file + "\n";
    }

    std::ofstream out(folder / "sounds.csv", std::ios::binary | std::ios::trunc);
    out << table;
    if (!out.flush()) {
        std::cerr << (folder / "sounds.csv").string() << ": write failed\n";
        return 1;
    }
    return 0;
}
