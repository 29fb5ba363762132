#pragma once
// A particle system simulated on the CPU and drawn as camera-facing quads.
//
//   ParticleEmitterDef def;  def.emissionRate = 0;  def.bursts = {{0.0f, 40}};  def.gravityModifier = 1;
//   ParticleSim sim(def);
//   sim.SetStartColor(Color{0.8f, 0.5f, 0.2f});      // e.g. the colour of the voxels just broken
//   sim.Play();
//   each frame: sim.Simulate(dt, position, rotation);  sim.AppendBillboards(list.billboards);
//   if (!sim.IsAlive()) ...                             // finished and every particle gone
//
// Particles live in world space: moving the emitter does not drag particles already emitted.
// Deterministic: the same def (with a seed) and the same steps give the same particles.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

/// A value picked uniformly from [min, max] for each particle.
struct MinMax {
    float min = 1, max = 1;
};

/// `count` particles emitted when the cycle time reaches `time` (seconds from the start of a cycle).
struct ParticleBurst {
    float time = 0;
    int count = 10;
};

enum class ParticleShape : uint8_t {
    Point,   ///< all from the emitter's position, in random directions
    Sphere,  ///< from inside a sphere of shapeRadius, outwards
    Cone,    ///< from a disc of shapeRadius, within shapeAngle of the emitter's +z
};

struct ParticleEmitterDef {
    float duration = 5;  ///< seconds per cycle
    bool looping = true;
    bool playOnAwake = true;  ///< read by the scene component
    MinMax startLifetime{1.5f, 2.0f};
    MinMax startSpeed{4, 5};
    MinMax startSize{0.2f, 0.3f};
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};  ///< multiplies startColor at the end of a particle's life
    float endSize = 1.0f;                ///< size multiplier at the end of life
    float gravityModifier = 0;           ///< 1 = full gravity (9.81 m/s² down)
    float drag = 0;                      ///< fraction of speed lost per second
    float emissionRate = 10;             ///< particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.2f;
    float shapeAngle = 25;  ///< cone half angle, degrees
    uint32_t seed = 0;      ///< 0: drawn from the engine's random source at construction
};

struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor = Color::White();
};

class ParticleSim {
public:
    explicit ParticleSim(const ParticleEmitterDef& def = {});

    /// Starts (or restarts) a cycle from time 0; particles already alive stay.
    void Play();
    /// Stops emitting; with `clear` also removes every particle.
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return playing; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing || !particles.empty(); }

    /// Emits `count` particles now, whether or not playing.
    void Emit(int count, const Vector3& position, const Quaternion& rotation = kIdentity);
    /// Advances by `dt` seconds; emits from the emitter at `position`/`rotation` while playing.
    void Simulate(float dt, const Vector3& position, const Quaternion& rotation = kIdentity);

    /// The colour new particles start with (the def's startColor until changed).
    void SetStartColor(const Color& color) { def.startColor = color; }
    const ParticleEmitterDef& Def() const { return def; }
    ParticleEmitterDef& MutableDef() { return def; }
    std::span<const Particle> Particles() const { return particles; }
    size_t ParticleCount() const { return particles.size(); }
    /// Seconds into the current cycle.
    float Time() const { return cycleTime; }

    /// One quad per particle with its colour and size at its age.
    void AppendBillboards(std::vector<Billboard>& out, uint8_t layer = 0) const;

private:
    float Uniform();  ///< [0, 1)
    float Pick(const MinMax& r) { return r.min + (r.max - r.min) * Uniform(); }
    void SpawnOne(const Vector3& position, const Quaternion& rotation);
    void EmitForStep(float from, float to, const Vector3& position, const Quaternion& rotation);

    ParticleEmitterDef def;
    std::vector<Particle> particles;
    uint64_t rng = 0;
    float cycleTime = 0;
    float emitDebt = 0;  ///< fractional particles owed by the emission rate
    bool playing = false;
    bool burstsAtStartPending = false;
};

}  // namespace engine
