#pragma once
// The City tutorial's data: groups of steps, read from "Guide/CityGuide"
// (content/data/Guide/CityGuide.json):
//
//   {"groups": [{"name": "CityGuidedGroup1", "steps": [
//       {"name": "leave", "target": "LeaveBtn", "sprite": "button_orange", "text": "点击离开直升机",
//        "position": [-300, 120], "fade": true, "click": false, "delay": 0.5}, ...]}, ...]}
//
// A group's name is the stored key of its completion. Every step of group g (0-based), step s runs
// the handlers "Guide<g+1>Step<s+1>Start" and "...End" (GuideHandlers.cpp) when it starts and ends;
// a step may add more handlers by name ("start": [...], "end": [...]). A target names the object the
// fake image copies and the lock box frames, looked up by name under the guide's root.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

struct GuideStepData {
    /// A label (logs only).
    std::string stepName;
    /// The element to copy and frame; none = no copy and no frame.
    engine::Ref<engine::ui::RectTransform> fakeTarget;
    std::string fakeTargetName;
    /// The atlas sprite shown in the copy.
    std::string fakeSprite;
    /// The bubble's text key; empty = no bubble.
    std::string textContent;
    /// The bubble's anchored position; its x sign also picks the bubble's side.
    engine::Vector2 textPosition{0, 0};
    /// The mask fades in to 0.6 and out to 0; false: mask hidden, fades of 0 s.
    bool useFadeAnimation = true;
    /// A tap on the mask ends the step.
    bool clickToNextStep = false;
    /// Real-time seconds before the step shows.
    float delayBeforeStep = 0;
    std::vector<std::function<void()>> onStepStart, onStepEnd;
    /// Extra handler names bound from data (the default pair is bound by index).
    std::vector<std::string> startHandlers, endHandlers;
};

struct GuideGroup {
    /// Also the stored key of the group's completion.
    std::string groupName;
    std::vector<GuideStepData> steps;
    bool completed = false;
};

/// Reads the groups from the text of a guide file (`source` names it in logs). A broken file gives
/// no groups and an error line; a broken step is logged and left out.
std::vector<GuideGroup> ParseGuideGroups(std::string_view text, std::string_view source);
/// The same from the asset "Guide/CityGuide"; no groups (logged) when it is missing.
std::vector<GuideGroup> LoadCityGuideGroups();

}  // namespace game
