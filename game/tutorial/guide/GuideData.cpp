/*
 * Turns the tutorial's JSON text into groups of steps. LoadCityGuideGroups fetches the asset and
 * passes its text to ParseGuideGroups, which checks the outer shape and then walks groups and
 * steps in file order. Handlers are collected here as names; the function lists and the fakeTarget
 * reference of a step are left empty.
 */
#include "game/tutorial/guide/GuideData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

// A missing key or a value that is not a list gives an empty result. Entries that are not strings
// are dropped without a log line: ["a", 3, "b"] gives a and b.
std::vector<std::string> Names(const nlohmann::json& j, const char* key) {
    std::vector<std::string> out;
    if (auto it = j.find(key); it != j.end() && it->is_array())
        for (const auto& n : *it)
            if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

}  // namespace

std::vector<GuideGroup> ParseGuideGroups(std::string_view text, std::string_view source) {
    // The false turns parse exceptions off; broken text gives a discarded value, which the next
    // check catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::vector<GuideGroup> groups;
    // contains has to come before doc["groups"], because reading a missing key of a const object
    // is undefined.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array()) {
        engine::Debug::LogError("Guide: " + std::string(source) +
                                " is not a guide file (no \"groups\" list)");
        return groups;
    }
    for (const auto& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            engine::Debug::LogError("Guide: " + std::string(source) + ": a group without a name is left out");
            continue;
        }
        GuideGroup group;
        group.groupName = g["name"].get<std::string>();
        // A group without a steps list is still kept, with no steps.
        if (auto steps = g.find("steps"); steps != g.end() && steps->is_array())
            for (const auto& s : *steps) {
                // Leaving a step out moves the later ones up: if the second of three is dropped,
                // the third takes index 1 and with it the default handlers of step 2.
                if (!s.is_object()) {
                    engine::Debug::LogError("Guide: " + group.groupName +
                                            ": a step that is not an object is left out");
                    continue;
                }
                GuideStepData step;
                step.stepName = s.value("name", std::string());
                step.fakeTargetName = s.value("target", std::string());
                step.fakeSprite = s.value("sprite", std::string());
                step.textContent = s.value("text", std::string());
                // Taken when it is exactly two numbers, such as [-300, 120]; otherwise the
                // position stays at 0, 0.
                if (auto p = s.find("position"); p != s.end() && p->is_array() && p->size() == 2 &&
                                                 (*p)[0].is_number() && (*p)[1].is_number())
                    step.textPosition = {(*p)[0].get<float>(), (*p)[1].get<float>()};
                step.useFadeAnimation = s.value("fade", true);
                step.clickToNextStep = s.value("click", false);
                step.delayBeforeStep = s.value("delay", 0.0f);
                // A delay of -2 becomes 0. The negated test also turns NaN into 0, which a plain
                // "less than 0" would let through.
                if (!(step.delayBeforeStep >= 0)) step.delayBeforeStep = 0;
                step.startHandlers = Names(s, "start");
                step.endHandlers = Names(s, "end");
                group.steps.push_back(std::move(step));
            }
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<GuideGroup> LoadCityGuideGroups() {
    const std::optional<std::string> text = engine::Resources::LoadText("Guide/CityGuide");
    if (!text) {
        engine::Debug::LogError(
            "Guide: the City guide \"Guide/CityGuide\" is missing; the tutorial is skipped");
        return {};
    }
    return ParseGuideGroups(*text, "Guide/CityGuide");
}

}  // namespace game
