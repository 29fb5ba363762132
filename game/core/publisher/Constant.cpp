/*
 * Passes the game's requests to the publisher's host when one is set and test mode is off, and
 * answers them locally otherwise. Waking fixes the single instance, reads the settings over the
 * defaults and makes sure a RewardNode exists. A video request parks its callback in the reward
 * list; RunRewardEvent empties that list, either at once or when RewardNode relays the host's
 * success report.
 */
#include "game/core/publisher/Constant.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/core/publisher/RewardNode.h"

namespace game {

namespace {

engine::Ref<Constant> gInstance;

constexpr const char* kSettingsPath = "Publisher/Constant";

}  // namespace

Constant& Constant::Instance() {
    if (Constant* c = gInstance.Get()) return *c;
    // Awake (run by AddComponent) makes the new one the instance.
    auto* made = engine::GameObject::Create("Constant")->AddComponent<Constant>();
    // Falls back on the new component in case its Awake did not set the instance.
    return *(gInstance.Get() ? gInstance.Get() : made);
}

Constant* Constant::Existing() {
    return gInstance.Get();
}

void Constant::Awake() {
    if (gInstance.Get() != nullptr) return;  // the first one stays the instance
    gInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    LoadSettings();
    // The node must stand before a video is requested, since the host's success report arrives
    // through it.
    if (RewardNode::Existing() == nullptr)
        engine::GameObject::Create("RewardNode")->AddComponent<RewardNode>();
}

void Constant::LoadSettings() {
    if (!engine::Resources::Exists(kSettingsPath)) {
        engine::Debug::LogWarning(std::string("Constant: no settings file \"") + kSettingsPath +
                                  "\"; test mode, channel \"" + sChannel + "\"");
        return;
    }
    const std::optional<std::string> text = engine::Resources::LoadText(kSettingsPath);
    // With exceptions off, bad JSON gives a discarded value, and so does the empty text used when
    // loading fails; both end in the warning below.
    const nlohmann::json root = nlohmann::json::parse(text.value_or(""), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Debug::LogWarning(std::string("Constant: settings file \"") + kSettingsPath +
                                  "\" is not a JSON object; test mode, channel \"" + sChannel + "\"");
        return;
    }
    // Each key stands alone: an absent one silently keeps its default, and a wrong type only
    // warns. With "isTest": 1, a number, isTest stays true while "channel" is still applied.
    const auto field = [&](const char* key, auto check, auto apply) {
        const auto it = root.find(key);
        if (it == root.end()) return;
        if (check(*it))
            apply(*it);
        else
            engine::Debug::LogWarning(std::string("Constant: setting \"") + key +
                                      "\" has the wrong type; ignored");
    };
    field(
        "isTest", [](const nlohmann::json& v) { return v.is_boolean(); },
        [&](const nlohmann::json& v) { isTest = v.get<bool>(); });
    field(
        "channel", [](const nlohmann::json& v) { return v.is_string(); },
        [&](const nlohmann::json& v) { sChannel = v.get<std::string>(); });
    field(
        "ruanZhu", [](const nlohmann::json& v) { return v.is_string(); },
        [&](const nlohmann::json& v) { ruanZhu = v.get<std::string>(); });
}

void Constant::openVideo(std::function<void()> callback) {
    engine::Debug::Log("openVideo");
    rewardEvent.clear();
    // Stored before the host is called, so a success reported during that call already finds its
    // reward.
    rewardEvent.push_back(std::move(callback));
    if (!isTest && host != nullptr) {
        host->Call("openVideo");
        return;  // the reward runs when the host reports success
    }
    RunRewardEvent();
}

void Constant::RunRewardEvent() {
    std::vector<std::function<void()>> run;
    // The loop walks a local list, so a callback that calls openVideo can refill rewardEvent
    // without disturbing it.
    run.swap(rewardEvent);
    for (auto& fn : run)
        if (fn) fn();
}

void Constant::changeState(int code) {
    engine::Debug::Log("changeState" + std::to_string(code));
    if (!isTest && host != nullptr) host->Call("changeState", code);
}

std::string Constant::getChannel() {
    // Logs the value from before this call; the host's answer replaces it only below.
    engine::Debug::Log("getChannel：" + sChannel);
    if (isTest) return "none";
    if (host != nullptr) sChannel = host->CallString("getChannel");
    return sChannel;
}

std::string Constant::getRuanZhu() {
    engine::Debug::Log("getRuanZhu");
    if (isTest) return "";
    if (host != nullptr) return host->CallString("getRuanZhu");
    return ruanZhu;
}

}  // namespace game
