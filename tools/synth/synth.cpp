// Touchline's sound synthesizer: writes every sound of the game as a WAV file
// (44.1 kHz, 16-bit, mono). Deterministic: the same program makes the same files.
//   touchline_synth OUT_DIR [NAME...]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<double>;

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 2654435761ULL + 88172645463325252ULL) {}
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double bi() { return uni() * 2.0 - 1.0; }                             // [-1, 1)
    double range(double a, double b) { return a + (b - a) * uni(); }
};

int samples(double seconds) { return static_cast<int>(seconds * kRate); }
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Adds src into dst at a time offset; with wrap the buffer is treated as a loop.
void mixInto(Buffer& dst, const Buffer& src, double at, double gain = 1.0, bool wrap = false) {
    const int start = samples(at);
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        int j = start + static_cast<int>(i);
        if (wrap)
            j %= n;
        else if (j >= n)
            break;
        dst[j] += src[i] * gain;
    }
}

// Simple state-variable filter (Chamberlin), enough for our noises and tones.
struct Svf {
    double low = 0, band = 0;
    double process(double in, double freq, double q, int mode) {  // 0 low, 1 band, 2 high
        const double f = 2.0 * std::sin(kPi * std::min(freq, kRate / 6.0) / kRate);
        const double high = in - low - q * band;
        band += f * high;
        low += f * band;
        return mode == 0 ? low : mode == 1 ? band : high;
    }
};

double envAD(double t, double attack, double decay) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A bell-like tone: a few partials with exponential decay.
Buffer bell(double freq, double len, double decay, std::vector<std::pair<double, double>> partials) {
    Buffer b(samples(len));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k) {
            const auto [ratio, amp] = partials[k];
            v += amp * std::sin(2 * kPi * freq * ratio * t) * std::exp(-t / (decay / (1.0 + k * 0.6)));
        }
        b[i] = v * std::min(1.0, t / 0.003);
    }
    return b;
}

// A plucked or sustained note made of a filtered saw with an envelope.
Buffer synthNote(double freq, double len, double attack, double decay, double cutoff, double sustain = 0.0,
                 double vibrato = 0.0) {
    Buffer b(samples(len + 0.6));
    Svf f;
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fr = freq * (1.0 + vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3));
        phase += fr / kRate;
        phase -= std::floor(phase);
        phase2 += fr * 1.004 / kRate;
        phase2 -= std::floor(phase2);
        const double saw = (2 * phase - 1) * 0.6 + (2 * phase2 - 1) * 0.4;
        double env = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
        if (t > len)
            env *= std::exp(-(t - len) / 0.05);
        b[i] = f.process(saw, cutoff * (0.4 + 0.6 * env), 0.9, 0) * env;
    }
    return b;
}

void normalize(Buffer& b, double peak) {
    double m = 0;
    for (double v : b)
        m = std::max(m, std::abs(v));
    if (m > 0)
        for (double& v : b)
            v *= peak / m;
}

void fade(Buffer& b, double in, double out) {
    const int ni = samples(in), no = samples(out), n = static_cast<int>(b.size());
    for (int i = 0; i < ni && i < n; ++i)
        b[i] *= static_cast<double>(i) / ni;
    for (int i = 0; i < no && i < n; ++i)
        b[n - 1 - i] *= static_cast<double>(i) / no;
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    return std::fclose(f) == 0;
}

// ---------------------------------------------------------------------------------------

Buffer correct() {
    Buffer out(samples(0.9));
    const double notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        mixInto(out, bell(midi(notes[k]), 0.8, 0.25 + k * 0.08, {{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.05}}), k * 0.075,
                0.8 + k * 0.1);
    mixInto(out, bell(midi(96), 0.6, 0.2, {{1, 0.25}, {2.7, 0.1}}), 0.3, 0.6);
    normalize(out, 0.85);
    fade(out, 0, 0.05);
    return out;
}

Buffer wrong() {
    Buffer out(samples(0.55));
    Svf f;
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        p1 += 98.0 / kRate;
        p1 -= std::floor(p1);
        p2 += 103.5 / kRate;
        p2 -= std::floor(p2);
        const double sq = (p1 < 0.5 ? 1 : -1) * 0.5 + (2 * p2 - 1) * 0.5;
        // two pulses: "bzz-bzzz"
        double env = 0;
        if (t < 0.17)
            env = std::min(1.0, t / 0.01) * (t > 0.15 ? (0.17 - t) / 0.02 : 1);
        else if (t > 0.21)
            env = std::min(1.0, (t - 0.21) / 0.01) * std::exp(-(t - 0.21) / 0.25);
        out[i] = f.process(sq, 900, 0.7, 0) * env;
    }
    normalize(out, 0.8);
    fade(out, 0, 0.04);
    return out;
}

Buffer hint() {
    Buffer out(samples(1.1));
    Rng r(3);
    for (int k = 0; k < 26; ++k) {
        const double at = k * 0.028 + r.range(0, 0.02);
        const double fr = 1800 + k * 120 + r.range(-200, 400);
        mixInto(out, bell(fr, 0.35, 0.08 + r.range(0, 0.06), {{1, 1}, {2.01, 0.3}}), at, 0.35 + 0.4 * r.uni());
    }
    // a soft rising shimmer underneath
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fr = 900 + 1400 * t;
        ph += fr / kRate;
        out[i] += 0.18 * std::sin(2 * kPi * ph) * std::sin(kPi * std::min(1.0, t / 1.0)) *
                  (0.6 + 0.4 * std::sin(2 * kPi * 14 * t));
    }
    normalize(out, 0.8);
    fade(out, 0.005, 0.1);
    return out;
}

Buffer clickNoise(double len, double freq, double q, uint64_t seed, double decay) {
    Buffer b(samples(len));
    Rng r(seed);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = f.process(r.bi(), freq, q, 1) * std::exp(-t / decay);
    }
    return b;
}

Buffer coinClink(double base, uint64_t seed) {
    Rng r(seed);
    const double f = base * r.range(0.95, 1.05);
    Buffer b = bell(f, 0.5, 0.09, {{1, 1}, {1.47, 0.6}, {2.09, 0.45}, {2.76, 0.3}, {3.51, 0.2}});
    mixInto(b, clickNoise(0.01, 6000, 0.5, seed, 0.002), 0, 0.5);
    return b;
}

Buffer coins() {
    Buffer out(samples(0.9));
    Rng r(11);
    double at = 0;
    for (int k = 0; k < 6; ++k) {
        mixInto(out, coinClink(3200 + r.range(-300, 500), 100 + k), at, 0.7 + 0.3 * r.uni());
        at += r.range(0.06, 0.11);
    }
    normalize(out, 0.8);
    fade(out, 0, 0.05);
    return out;
}

Buffer purchase() {
    Buffer out(samples(1.2));
    // the drawer's mechanical clack
    mixInto(out, clickNoise(0.06, 1800, 0.8, 5, 0.012), 0, 0.9);
    mixInto(out, clickNoise(0.05, 900, 0.8, 6, 0.01), 0.05, 0.7);
    // the "ching": a bright bell
    mixInto(out, bell(2093, 1.0, 0.45, {{1, 1}, {2.0, 0.4}, {2.92, 0.3}, {4.1, 0.15}}), 0.1, 0.9);
    mixInto(out, bell(2637, 1.0, 0.4, {{1, 0.7}, {2.0, 0.25}}), 0.13, 0.6);
    // coins tumbling
    Rng r(21);
    double at = 0.2;
    for (int k = 0; k < 4; ++k) {
        mixInto(out, coinClink(3600, 200 + k), at, 0.35);
        at += r.range(0.05, 0.09);
    }
    normalize(out, 0.85);
    fade(out, 0, 0.08);
    return out;
}

Buffer ball() {
    Buffer out(samples(0.35));
    double ph = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fr = 50 + 150 * std::exp(-t / 0.03);
        ph += fr / kRate;
        out[i] = std::sin(2 * kPi * ph) * envAD(t, 0.002, 0.07);
    }
    mixInto(out, clickNoise(0.05, 2500, 0.6, 9, 0.008), 0, 0.6);
    mixInto(out, clickNoise(0.12, 400, 0.9, 10, 0.03), 0, 0.5);
    normalize(out, 0.9);
    fade(out, 0, 0.03);
    return out;
}

// A crowd: many band-limited noise voices with their own slow swells, plus a rhythm of
// claps and chant accents for the bigger cheers.
Buffer crowd(double len, int size, uint64_t seed) {
    Buffer out(samples(len));
    Rng r(seed);
    const int voices = 6 + size * 4;
    for (int v = 0; v < voices; ++v) {
        Svf f1, f2;
        const double centre = r.range(350, 1500);
        const double rate = r.range(0.3, 1.2), phase = r.range(0, 2 * kPi);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double n = r.bi();
            const double fc = centre * (1.0 + 0.15 * std::sin(2 * kPi * rate * t + phase));
            const double s = f2.process(f1.process(n, fc, 0.5, 1), fc * 1.3, 0.6, 1);
            out[i] += s * (0.7 + 0.3 * std::sin(2 * kPi * rate * 0.7 * t + phase));
        }
    }
    // overall swell: a fast rise, a peak, a long tail
    const double peakAt = 0.35 + 0.15 * size;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = t < peakAt ? std::pow(t / peakAt, 0.6) : std::exp(-(t - peakAt) / (len * 0.45));
        if (size >= 2) {
            // chant rhythm: da-da da-da-da accents at 2.2 beats per second
            const double beat = std::fmod(t * 2.2, 1.0);
            env *= 0.75 + 0.35 * std::exp(-beat / 0.18);
        }
        out[i] *= env;
    }
    if (size >= 2) {
        // claps in time
        const double period = 1.0 / 2.2;
        for (double at = peakAt * 0.6; at < len - 0.3; at += period) {
            for (int c = 0; c < 8 + size * 4; ++c)
                mixInto(out, clickNoise(0.05, r.range(900, 2200), 0.7, r.next() % 100000, 0.01), at + r.range(0, 0.03),
                        0.45 * std::exp(-(at - peakAt) / (len * 0.6)));
        }
    }
    // a few whistles and shouts on top for the biggest cheer
    if (size == 3) {
        for (int k = 0; k < 3; ++k) {
            Buffer w(samples(0.6));
            const double base = r.range(2200, 2900);
            double ph = 0;
            for (size_t i = 0; i < w.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                ph += (base + 500 * std::sin(kPi * t / 0.6)) / kRate;
                w[i] = std::sin(2 * kPi * ph) * std::sin(kPi * t / 0.6) * 0.15;
            }
            mixInto(out, w, r.range(0.3, len * 0.5));
        }
    }
    normalize(out, 0.8);
    fade(out, 0.01, 0.4);
    return out;
}

Buffer firework() {
    const double len = 3.2;
    Buffer out(samples(len));
    // launch whistle, rising with a wobble
    double ph = 0;
    for (int i = 0; i < samples(1.0); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fr = 700 + 1900 * t * t + 40 * std::sin(2 * kPi * 9 * t);
        ph += fr / kRate;
        out[i] += 0.35 * std::sin(2 * kPi * ph) * std::min(1.0, t / 0.1) * (1 - std::pow(t, 6));
    }
    Rng r(77);
    // burst: low boom
    {
        Svf f;
        Buffer boom(samples(1.6));
        for (size_t i = 0; i < boom.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            boom[i] = f.process(r.bi(), 300 + 1500 * std::exp(-t / 0.05), 0.6, 0) * envAD(t, 0.003, 0.35) * 2.2;
        }
        mixInto(out, boom, 1.02);
    }
    // crackle: many tiny clicks spreading out and fading
    for (int k = 0; k < 160; ++k) {
        const double at = 1.15 + std::pow(r.uni(), 1.5) * 1.8;
        mixInto(out, clickNoise(0.012, r.range(2500, 7000), 0.4, r.next() % 100000, 0.0025), at,
                0.5 * std::exp(-(at - 1.15) / 1.0));
    }
    normalize(out, 0.85);
    fade(out, 0.005, 0.2);
    return out;
}

Buffer lose() {
    Buffer out(samples(2.3));
    const double notes[] = {67, 66, 65, 64};
    const double starts[] = {0.0, 0.38, 0.76, 1.14};
    const double lens[] = {0.32, 0.32, 0.32, 0.95};
    for (int k = 0; k < 4; ++k)
        mixInto(out, synthNote(midi(notes[k] - 12), lens[k], 0.03, 0.6, 1400, 0.6, k == 3 ? 0.012 : 0.004), starts[k]);
    normalize(out, 0.8);
    fade(out, 0, 0.15);
    return out;
}

// The daily puzzle's own four: a guess that names the player, one that does
// not (the next club turns over like a card), the day solved and the day lost.
Buffer puzzleRight() {
    Buffer out(samples(0.7));
    // two bright strikes a fourth apart, the second held
    mixInto(out, bell(midi(81), 0.5, 0.16, {{1, 1}, {2.0, 0.3}, {3.0, 0.1}}), 0, 0.8);
    mixInto(out, bell(midi(86), 0.6, 0.3, {{1, 1}, {2.0, 0.35}, {4.07, 0.08}}), 0.09, 1.0);
    normalize(out, 0.8);
    fade(out, 0, 0.06);
    return out;
}

Buffer puzzleWrong() {
    Buffer out(samples(0.45));
    // a low muted knock, then the card's swish as the next club shows
    Buffer knock(samples(0.2));
    for (size_t i = 0; i < knock.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        knock[i] = std::sin(2 * kPi * (150 - 60 * t) * t) * envAD(t, 0.002, 0.05);
    }
    mixInto(out, knock, 0, 1.0);
    Rng r(71);
    Svf f;
    Buffer swish(samples(0.22));
    for (size_t i = 0; i < swish.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::sin(kPi * std::min(1.0, t / 0.22));
        swish[i] = f.process(r.bi(), 1500 + 5000 * t / 0.22, 1.2, 1) * env * env;
    }
    mixInto(out, swish, 0.12, 0.45);
    normalize(out, 0.75);
    fade(out, 0, 0.05);
    return out;
}

Buffer puzzleSolved() {
    Buffer out(samples(1.6));
    // a rising major arpeggio on plucked notes over a held chord, a bell on top
    const double notes[] = {67, 72, 76, 79, 84};
    for (int k = 0; k < 5; ++k)
        mixInto(out, synthNote(midi(notes[k]), 0.16, 0.004, 0.14, 3200, 0.15), k * 0.07, 0.5);
    for (double n : {60.0, 64.0, 67.0, 72.0})
        mixInto(out, synthNote(midi(n), 0.7, 0.02, 0.5, 2000, 0.5), 0.35, 0.22);
    mixInto(out, bell(midi(96), 1.0, 0.35, {{1, 0.7}, {2.0, 0.2}, {2.76, 0.08}}), 0.38, 0.5);
    normalize(out, 0.85);
    fade(out, 0, 0.2);
    return out;
}

Buffer puzzleLost() {
    Buffer out(samples(1.5));
    // three falling notes of a minor chord, the last one held and bending down
    const double notes[] = {69, 65, 62};
    for (int k = 0; k < 3; ++k)
        mixInto(out, bell(midi(notes[k]), k == 2 ? 1.1 : 0.45, k == 2 ? 0.5 : 0.2, {{1, 1}, {2.0, 0.25}, {3.0, 0.1}}),
                k * 0.2, 0.8);
    mixInto(out, synthNote(midi(50), 0.8, 0.05, 0.6, 900, 0.5, 0.01), 0.4, 0.35);
    normalize(out, 0.8);
    fade(out, 0, 0.2);
    return out;
}

Buffer whistle() {
    Buffer out(samples(1.25));
    Rng r(5);
    Svf breath;
    double ph = 0;
    auto blast = [](double t, double a, double b) {
        if (t < a || t > b)
            return 0.0;
        return std::min(1.0, (t - a) / 0.02) * std::min(1.0, (b - t) / 0.04);
    };
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = blast(t, 0.0, 0.22) + blast(t, 0.32, 1.2);
        // the pea rattles the pitch and the loudness fast
        const double warble = std::sin(2 * kPi * 34 * t) + 0.4 * std::sin(2 * kPi * 51 * t);
        const double fr = 2950 + 170 * warble;
        ph += fr / kRate;
        const double tone = std::sin(2 * kPi * ph) + 0.15 * std::sin(4 * kPi * ph);
        const double am = 0.75 + 0.25 * warble / 1.4;
        out[i] = (tone * am * 0.8 + breath.process(r.bi(), 3000, 0.5, 1) * 0.25) * env;
    }
    normalize(out, 0.75);
    return out;
}

Buffer button() {
    Buffer out(samples(0.09));
    mixInto(out, clickNoise(0.02, 3000, 0.7, 13, 0.0015), 0, 0.6);
    Buffer pop(samples(0.06));
    double ph = 0;
    for (size_t i = 0; i < pop.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ph += (900 + 500 * std::exp(-t / 0.01)) / kRate;
        pop[i] = std::sin(2 * kPi * ph) * envAD(t, 0.001, 0.015);
    }
    mixInto(out, pop, 0, 0.9);
    normalize(out, 0.6);
    fade(out, 0, 0.01);
    return out;
}

// ---------------------------------------------------------------------------------------
// Music: 16 bars at 120 bpm (32 s), C - G - Am - F with bass, chords, drums and a melody.
// Every note is mixed modulo the loop's length, so tails wrap around and the loop is seamless.

Buffer kick() {
    Buffer b(samples(0.3));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ph += (45 + 110 * std::exp(-t / 0.025)) / kRate;
        b[i] = std::sin(2 * kPi * ph) * envAD(t, 0.001, 0.12);
    }
    return b;
}

Buffer snare(uint64_t seed) {
    Buffer b = clickNoise(0.25, 2200, 1.1, seed, 0.07);
    Buffer body(samples(0.12));
    for (size_t i = 0; i < body.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        body[i] = std::sin(2 * kPi * 190 * t) * envAD(t, 0.001, 0.03);
    }
    mixInto(b, body, 0, 0.6);
    return b;
}

Buffer hat(uint64_t seed, double decay) { return clickNoise(0.08, 9000, 0.5, seed, decay); }

Buffer music() {
    constexpr double bpm = 120.0;
    constexpr double beat = 60.0 / bpm;
    constexpr int bars = 16;
    const double len = bars * 4 * beat;
    Buffer out(samples(len));
    const int roots[] = {48, 43, 45, 41};  // C3, G2, A2, F2
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    // melody per chord (in eighths; -1 = rest), two phrases
    const std::vector<std::vector<int>> phraseA = {{72, -1, 74, 76, -1, 76, 74, 72},
                                                   {71, -1, 74, -1, 79, -1, 77, 76},
                                                   {76, -1, 72, 76, 79, -1, 81, 79},
                                                   {77, 76, 74, -1, 72, -1, 74, -1}};
    const std::vector<std::vector<int>> phraseB = {{79, -1, 79, 81, 79, 76, 72, -1},
                                                   {74, -1, 74, 76, 74, 71, 67, -1},
                                                   {72, 74, 76, -1, 81, -1, 79, 76},
                                                   {77, -1, 76, -1, 74, 72, 74, -1}};
    Rng r(99);
    const Buffer k = kick();
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const double t0 = bar * 4 * beat;
        const bool light = bar < 2;  // a lighter start, and a fill at the loop's end
        // drums
        for (int b = 0; b < 4; ++b) {
            const double t = t0 + b * beat;
            if (!light || b == 0)
                mixInto(out, k, t, 0.9, true);
            if (b == 2 && !light)
                mixInto(out, k, t + beat * 0.5, 0.5, true);
            if (b % 2 == 1)
                mixInto(out, snare(r.next() % 1000), t, light ? 0.25 : 0.45, true);
            for (int h = 0; h < 2; ++h)
                mixInto(out, hat(r.next() % 1000, h ? 0.012 : 0.02), t + h * beat / 2, h ? 0.12 : 0.18, true);
        }
        if (bar == bars - 1)
            for (int f = 0; f < 4; ++f)
                mixInto(out, snare(r.next() % 1000), t0 + 3 * beat + f * beat / 4, 0.3 + f * 0.05, true);
        // bass: roots in eighths with an octave bounce
        for (int e = 0; e < 8; ++e) {
            const int note = roots[c] + ((e % 4 == 3) ? 12 : 0) - 12 + 12;
            mixInto(out, synthNote(midi(note), beat * 0.42, 0.005, 0.12, 700, 0.3), t0 + e * beat / 2, 0.55, true);
        }
        // chords: stabs on the off-beats
        for (int e = 1; e < 8; e += 2)
            for (int n : chords[c])
                mixInto(out, synthNote(midi(n), beat * 0.3, 0.004, 0.1, 2600, 0.2), t0 + e * beat / 2, 0.14, true);
        // a soft pad holding the chord
        for (int n : chords[c])
            mixInto(out, synthNote(midi(n - 12), 4 * beat * 0.95, 0.3, 1.5, 900, 0.7), t0, 0.06, true);
        // melody from bar 4 on, phrase A then B
        if (bar >= 4) {
            const auto& ph = ((bar / 4) % 2 == 1) ? phraseA[c] : phraseB[c];
            for (int e = 0; e < 8; ++e) {
                if (ph[e] < 0)
                    continue;
                int dur = 1;
                while (e + dur < 8 && ph[e + dur] < 0)
                    ++dur;
                Buffer note =
                    bell(midi(ph[e]), beat * 0.5 * dur + 0.3, 0.18 * dur + 0.1, {{1, 1}, {2, 0.3}, {3, 0.15}});
                mixInto(out, note, t0 + e * beat / 2, 0.3, true);
                mixInto(out, note, t0 + e * beat / 2 + beat * 0.75, 0.08, true);  // echo
            }
        }
    }
    // gentle limiter, then level
    normalize(out, 1.0);
    for (double& v : out)
        v = std::tanh(1.3 * v) / std::tanh(1.3);
    normalize(out, 0.8);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [NAME...]\n", argv[0]);
        return 2;
    }
    const std::map<std::string, std::function<Buffer()>> sounds = {{"correct", correct},
                                                                   {"wrong", wrong},
                                                                   {"hint", hint},
                                                                   {"purchase", purchase},
                                                                   {"coins", coins},
                                                                   {"ball", ball},
                                                                   {"goal_1", [] { return crowd(2.0, 1, 41); }},
                                                                   {"goal_2", [] { return crowd(3.5, 2, 42); }},
                                                                   {"goal_3", [] { return crowd(5.0, 3, 43); }},
                                                                   {"firework", firework},
                                                                   {"lose", lose},
                                                                   {"whistle", whistle},
                                                                   {"button", button},
                                                                   {"music", music},
                                                                   {"puzzle_right", puzzleRight},
                                                                   {"puzzle_wrong", puzzleWrong},
                                                                   {"puzzle_solved", puzzleSolved},
                                                                   {"puzzle_lost", puzzleLost}};
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i)
        names.push_back(argv[i]);
    if (names.empty())
        for (const auto& [name, _] : sounds)
            names.push_back(name);
    for (const auto& name : names) {
        const auto it = sounds.find(name);
        if (it == sounds.end()) {
            std::fprintf(stderr, "touchline_synth: unknown sound '%s'\n", name.c_str());
            return 2;
        }
        const std::filesystem::path path = dir / (name + ".wav");
        const std::filesystem::path tmp = dir / (name + ".wav.tmp");
        if (!writeWav(tmp, it->second())) {
            std::fprintf(stderr, "touchline_synth: cannot write %s\n", tmp.string().c_str());
            return 1;
        }
        std::filesystem::rename(tmp, path);
    }
    return 0;
}
