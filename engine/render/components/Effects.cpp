/*
 * Ties particle simulations and line strips to scene objects and lists the enabled ones for
 * drawing. A ParticleSystem has two sets of settings, the public def that scripts edit and the
 * copy inside sim; Play, Emit and Update push the first into the second before they run the
 * simulation. A LineRenderer stores its points and builds a strip from them on request.
 */
#include "engine/render/components/Effects.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
template <class T>
std::vector<T*>& Registry() {
    static std::vector<T*> items;
    return items;
}
template <class T>
void Register(T* item) {
    auto& r = Registry<T>();
    // A second entry for the same item would make a loop over the list handle it twice.
    if (std::find(r.begin(), r.end(), item) == r.end()) r.push_back(item);
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    std::erase(Registry<ParticleSystem>(), this);
}
const std::vector<ParticleSystem*>& ParticleSystem::Enabled() {
    return Registry<ParticleSystem>();
}

void ParticleSystem::Awake() {
    sim = ParticleSim(def);
}

void ParticleSystem::OnEnable() {
    Register(this);
    // The first start waits for Start, so that the code adding the component can set `def` first;
    // an object taken from a pool and re-activated plays again at once.
    if (started && def.playOnAwake) Play();
}

void ParticleSystem::Start() {
    started = true;
    // A script may have called Play between adding the component and this point; that run is left
    // to continue.
    if (def.playOnAwake && !sim.IsPlaying()) Play();
}

void ParticleSystem::OnDisable() {
    std::erase(Registry<ParticleSystem>(), this);
}

void ParticleSystem::SyncDef() {
    // The simulation keeps its own copy; scripts edit `def`, so push it before anything emits.
    const uint32_t seed = sim.Def().seed;
    sim.MutableDef() = def;
    // The simulation keeps the seed it already had, so a def.seed edited after Awake is not taken
    // over here.
    sim.MutableDef().seed = seed;
}

void ParticleSystem::Play() {
    SyncDef();
    sim.Play();
}

void ParticleSystem::Stop(bool clear) {
    sim.Stop(clear);
}

void ParticleSystem::Emit(int count) {
    SyncDef();
    sim.Emit(count, transform()->position(), transform()->rotation());
}

void ParticleSystem::SetStartColor(const Color& color) {
    def.startColor = color;
    // Both copies change: def, so that the next SyncDef does not bring the old colour back, and
    // sim, so that it counts at once.
    sim.SetStartColor(color);
}

void ParticleSystem::Update() {
    if (!sim.IsAlive()) return;
    SyncDef();
    sim.Simulate(Time::deltaTime(), transform()->position(), transform()->rotation());
}

LineRenderer::~LineRenderer() {
    std::erase(Registry<LineRenderer>(), this);
}
const std::vector<LineRenderer*>& LineRenderer::Enabled() {
    return Registry<LineRenderer>();
}
void LineRenderer::OnEnable() {
    Register(this);
}
void LineRenderer::OnDisable() {
    std::erase(Registry<LineRenderer>(), this);
}

void LineRenderer::SetPositionCount(int count) {
    // Negative counts become 0 before the cast; -1 as a size_t would ask for an enormous list.
    points.resize(size_t(std::max(count, 0)), Vec3::zero);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) points[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points[size_t(index)] : Vec3::zero;
}

LineStrip LineRenderer::Strip() const {
    LineStrip s;
    s.points = points;
    // The points in s are a copy, so the stored ones stay local and follow the object at the next
    // call.
    if (!useWorldSpace)
        for (Vector3& p : s.points)
            p = transform()->TransformPoint(p);
    s.startColor = startColor;
    s.endColor = endColor;
    s.startWidth = startWidth;
    s.endWidth = endWidth;
    s.loop = loop;
    s.layer = uint8_t(gameObject()->layer());
    return s;
}

}  // namespace engine
