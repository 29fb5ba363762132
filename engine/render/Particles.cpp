/*
 * Simulates particles in world space and turns the living ones into billboards. Simulate first
 * ages, moves and removes existing particles, then walks the emission cycle in steps that never
 * cross its end, with EmitForStep turning each step into bursts and rate-based spawns. All
 * spawning ends in SpawnOne, which enforces the particle cap and draws from the object's own
 * random state. Play must be called before Simulate emits anything, while Emit works at any time.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

ParticleSim::ParticleSim(const ParticleEmitterDef& def_) : def(def_) {
    // A seed of 0 means "draw one"; setting the low bit keeps the drawn seed from being 0 itself.
    const uint32_t seed = def.seed != 0 ? def.seed : (Random::NextU32() | 1u);
    rng = 0x9E3779B97F4A7C15ull ^ seed;
}

float ParticleSim::Uniform() {
    // SplitMix64: small, fast and good enough for effects.
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and rounding can't
    // produce 1.
    return float(z >> 40) / float(1ull << 24);
}

void ParticleSim::Play() {
    playing = true;
    cycleTime = 0;
    emitDebt = 0;
    burstsAtStartPending = true;  // bursts at time 0 fire on the first step
}

void ParticleSim::Stop(bool clear) {
    playing = false;
    if (clear) Clear();
}

void ParticleSim::Clear() {
    particles.clear();
}

// At the cap the spawn is dropped before any random number is drawn. The order of the Uniform
// calls below decides what a given seed produces, so reordering them changes seeded effects.
void ParticleSim::SpawnOne(const Vector3& position, const Quaternion& rotation) {
    if (int(particles.size()) >= std::max(def.maxParticles, 0)) return;
    Particle p;
    Vector3 dir{0, 0, 1}, offset{0, 0, 0};
    // A uniform direction on the sphere from two uniform numbers.
    const float u = Uniform() * 2.0f - 1.0f, phi = Uniform() * 2.0f * kPi;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - u * u));
    const Vector3 sphereDir{ring * std::cos(phi), u, ring * std::sin(phi)};
    switch (def.shape) {
        case ParticleShape::Point:
            dir = sphereDir;
            break;
        case ParticleShape::Sphere:
            dir = sphereDir;
            // The cube root spreads points evenly through the volume: a draw of 0.125 lands at
            // half the radius, which encloses an eighth of the sphere.
            offset = sphereDir * def.shapeRadius * std::cbrt(Uniform());
            break;
        case ParticleShape::Cone: {
            // The square root does the same for a disc's area.
            const float a = Uniform() * 2.0f * kPi, r = def.shapeRadius * std::sqrt(Uniform());
            offset = {r * std::cos(a), r * std::sin(a), 0};
            const float maxCos = std::cos(glm::radians(std::clamp(def.shapeAngle, 0.0f, 180.0f)));
            // Drawing the cosine evenly covers the cone's cap without crowding its centre; at 25
            // degrees it runs from 1 down to about 0.906.
            const float cosT = 1.0f - Uniform() * (1.0f - maxCos),
                        sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            const float b = Uniform() * 2.0f * kPi;
            dir = {sinT * std::cos(b), sinT * std::sin(b), cosT};
            break;
        }
    }
    p.position = position + rotation * offset;
    p.velocity = rotation * dir * Pick(def.startSpeed);
    // The floor keeps AppendBillboards from dividing by zero.
    p.lifetime = std::max(Pick(def.startLifetime), 1e-3f);
    p.startSize = Pick(def.startSize);
    p.startColor = def.startColor;
    particles.push_back(p);
}

void ParticleSim::Emit(int count, const Vector3& position, const Quaternion& rotation) {
    for (int i = 0; i < count; ++i)
        SpawnOne(position, rotation);
}

void ParticleSim::EmitForStep(float from, float to, const Vector3& position, const Quaternion& rotation) {
    for (const ParticleBurst& b : def.bursts) {
        const bool atStart = burstsAtStartPending && b.time <= 0.0f;
        // The interval excludes its start and includes its end, so a burst on the boundary of two
        // steps fires once. Time 0 would never match, hence the separate flag.
        if (atStart || (b.time > from && b.time <= to)) Emit(b.count, position, rotation);
    }
    burstsAtStartPending = false;
    // Fractions carry over: rate 10 with steps of 0.0625 s owes 0.625, then 1.25, which spawns one
    // and keeps 0.25.
    emitDebt += std::max(def.emissionRate, 0.0f) * (to - from);
    // A huge rate cannot spawn more than the pool holds; drop the excess instead of looping over it.
    const int n = int(std::min(emitDebt, float(std::max(def.maxParticles, 0))));
    emitDebt = std::max(0.0f, emitDebt - float(n));
    if (emitDebt >= 1.0f) emitDebt = 0;
    Emit(n, position, rotation);
}

void ParticleSim::Simulate(float dt, const Vector3& position, const Quaternion& rotation) {
    // Written this way round, the test also rejects NaN.
    if (!(dt > 0)) return;
    // Age and move what is alive first, so particles born this step start at the emitter.
    const Vector3 gravity{0, -kGravity * def.gravityModifier, 0};
    // Without the clamp, drag 2 over a 1 s step would give -1 and reverse the velocity.
    const float keep = std::max(0.0f, 1.0f - def.drag * dt);
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // Checked only after the update above, so particles already alive finish their lives after
    // Stop.
    if (!playing) return;
    const float duration = std::max(def.duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0 && playing) {
        // With duration 5, cycleTime 4.9 and dt 0.3, this takes 0.1 to the cycle's end, then 0.2
        // in the next cycle if looping.
        const float step = std::min(remaining, duration - cycleTime);
        EmitForStep(cycleTime, cycleTime + step, position, rotation);
        cycleTime += step;
        remaining -= step;
        if (cycleTime >= duration) {
            if (def.looping) {
                cycleTime = 0;
                burstsAtStartPending = true;
            } else {
                playing = false;
            }
        }
    }
}

void ParticleSim::AppendBillboards(std::vector<Billboard>& out, uint8_t layer) const {
    out.reserve(out.size() + particles.size());
    for (const Particle& p : particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = p.startSize * (1.0f + (def.endSize - 1.0f) * t);
        // The tint starts at white, so a new particle shows exactly its startColor.
        out.push_back({p.position, size, Mul(p.startColor, Mix(Color::White(), def.endColor, t)), layer});
    }
}

}  // namespace engine
