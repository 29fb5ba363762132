// The three background tunes. Each is a small score: a chord per bar, a written melody, a bass
// line on the chord roots and a drum pattern, rendered by a tiny sequencer into a buffer of exactly
// the loop's length. Notes that ring past the end wrap around to the start, so the loop is seamless.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "content/sounds/Recipes.h"

namespace soundgen {
namespace {

struct Score {
    double bpm;
    std::vector<std::string> chords;  ///< one per 4/4 bar: "C", "Am", "F#m", "E"
    std::string melody;               ///< "E5:1 G5:0.5 r:1" — note (or rest) and length in beats
    std::string bassSteps;            ///< 8 eighths per bar: 'R' root, 'O' octave, 'F' fifth, '.' rest
    std::string kick, snare, hat;     ///< 16 sixteenths per bar, 'x' hit
    Osc::Shape lead;
    double leadGain, padGain, drumGain;
};

double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// Semitone of a note letter with optional '#' or 'b' at `s[i]`; advances `i`.
int Semitone(const std::string& s, size_t& i) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = base[s[i] - 'A'];
    ++i;
    if (i < s.size() && s[i] == '#')
        ++n, ++i;
    else if (i < s.size() && s[i] == 'b')
        --n, ++i;
    return n;
}

/// "C#5" -> MIDI number.
int NoteMidi(const std::string& name) {
    size_t i = 0;
    const int semi = Semitone(name, i);
    return 12 * (std::stoi(name.substr(i)) + 1) + semi;
}

struct Chord {
    int root;  ///< semitone 0..11
    bool minor;
};

Chord ParseChord(const std::string& name) {
    size_t i = 0;
    Chord c{Semitone(name, i), false};
    c.root = (c.root + 12) % 12;
    c.minor = i < name.size() && name[i] == 'm';
    return c;
}

class Sequencer {
public:
    Sequencer(double bpm, int bars) : beat(60.0 / bpm), out(Frames(bars * 4 * 60.0 / bpm), 0.0f) {}
    double Beat() const { return beat; }
    Samples Take() { return std::move(out); }

    /// Adds a rendered event at `beatPos`, wrapping past the end of the loop.
    void Add(double beatPos, const Samples& s, float gain) {
        const size_t at = Frames(beatPos * beat);
        for (size_t i = 0; i < s.size(); ++i)
            out[(at + i) % out.size()] += s[i] * gain;
    }

private:
    double beat;
    Samples out;
};

Samples Tone(Osc::Shape shape, double hz, double seconds, double release, double cutoff) {
    Osc osc(shape), sub(Osc::Shape::Sine);
    Biquad soft = Biquad::LowPass(cutoff, 0.7);
    return Render(seconds + 4 * release, [&](double t) {
        const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        const double v = 0.7 * osc.Next(hz * vib) + 0.3 * sub.Next(hz * vib);
        return soft.Process(static_cast<float>(v)) * NoteEnv(t, seconds, 0.01, release);
    });
}

Samples Kick() {
    double phase = 0;
    return Render(0.3, [&](double t) {
        phase += (45 + 90 * Decay(t, 0.03)) / kRate;
        return std::sin(2 * kPi * phase) * Decay(t, 0.12);
    });
}

Samples Snare(uint32_t seed) {
    Noise n(seed);
    Biquad bp = Biquad::BandPass(1800, 0.8);
    return Render(0.2, [&](double t) {
        return bp.Process(n.Next()) * 1.5 * Decay(t, 0.06) +
               0.4 * std::sin(2 * kPi * 190 * t) * Decay(t, 0.04);
    });
}

Samples Hat(uint32_t seed) {
    Noise n(seed);
    Biquad hp = Biquad::HighPass(7000);
    return Render(0.06, [&](double t) { return hp.Process(n.Next()) * Decay(t, 0.012); });
}

void AddMelody(Sequencer& seq, const Score& sc) {
    std::istringstream in(sc.melody);
    std::string token;
    double pos = 0;
    while (in >> token) {
        const size_t colon = token.find(':');
        const double beats = std::stod(token.substr(colon + 1));
        const std::string note = token.substr(0, colon);
        if (note != "r") {
            const double seconds = beats * seq.Beat() * 0.92;
            seq.Add(pos, Tone(sc.lead, Hz(NoteMidi(note)), seconds, 0.08, 3500),
                    static_cast<float>(sc.leadGain));
        }
        pos += beats;
    }
}

void AddHarmony(Sequencer& seq, const Score& sc) {
    for (size_t bar = 0; bar < sc.chords.size(); ++bar) {
        const Chord c = ParseChord(sc.chords[bar]);
        const int root2 = 36 + c.root, root3 = 48 + c.root;  // bass in octave 2, pad in octave 3
        for (int step = 0; step < 8; ++step) {
            const char b = sc.bassSteps[step];
            if (b == '.') continue;
            const int midi = b == 'O' ? root2 + 12 : (b == 'F' ? root2 + 7 : root2);
            seq.Add(bar * 4.0 + step * 0.5, Tone(Osc::Shape::Saw, Hz(midi), seq.Beat() * 0.45, 0.04, 700),
                    0.45f);
        }
        for (int interval : {0, c.minor ? 3 : 4, 7}) {  // the triad held over the bar
            seq.Add(bar * 4.0,
                    Tone(Osc::Shape::Triangle, Hz(root3 + interval + 12), seq.Beat() * 3.8, 0.3, 2000),
                    static_cast<float>(sc.padGain));
        }
    }
}

void AddDrums(Sequencer& seq, const Score& sc, uint32_t seed) {
    const Samples kick = Kick(), snare = Snare(seed), hat = Hat(seed + 1);
    const float g = static_cast<float>(sc.drumGain);
    for (size_t bar = 0; bar < sc.chords.size(); ++bar) {
        for (int step = 0; step < 16; ++step) {
            const double pos = bar * 4.0 + step * 0.25;
            if (sc.kick[step] == 'x') seq.Add(pos, kick, 0.9f * g);
            if (sc.snare[step] == 'x') seq.Add(pos, snare, 0.45f * g);
            if (sc.hat[step] == 'x') seq.Add(pos, hat, (step % 4 == 0 ? 0.35f : 0.22f) * g);
        }
    }
}

Samples Perform(const Score& sc, uint32_t seed) {
    Sequencer seq(sc.bpm, static_cast<int>(sc.chords.size()));
    AddMelody(seq, sc);
    AddHarmony(seq, sc);
    AddDrums(seq, sc, seed);
    Samples s = seq.Take();
    // A constant offset is all that can be taken out of a loop without breaking its seam.
    double mean = 0;
    for (float v : s)
        mean += v;
    mean /= static_cast<double>(s.size());
    for (float& v : s)
        v -= static_cast<float>(mean);
    Normalize(s, 0.85f);
    return s;
}

// Main menu: bright and friendly, C major.
const Score kMenu = {
    112,
    {"C", "G", "Am", "F", "C", "G", "F", "G", "Am", "F", "C", "G", "F", "G", "C", "C"},
    "E5:1 G5:1 C6:1 G5:1  D5:1 G5:1 B5:1.5 A5:0.5  C6:1 B5:0.5 A5:0.5 E5:2  F5:1 A5:1 C6:1 A5:1 "
    "G5:1.5 E5:0.5 C5:1 E5:1  D5:1 B4:1 D5:1 G5:1  A5:1 G5:0.5 F5:0.5 E5:1 F5:1  G5:3 r:1 "
    "A5:1 C6:1 E6:1 C6:1  A5:1 F5:1 C6:2  G5:1 E5:1 G5:1 C6:1  B5:2 G5:1 D5:1 "
    "F5:1 A5:1 C6:1 D6:1  D6:1 C6:0.5 B5:0.5 A5:1 B5:1  C6:2 G5:1 E5:1  C5:3 r:1",
    "R.ROR.RF",
    "x.......x.......",
    "....x.......x...",
    "x.x.x.x.x.x.x.x.",
    Osc::Shape::Pulse25,
    0.30,
    0.10,
    0.8,
};

// Loading screens: calm, A minor, sparse drums.
const Score kLoading = {
    96,
    {"Am", "F", "C", "G", "Am", "F", "G", "E", "F", "G", "Em", "Am"},
    "A4:2 C5:1 E5:1  F5:2 E5:1 C5:1  E5:1.5 D5:0.5 C5:1 G4:1  B4:2 D5:2 "
    "C5:1 B4:1 A4:1 C5:1  A4:1 C5:1 F5:2  D5:1.5 E5:0.5 D5:1 B4:1  G#4:2 B4:2 "
    "A4:1 C5:1 F5:1 E5:1  D5:1 G5:1 F5:1 D5:1  E5:1.5 D5:0.5 B4:1 G4:1  A4:4",
    "R...O...",
    "x.......x.......",
    "....x.......x...",
    "x.x.x.x.x.x.x.x.",
    Osc::Shape::Triangle,
    0.40,
    0.14,
    0.75,
};

// In game: driving, E minor, busier drums.
const Score kGame = {
    132,
    {"Em", "C", "G", "D", "Em", "C", "D", "D", "Em", "C", "G", "D", "C", "D", "Em", "Em"},
    "E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 E5:1  E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1 "
    "D5:0.5 G5:0.5 B5:1 A5:0.5 B5:0.5 D6:1  A5:1.5 F#5:0.5 D5:2 "
    "E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 E5:1  E5:0.5 G5:0.5 C6:1 D6:0.5 C6:0.5 B5:1 "
    "A5:0.5 B5:0.5 A5:0.5 F#5:0.5 D5:1 F#5:1  A5:3 r:1 "
    "B5:1 E6:1 D6:0.5 B5:0.5 G5:1  C6:1 G5:1 E5:0.5 G5:0.5 C6:1  B5:1 D6:1 B5:0.5 G5:0.5 D5:1 "
    "F#5:1 A5:1 D6:2  E6:1 D6:0.5 C6:0.5 B5:1 A5:1  F#5:0.5 G5:0.5 A5:1 D6:1 C6:1 "
    "B5:1.5 G5:0.5 E5:1 G5:1  E5:3 r:1",
    "RROROFRO",
    "x.....x.x...x...",
    "....x.......x...",
    "xxxxxxxxxxxxxxxx",
    Osc::Shape::Square,
    0.25,
    0.08,
    1.0,
};

}  // namespace

Samples MakeMusic(int track) {
    switch (track) {
        case 1:
            return Perform(kMenu, Seed("Bgm1"));
        case 2:
            return Perform(kLoading, Seed("Bgm2"));
        default:
            return Perform(kGame, Seed("Bgm3"));
    }
}

}  // namespace soundgen
