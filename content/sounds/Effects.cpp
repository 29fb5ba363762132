// Effect recipes. Each is a few lines of synthesis; the shapes follow what the ear expects of the
// thing: interface clicks are short bright blips, blasts are low noise with a long decay, engines
// are steady loops, weapons each have their own mix of crack, thump, whoosh and ring.

#include <cmath>

#include "content/sounds/Recipes.h"

namespace soundgen {
namespace {

constexpr float kPeak = 0.89f;     // -1 dBFS: loud, with headroom for the mixer's interpolation
constexpr double kMaxRms = -12.0;  // dBFS: dense sounds (alarms, revs) must not drown the short ones

// Last stage of the one-shot sounds. The offset goes first, so the edges fade to true silence.
// Levels come after the fades, because both earlier steps can change the peak, and the RMS limit
// is last because its ceiling is meant for samples already at full scale. Recipes with a long tail
// pass a longer fade-out.
Samples Finish(Samples s, double fadeOut = 0.005) {
    RemoveDc(s);
    FadeEdges(s, 0.001, fadeOut);
    Normalize(s, kPeak);
    LimitRms(s, kMaxRms);
    return s;
}

// Last stage of the looped sounds. There is no edge fade, as it would be heard as a dip at every
// repeat. The recipe must render the overlap on top of the wanted length: 2.2 s with 0.2 s of
// overlap leaves a 2 s loop.
Samples FinishLoop(Samples s, double overlap) {
    RemoveDc(s);  // before the loop is closed, so that the filter's start-up is cross-faded away
    MakeLoop(s, overlap);
    Normalize(s, kPeak);
    LimitRms(s, kMaxRms);
    return s;
}

// The phase comes straight from the time, which suits a fixed pitch. Gliding recipes mostly add hz
// / kRate per sample to a running phase instead, because with a changing hz the product hz * t
// would bend the pitch further than intended.
double Sin(double hz, double t) {
    return std::sin(2 * kPi * hz * t);
}

/// A bright tick: a decaying sine at `hz` with a high-passed noise transient.
Samples Blip(uint32_t seed, double seconds, double hz, double tau, double noiseAmount) {
    // The noise and the filter carry state from one sample to the next, so the lambda relies on
    // being called once per sample in time order. The same holds for the other recipes.
    Noise n(seed);
    Biquad hp = Biquad::HighPass(3500);
    return Render(seconds, [&](double t) {
        return Sin(hz, t) * Decay(t, tau) + noiseAmount * hp.Process(n.Next()) * Decay(t, 0.004);
    });
}

/// Notes one after another, each a decaying bell of sine partials (fundamental and octave).
Samples Bells(std::initializer_list<double> notes, double step, double tau, double tail) {
    Samples out;
    size_t at = 0;
    for (double hz : notes) {
        // Each bell rings for step + tail while the next starts after one step, so neighbours
        // overlap by the tail. Two notes with a step of 0.08 and a tail of 0.35 end at 0.51 s. A
        // step of 0 stacks all the notes into a chord.
        Samples bell = Render(step + tail, [&](double t) {
            return (Sin(hz, t) + 0.35 * Sin(2 * hz, t) + 0.12 * Sin(3.01 * hz, t)) * Decay(t, tau);
        });
        MixInto(out, bell, at);
        at += Frames(step);
    }
    return out;
}

/// Filtered noise whose band-pass centre moves from `fromHz` to `toHz` (exponentially).
Samples Sweep(uint32_t seed, double seconds, double fromHz, double toHz, double q) {
    Noise n(seed);
    Biquad bp = Biquad::BandPass(fromHz, q);
    return Render(seconds, [&](double t) {
        // The centre covers equal musical intervals in equal times. From 500 to 2500 Hz it is at
        // about 1118 Hz halfway, not 1500. Both ends must be above zero.
        bp.SetBandPass(fromHz * std::pow(toHz / fromHz, t / seconds), q);
        return bp.Process(n.Next());
    });
}

/// A decaying low noise burst with a thump under it: explosions and collapsing buildings.
Samples Blast(uint32_t seed, double seconds, double cutoff, double tau, double thumpHz) {
    Noise n(seed);
    // Two low-passes in series cut the highs more steeply than one would. With a cutoff of 350 Hz
    // the second sits at 525 Hz.
    Biquad low = Biquad::LowPass(cutoff, 0.8), low2 = Biquad::LowPass(cutoff * 1.5, 0.7);
    return Render(seconds, [&](double t) {
        // An 8 ms linear rise, then the decay counted from its end, so the two pieces meet at full
        // level without a click.
        const double env = t < 0.008 ? t / 0.008 : Decay(t - 0.008, tau);
        // The thump starts at 2.5 times its pitch and sinks to it quickly; for 45 Hz that is a
        // start at 112.5 Hz. It dies away twice as fast as the noise.
        const double thump = Sin(thumpHz * (1.0 + 1.5 * Decay(t, 0.05)), t) * Decay(t, tau * 0.5);
        return low2.Process(low.Process(n.Next())) * 2.5 * env + 0.8 * thump;
    });
}

Samples Click1(uint32_t s) {
    return Finish(Blip(s, 0.08, 2400, 0.015, 0.5));
}
Samples Click2(uint32_t s) {
    Samples a = Blip(s, 0.05, 1900, 0.012, 0.3);
    // The second, higher tick enters at 35 ms, while the first is still fading, so the two are
    // heard as one double click. The seed is shifted by one to give it different noise.
    MixInto(a, Blip(s + 1, 0.05, 2700, 0.012, 0.3), Frames(0.035));
    return Finish(a);
}
Samples Click3(uint32_t s) {
    return Finish(Blip(s, 0.06, 3300, 0.010, 0.6));
}
Samples Click4(uint32_t s) {
    Noise n(s);
    Biquad hp = Biquad::HighPass(2500);
    double phase = 0;
    return Finish(Render(0.1, [&](double t) {
        // Falls from 2800 to 1600 Hz. The phase is counted in cycles, so the factor 2 * kPi comes
        // only at the sine.
        phase += (2800 - 1200 * t / 0.1) / kRate;  // a small falling pop
        return std::sin(2 * kPi * phase) * Decay(t, 0.02) + 0.4 * hp.Process(n.Next()) * Decay(t, 0.005);
    }));
}
Samples Click5(uint32_t s) {
    Samples a = Blip(s, 0.06, 2800, 0.012, 0.4);
    // Starts 10 ms after the first tick has ended, which keeps the two apart, unlike the
    // overlapping pair in Click2.
    MixInto(a, Blip(s + 1, 0.06, 3700, 0.012, 0.4), Frames(0.07));
    return Finish(a);
}
Samples SwitchWeapon(uint32_t s) {
    // Two mechanical clacks: high noise with a short metallic ring.
    auto clack = [](uint32_t seed, double ring) {
        // The band-pass lets little of the noise through, so it is raised by 3 to stand up to the
        // ring.
        Noise n(seed);
        Biquad bp = Biquad::BandPass(4200, 1.2);
        return Render(0.1, [&](double t) {
            return bp.Process(n.Next()) * 3.0 * Decay(t, 0.008) + 0.4 * Sin(ring, t) * Decay(t, 0.03);
        });
    };
    Samples a = clack(s, 1800);
    MixInto(a, clack(s + 1, 2300), Frames(0.09));
    return Finish(a);
}
// The seed is left unnamed because nothing here is random. It stays in the signature since all
// recipes share one function type.
Samples ClickStore(uint32_t) {
    return Finish(Bells({1318.5, 1975.5}, 0.07, 0.05, 0.12), 0.02);
}
Samples ClickTaskBar(uint32_t s) {
    return Finish(Blip(s, 0.09, 2200, 0.02, 0.3));
}
Samples ClickBuy(uint32_t) {
    // Coin: a short low note and a long high one.
    return Finish(Bells({987.8, 1318.5}, 0.08, 0.12, 0.35), 0.03);
}
Samples GuideBox(uint32_t) {
    return Finish(Bells({1568.0, 2093.0, 2637.0}, 0.05, 0.04, 0.12), 0.02);
}

Samples DiamondAnimation(uint32_t s) {
    Samples a = Bells({2093.0, 2637.0, 3136.0, 4186.0}, 0.09, 0.12, 0.35);
    Noise n(s);
    for (size_t i = 0; i < a.size(); ++i) {  // a thin sparkle over the arpeggio
        // About one sample in 500 starts a sparkle. A noise amount of 0 leaves a pure 5 kHz tick.
        if (n.Unit() < 0.002f) MixInto(a, Blip(s + static_cast<uint32_t>(i), 0.03, 5000, 0.005, 0), i, 0.3f);
    }
    return Finish(a, 0.05);
}
Samples GuideUnlock(uint32_t) {
    Samples a = Bells({523.3, 659.3, 784.0}, 0.11, 0.15, 0.1);
    // The high note lands at 0.33 s, which is three steps of 0.11, just where a fourth note of the
    // run would fall.
    MixInto(a, Bells({1046.5}, 0.1, 0.35, 0.6), Frames(0.33));
    // The same three notes again as a quiet chord, its step of 0 letting them all sound together
    // under the high note.
    MixInto(a, Bells({523.3, 659.3, 784.0}, 0.0, 0.35, 0.6), Frames(0.33), 0.4f);
    return Finish(a, 0.08);
}
Samples MonsterInvasion(uint32_t) {
    // Alarm: two alternating square tones, four times.
    Osc sq(Osc::Shape::Square);
    Biquad soft = Biquad::LowPass(3000);
    return Finish(Render(1.6,
                         [&](double t) {
                             // Eight steps of 0.2 s fill the 1.6 s. At t = 0.5 the step is 2, so
                             // the tone is 880 Hz and 0.1 s into its note.
                             const int step = static_cast<int>(t / 0.2);
                             const double hz = step % 2 == 0 ? 880.0 : 660.0;
                             const double local = t - step * 0.2;
                             // The last 20 ms of each step are silent, which separates the tones.
                             // The gate comes after the filter, so oscillator and filter run on
                             // through the gap.
                             return soft.Process(sq.Next(hz)) * (local < 0.18 ? 1.0 : 0.0) *
                                    (0.6 + 0.4 * Decay(local, 0.1));
                         }),
                  0.05);
}
Samples Revive(uint32_t s) {
    Samples a = Bells({392.0, 523.3, 659.3, 784.0, 1046.5}, 0.12, 0.25, 0.6);
    // As long as the bells: five steps of 0.12 plus the 0.6 tail also make 1.2 s.
    Samples shimmer = Sweep(s, 1.2, 2000, 6000, 4);
    // Fades the shimmer in from 0 to 0.3. The factor 0.3 must stay in front, because i / size on
    // its own is an integer division and would give 0.
    for (size_t i = 0; i < shimmer.size(); ++i)
        shimmer[i] *= static_cast<float>(0.3 * i / shimmer.size());
    MixInto(a, shimmer, 0);
    return Finish(a, 0.1);
}
Samples Transmit(uint32_t) {
    double phase = 0;
    return Finish(Render(0.9,
                         [&](double t) {
                             const double hz =
                                 300 + 1400 * t / 0.9 + 120 * std::sin(2 * kPi * 18 * t);  // warbling rise
                             // The pitch changes all the time, so each sample adds its own share
                             // of a cycle and the wave stays unbroken.
                             phase += hz / kRate;
                             return std::sin(2 * kPi * phase) * std::sin(kPi * t / 0.9);
                         }),
                  0.02);
}
Samples TransitionSound(uint32_t s) {
    Samples a = Sweep(s, 2.5, 200, 4000, 2.5);
    double phase = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A tone under the noise climbs two octaves, from 110 to 440 Hz, reaching 220 Hz at the
        // middle.
        phase += (110 * std::pow(4.0, t / 2.5)) / kRate;
        // Noise and tone share one half-sine swell, silent at both ends and loudest at 1.25 s.
        a[i] = static_cast<float>((a[i] * 2 + 0.3 * std::sin(2 * kPi * phase)) * std::sin(kPi * t / 2.5));
    }
    return Finish(a, 0.05);
}

Samples Explode(uint32_t s) {
    return Finish(Blast(s, 2.6, 350, 0.45, 45), 0.1);
}
Samples BuildingBreak(uint32_t s) {
    // A crumbling collapse: a lower, longer rumble with falling debris knocks in its first half.
    Samples a = Blast(s, 2.2, 260, 0.55, 38);
    // A changed seed, so that the knocks do not draw the same numbers as the noise inside Blast.
    Noise n(s ^ 0xabcdu);
    for (int k = 0; k < 14; ++k) {
        // Multiplying two random numbers favours small values, so the knocks crowd towards the
        // start and thin out later. None begins after 1.05 s.
        const double at = 0.05 + 1.0 * n.Unit() * n.Unit();
        const double hz = 150 + 250 * n.Unit();
        Samples knock = Render(0.08, [&](double t) { return Sin(hz, t) * Decay(t, 0.015); });
        // Knocks that fall later are mixed in more quietly, following the rumble as it dies down.
        MixInto(a, knock, Frames(at), 0.5f * static_cast<float>(Decay(at, 0.6)));
    }
    return Finish(a, 0.1);
}
Samples ItemAttack(uint32_t s) {
    // A generic hit: a dull thump and a short slap.
    Noise n(s);
    Biquad bp = Biquad::BandPass(900, 0.8);
    return Finish(Render(0.35,
                         [&](double t) {
                             // The thump drops from 180 to 90 Hz within a few hundredths of a
                             // second, which gives the hit its weight.
                             return Sin(90 * (1 + Decay(t, 0.03)), t) * Decay(t, 0.08) +
                                    1.5 * bp.Process(n.Next()) * Decay(t, 0.02);
                         }),
                  0.02);
}
Samples InsufficientBullets(uint32_t s) {
    auto tick = [](uint32_t seed) {
        Noise n(seed);
        Biquad bp = Biquad::BandPass(1200, 2.0);
        return Render(0.05, [&](double t) { return bp.Process(n.Next()) * 4.0 * Decay(t, 0.006); });
    };
    Samples a = tick(s);
    MixInto(a, tick(s + 1), Frames(0.12));
    // The second tick ends at 0.17 s. Padding to 0.22 s fixes the length and lets the closing fade
    // fall on silence, not on the tick.
    a.resize(Frames(0.22), 0.0f);
    return Finish(a);
}

Samples Step(uint32_t s) {
    Noise n(s);
    Biquad low = Biquad::LowPass(180, 0.9), grit = Biquad::BandPass(2500, 1.5);
    return Finish(Render(0.18,
                         [&](double t) {
                             // One noise value feeds both filters, so the thud and the grit come
                             // from the same signal. Calling Next twice would give each its own.
                             const double v = n.Next();
                             return low.Process(static_cast<float>(v)) * 6.0 * Decay(t, 0.03) +
                                    0.15 * grit.Process(static_cast<float>(v)) * Decay(t, 0.02);
                         }),
                  0.02);
}
Samples Jump(uint32_t s) {
    Noise n(s);
    Biquad bp = Biquad::BandPass(800, 1.0);
    double phase = 0;
    return Finish(Render(0.35,
                         [&](double t) {
                             phase += (280 + 600 * t / 0.35) / kRate;  // rising: the body goes up
                             // A half-sine swell. The clamp keeps the sine from going negative
                             // should t run past the end.
                             const double env = std::sin(kPi * std::min(t / 0.35, 1.0));
                             return (std::sin(2 * kPi * phase) * 0.7 + bp.Process(n.Next()) * 0.8) * env;
                         }),
                  0.02);
}
Samples PlaceItem(uint32_t s) {
    Noise n(s);
    Biquad hp = Biquad::HighPass(2000);
    double phase = 0;
    return Finish(Render(0.2,
                         [&](double t) {
                             // A falling pitch, from 620 to 320 Hz, the opposite of the jump.
                             phase += (620 - 300 * t / 0.2) / kRate;
                             return std::sin(2 * kPi * phase) * Decay(t, 0.05) +
                                    0.3 * hp.Process(n.Next()) * Decay(t, 0.004);
                         }),
                  0.02);
}
Samples MoveItem(uint32_t s) {
    Samples a = Sweep(s, 0.3, 500, 2500, 3);
    // Shapes the sweep into a swell that starts and ends at zero. Multiplying by kPi first keeps
    // the division in floating point.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] *= static_cast<float>(std::sin(kPi * i / a.size()));
    return Finish(a, 0.02);
}
Samples PlaceBuilding(uint32_t s) {
    Noise n(s);
    Biquad bp = Biquad::BandPass(700, 1.5);
    return Finish(Render(0.25,
                         [&](double t) {
                             return (Sin(220, t) + 0.5 * Sin(441, t)) * Decay(t, 0.04) +
                                    0.8 * bp.Process(n.Next()) * Decay(t, 0.01);
                         }),
                  0.02);
}

Samples VehicleEngine(uint32_t s) {
    // Idle of a four-stroke: 40 Hz firing pulses over a low saw, low-passed. 2 s, looped.
    Noise n(s);
    Osc saw(Osc::Shape::Saw);
    Biquad low = Biquad::LowPass(400, 1.0);
    return FinishLoop(
        Render(2.2,
               [&](double t) {
                   // The sine is moved into 0 to 1 and raised to the sixth power, which leaves
                   // narrow pulses: half height shrinks to about 0.016. At 40 Hz the 2 s loop
                   // holds 80 whole cycles, so the beat carries on evenly across the seam. Keep
                   // that when changing pitch or length.
                   const double fire = std::pow(0.5 + 0.5 * Sin(40, t), 6);
                   return low.Process(static_cast<float>(saw.Next(40) * 0.6 + fire * (0.8 + 0.3 * n.Next())));
               }),
        0.2);
}
Samples HelicopterEngine(uint32_t s) {
    // Rotor blades chop noise 11 times a second; a turbine whine rides on top. 2 s, looped.
    Noise n(s);
    Biquad low = Biquad::LowPass(600, 0.8);
    return FinishLoop(Render(2.2,
                             [&](double t) {
                                 // The fourth power sharpens the chop, and the constant 0.3 below
                                 // keeps some noise between the blades. Both 11 Hz and 1870 Hz fit
                                 // the 2 s loop in whole cycles.
                                 const double chop = std::pow(0.5 + 0.5 * Sin(11, t), 4);
                                 return low.Process(n.Next()) * (0.3 + 2.2 * chop) + 0.06 * Sin(1870, t);
                             }),
                      0.2);
}
Samples JetfighterEngine(uint32_t s) {
    Noise n(s);
    Biquad low = Biquad::LowPass(900, 0.7), hiss = Biquad::HighPass(3000);
    return FinishLoop(Render(3.25,
                             [&](double t) {
                                 // Shared by the low roar and the hiss. The loop is 3 s long after
                                 // the overlap, so the slow 1 Hz swell returns to its starting
                                 // point at the seam.
                                 const double v = n.Next();
                                 return low.Process(static_cast<float>(v)) * (1.0 + 0.15 * Sin(1.0, t)) +
                                        0.15 * hiss.Process(static_cast<float>(v)) + 0.05 * Sin(2200, t);
                             }),
                      0.25);
}
Samples VehicleDrift(uint32_t s) {
    // Tyre squeal: a narrow noisy band around 1.4 kHz that wobbles. 1.5 s, looped.
    Noise n(s);
    Biquad bp = Biquad::BandPass(1400, 12);
    return FinishLoop(Render(1.7,
                             [&](double t) {
                                 // Moves the band between 1280 and 1520 Hz twice a second, setting
                                 // the filter before each sample is processed.
                                 bp.SetBandPass(1400 + 120 * std::sin(2 * kPi * 2 * t), 12);
                                 return bp.Process(n.Next()) * (0.8 + 0.2 * Sin(5, t));
                             }),
                      0.2);
}
Samples VehicleRoar(uint32_t s) {
    Noise n(s);
    Osc saw(Osc::Shape::Saw);
    Biquad low = Biquad::LowPass(800, 1.2);
    return Finish(Render(1.6,
                         [&](double t) {
                             // Used as the oscillator's frequency in Hz. It climbs from 55 to 165
                             // at 0.6 s, where both branches agree, then sinks to 105 by the end.
                             const double rpm =
                                 t < 0.6 ? 55 + 110 * t / 0.6 : 165 - 60 * (t - 0.6);  // rev up, settle
                             const double v = saw.Next(rpm) + 0.3 * n.Next();
                             // The tanh squashes the driven signal into -1 to 1 and roughens it.
                             // The gain is applied afterwards so that it does not alter the
                             // distortion: a 50 ms rise, then a straight fade from 1.3 s to
                             // nothing at 1.6 s.
                             return std::tanh(2.5 * low.Process(static_cast<float>(v))) *
                                    std::min(1.0, t / 0.05) * (t > 1.3 ? (1.6 - t) / 0.3 : 1.0);
                         }),
                  0.05);
}

Samples WeaponHammer(uint32_t s) {
    // A heavy thud with an inharmonic metal clang over it.
    Noise n(s);
    Biquad bp = Biquad::BandPass(1500, 1);
    return Finish(Render(0.5,
                         [&](double t) {
                             const double thud = Sin(80, t) * Decay(t, 0.06);
                             const double clang =
                                 (Sin(523, t) + 0.7 * Sin(1311, t) + 0.5 * Sin(2097, t)) * Decay(t, 0.12);
                             // The layers die at different speeds: the noise marks the impact, the
                             // thud follows, and the clang rings longest.
                             return thud + 0.5 * clang + bp.Process(n.Next()) * Decay(t, 0.01);
                         }),
                  0.03);
}
Samples WeaponAk(uint32_t s) {
    Noise n(s);
    Biquad body = Biquad::LowPass(2500, 0.7);
    return Finish(Render(0.25,
                         [&](double t) {
                             // Noise for the crack and a 120 Hz tone for the body, both gone
                             // within a fraction of the 0.25 s.
                             return body.Process(n.Next()) * Decay(t, 0.025) +
                                    0.6 * Sin(120, t) * Decay(t, 0.03);
                         }),
                  0.02);
}
Samples WeaponStinger(uint32_t s) {
    Samples a = Sweep(s, 1.3, 300, 2500, 1.5);
    for (size_t i = 0; i < a.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The whoosh rises for 50 ms and then dies slowly, while a 60 Hz thump marks the launch.
        // The two envelopes are separate, so the thump is at its strongest while the whoosh is
        // still building.
        a[i] = static_cast<float>(a[i] * 3 * (t < 0.05 ? t / 0.05 : Decay(t - 0.05, 0.5)) +
                                  0.9 * Sin(60, t) * Decay(t, 0.12));
    }
    return Finish(a, 0.05);
}
Samples WeaponLaser(uint32_t) {
    double phase = 0;
    Osc sq(Osc::Shape::Square);
    Biquad soft = Biquad::LowPass(5000);
    return Finish(
        Render(0.45,
               [&](double t) {
                   // Falls from 2500 to 300 Hz by equal ratios, passing about 866 Hz halfway, with
                   // a 3 percent flutter 40 times a second.
                   const double hz =
                       2500 * std::pow(300.0 / 2500.0, t / 0.45) * (1 + 0.03 * std::sin(2 * kPi * 40 * t));
                   phase += hz / kRate;
                   // The square wave runs at half the frequency, an octave below the sine, and is
                   // softened by the filter.
                   return (std::sin(2 * kPi * phase) * 0.7 + 0.3 * soft.Process(sq.Next(hz * 0.5))) *
                          Decay(t, 0.2);
               }),
        0.02);
}
Samples WeaponFiretipSpear(uint32_t s) {
    Samples a = Sweep(s, 0.7, 250, 900, 0.8);
    // Another seed than the sweep's, so the crackle is independent of the whoosh.
    Noise crackle(s + 7);
    for (size_t i = 0; i < a.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Roughly one sample in a hundred gets a single random spike, and the rest add nothing.
        // The spikes bypass the swell, so the crackle is equally strong from start to end.
        a[i] = static_cast<float>(a[i] * 2 * std::sin(kPi * t / 0.7) +
                                  (crackle.Unit() < 0.01f ? 0.6 * crackle.Next() : 0.0));
    }
    return Finish(a, 0.03);
}
Samples WeaponAirClaw(uint32_t s) {
    Samples a;
    for (int k = 0; k < 3; ++k) {
        // Each slash starts its sweep 600 Hz higher than the one before: 2500, 3100 and 3700 Hz.
        // They begin 0.12 s apart and last 0.16 s, so neighbours overlap by 0.04 s.
        Samples slash = Sweep(s + k, 0.16, 2500 + 600 * k, 5500, 2);
        for (size_t i = 0; i < slash.size(); ++i)
            slash[i] *= static_cast<float>(3 * std::sin(kPi * i / slash.size()));
        MixInto(a, slash, Frames(0.12 * k));
    }
    // The last slash ends at 0.40 s; silence fills the rest up to a fixed 0.55 s.
    a.resize(Frames(0.55), 0.0f);
    return Finish(a, 0.02);
}
Samples WeaponBoxingGloves(uint32_t s) {
    Noise n(s);
    Biquad slap = Biquad::BandPass(1100, 1.2);
    return Finish(Render(0.3,
                         [&](double t) {
                             // The punch starts at 150 Hz and settles at 100 Hz, with the slap
                             // over it fading sooner.
                             return Sin(100 * (1 + 0.5 * Decay(t, 0.02)), t) * Decay(t, 0.05) +
                                    1.2 * slap.Process(n.Next()) * Decay(t, 0.015);
                         }),
                  0.02);
}
Samples WeaponHand(uint32_t s) {
    // Finger cannon: a short rising charge, then an energy pop.
    Noise n(s);
    Biquad bp = Biquad::BandPass(1200, 1);
    double phase = 0;
    return Finish(Render(0.7,
                         [&](double t) {
                             // The charge climbs from 400 to 1600 Hz while it swells to half
                             // level. The noise and its filter are not advanced until the pop.
                             if (t < 0.25) {
                                 phase += (400 + 1200 * t / 0.25) / kRate;
                                 return std::sin(2 * kPi * phase) * 0.5 * t / 0.25;
                             }
                             // Restarts the clock for the pop, so its decays begin at full
                             // strength at 0.25 s.
                             const double u = t - 0.25;
                             return bp.Process(n.Next()) * 2.5 * Decay(u, 0.08) +
                                    std::sin(2 * kPi * 180 * u) * Decay(u, 0.1);
                         }),
                  0.03);
}
Samples WeaponThrow(uint32_t s) {
    Samples a = Sweep(s, 0.45, 500, 1400, 2);
    // Squaring the half sine makes the swell narrower and its edges softer: a quarter of the way
    // in it is at 0.5 instead of 0.71.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] *= static_cast<float>(std::pow(std::sin(kPi * i / a.size()), 2));
    return Finish(a, 0.02);
}
Samples WeaponSword(uint32_t s) {
    Samples a = Sweep(s, 0.6, 1500, 7000, 1.5);
    for (size_t i = 0; i < a.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The ring joins 80 ms after the swish. The comparison counts as 0 or 1 and mutes it until
        // then, when the decay, counted from 0.08, would be above 1.
        const double ring =
            (Sin(1830, t) + 0.6 * Sin(2710, t) + 0.4 * Sin(4130, t)) * Decay(t - 0.08, 0.15) * (t > 0.08);
        a[i] = static_cast<float>(a[i] * 2 * Decay(t, 0.08) + 0.35 * ring);
    }
    return Finish(a, 0.03);
}

}  // namespace

// Maps each effect name to its recipe. The table is built on the first call and lives until the
// program ends, so callers may keep the reference. The transparent comparator allows lookups by
// string view or literal without building a string. A new effect needs its function above and an
// entry here.
const std::map<std::string, Recipe, std::less<>>& EffectRecipes() {
    static const std::map<std::string, Recipe, std::less<>> recipes = {
        {"Click1", Click1},
        {"Click2", Click2},
        {"Click3", Click3},
        {"Click4", Click4},
        {"Click5", Click5},
        {"SwitchWeapon", SwitchWeapon},
        {"ClickStore", ClickStore},
        {"ClickTaskBar", ClickTaskBar},
        {"ClickBuy", ClickBuy},
        {"GuideBox", GuideBox},
        {"DiamondAnimation", DiamondAnimation},
        {"GuideUnlock", GuideUnlock},
        {"MonsterInvasion", MonsterInvasion},
        {"Revive", Revive},
        {"Transmit", Transmit},
        {"TransitionSound", TransitionSound},
        {"Explode", Explode},
        {"BuildingBreak", BuildingBreak},
        {"ItemAttack", ItemAttack},
        {"InsufficientBullets", InsufficientBullets},
        {"Step", Step},
        {"Jump", Jump},
        {"PlaceItem", PlaceItem},
        {"MoveItem", MoveItem},
        {"PlaceBuilding", PlaceBuilding},
        {"VehicleEngine", VehicleEngine},
        {"HelicopterEngine", HelicopterEngine},
        {"JetfighterEngine", JetfighterEngine},
        {"VehicleDrift", VehicleDrift},
        {"VehicleRoar", VehicleRoar},
        {"WeaponHammer", WeaponHammer},
        {"WeaponAk", WeaponAk},
        {"WeaponStinger", WeaponStinger},
        {"WeaponLaser", WeaponLaser},
        {"WeaponFiretipSpear", WeaponFiretipSpear},
        {"WeaponAirClaw", WeaponAirClaw},
        {"WeaponBoxingGloves", WeaponBoxingGloves},
        {"WeaponHand", WeaponHand},
        {"WeaponThrow", WeaponThrow},
        {"WeaponSword", WeaponSword},
    };
    return recipes;
}

}  // namespace soundgen
