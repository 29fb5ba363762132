#pragma once
// Particle systems and line renderers as scene components.
//
//   auto* ps = go->AddComponent<ParticleSystem>();
//   ps->def.bursts = {{0, 30}};  ps->def.looping = false;
//   ps->SetStartColor(voxelColour);  ps->Play();
//
//   auto* line = go->AddComponent<LineRenderer>();
//   line->SetPositions({muzzle, hitPoint});  line->startWidth = line->endWidth = 0.05f;
//
// Particles are simulated in Update on game time; the RenderSystem draws what is alive.

#include <vector>

#include "engine/render/Particles.h"
#include "engine/scene/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    /// The emitter settings; change before Play (or any time: new particles follow them).
    ParticleEmitterDef def;

    void Play();
    void Stop(bool clear = false);
    void Clear() { sim.Clear(); }
    void Emit(int count);
    /// The colour particles start with from now on (the "start colour" a script sets).
    void SetStartColor(const Color& color);
    Color startColor() const { return def.startColor; }
    bool isPlaying() const { return sim.IsPlaying(); }
    /// Playing or particles still alive.
    bool IsAlive() const { return sim.IsAlive(); }
    int particleCount() const { return int(sim.ParticleCount()); }
    const ParticleSim& Simulation() const { return sim; }

    static const std::vector<ParticleSystem*>& Enabled();
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    void SyncDef();
    ParticleSim sim;
    bool started = false;
};

class LineRenderer : public Component {
public:
    ~LineRenderer() override;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool loop = false;
    /// True: positions are world points; false: local to this object.
    bool useWorldSpace = true;

    int positionCount() const { return int(points.size()); }
    /// Grows or shrinks the list (new points at the origin).
    void SetPositionCount(int count);
    /// Out-of-range indices are ignored.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { points = positions; }
    /// The strip in world space, for drawing.
    LineStrip Strip() const;

    static const std::vector<LineRenderer*>& Enabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> points;
};

}  // namespace engine
