/*
 * Collects the scene's light settings into one Environment value per request. Enabled lights sit
 * in a list from which Sun picks one, and Build joins that light with the static RenderSettings
 * values.
 */
#include "engine/render/components/Lighting.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
const Environment kDefaults{};
}  // namespace

Light::~Light() {
    std::erase(Registry(), this);
}
void Light::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void Light::OnDisable() {
    std::erase(Registry(), this);
}

Light* Light::Sun() {
    // The list is in the order of enabling, so a light switched off and on again goes behind the
    // others and may hand the role of sun to the next one.
    for (Light* l : Registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

// These initialisers read kDefaults, which must stay defined above them: within one source file,
// globals are initialised from top to bottom.
Color RenderSettings::ambientSkyColor = kDefaults.ambientSky;
Color RenderSettings::ambientGroundColor = kDefaults.ambientGround;
bool RenderSettings::fog = kDefaults.fog.enabled;
Color RenderSettings::fogColor = kDefaults.fog.color;
float RenderSettings::fogStartDistance = kDefaults.fog.startDistance;
float RenderSettings::fogEndDistance = kDefaults.fog.endDistance;
Sky RenderSettings::sky = kDefaults.sky;

void RenderSettings::Reset() {
    ambientSkyColor = kDefaults.ambientSky;
    ambientGroundColor = kDefaults.ambientGround;
    fog = kDefaults.fog.enabled;
    fogColor = kDefaults.fog.color;
    fogStartDistance = kDefaults.fog.startDistance;
    fogEndDistance = kDefaults.fog.endDistance;
    sky = kDefaults.sky;
}

Environment RenderSettings::Build(const Light* sun) {
    Environment env;
    env.ambientSky = ambientSkyColor;
    env.ambientGround = ambientGroundColor;
    env.fog = {fog, fogColor, fogStartDistance, fogEndDistance};
    env.sky = sky;
    env.sun.enabled = sun != nullptr;
    if (sun) {
        // The direction is the one the light travels in, not the one towards the sun.
        env.sun.direction = sun->transform()->forward();
        env.sun.color = sun->color;
        env.sun.intensity = sun->intensity;
        env.sun.shadows = sun->shadows != LightShadows::None;
        env.sun.shadowStrength = sun->shadowStrength;
    }
    return env;
}

}  // namespace engine
