#pragma once
// The sun (a directional Light component) and the scene-wide render settings (ambient, fog, sky).
//
//   auto* sun = go->AddComponent<Light>();        // shines along the object's forward (+z)
//   go->transform()->SetEulerAngles({50, -30, 0});
//   RenderSettings::fog = true;  RenderSettings::fogEndDistance = 300;

#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightShadows : uint8_t { None, Hard, Soft };

/// A directional light. The first enabled one is the scene's sun.
class Light : public Component {
public:
    ~Light() override;
    Color color = Color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;

    /// The sun: the first enabled light on an active object, or null.
    static Light* Sun();
    void OnEnable() override;
    void OnDisable() override;
};

/// Scene-wide lighting outside the sun. Plain values read by the RenderSystem every frame.
struct RenderSettings {
    static Color ambientSkyColor;
    static Color ambientGroundColor;
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    static Sky sky;
    /// Back to the defaults (a scene change may call this).
    static void Reset();
    /// The environment for one frame: these settings plus `sun` (null: no direct light).
    static Environment Build(const Light* sun);
};

}  // namespace engine
