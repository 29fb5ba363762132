/*
 * Turns JSON text into finished animation clips. ParseAnimationClips walks the "clips" list and
 * hands each entry to ReadClip, which fills a fresh clip through ReadChannel and ReadKey and the
 * clip's own builder calls. The readers return an error text, or nullopt on success, and the first
 * error drops that one clip while the others still load. Problems are logged with the source's
 * name rather than thrown.
 */
#include "engine/anim/AnimationClipJson.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

bool Finite(const json& v) {
    // The type test comes first because get<double> throws on a value that is not a number.
    return v.is_number() && std::isfinite(v.get<double>());
}

// One [time, x, y, z] key; an error text when it is not one.
std::optional<std::string> ReadKey(const json& k, float& time, Vector3& value) {
    if (!k.is_array() || k.size() != 4) return "a key is not [time, x, y, z]";
    for (const json& n : k)
        if (!Finite(n)) return "a key holds something other than a finite number";
    time = k[0].get<float>();
    if (time < 0) return "a key has a negative time";
    value = {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
    return std::nullopt;
}

// A missing channel is fine and simply adds no keys. On a bad key the earlier ones stay in the
// track, which does no harm because the caller discards the whole clip.
std::optional<std::string> ReadChannel(const json& track, const char* channel, TransformTrack& out) {
    if (!track.contains(channel)) return std::nullopt;
    const json& keys = track[channel];
    if (!keys.is_array()) return std::string("\"") + channel + "\" is not a list of keys";
    for (const json& k : keys) {
        float time = 0;
        Vector3 value{};
        if (auto error = ReadKey(k, time, value)) return std::string(channel) + ": " + *error;
        // The first letter is enough to tell "position", "rotation" and "scale" apart; a new
        // channel would need a letter of its own. Rotation keys hold Euler angles in degrees.
        if (channel[0] == 'p') out.Position(time, value);
        if (channel[0] == 'r') out.RotationEuler(time, value);
        if (channel[0] == 's') out.Scale(time, value);
    }
    return std::nullopt;
}

std::optional<std::string> ReadClip(const json& c, AnimationClip& clip) {
    if (!c.is_object()) return "not an object";
    if (!c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty())
        return "no \"name\"";
    // Stored before the other fields are checked, so that a later error can be logged under the
    // clip's name.
    clip.name = c["name"].get<std::string>();
    if (c.contains("length")) {
        if (!Finite(c["length"]) || c["length"].get<float>() < 0) return "\"length\" is not a number >= 0";
        clip.length = c["length"].get<float>();
    }
    if (c.contains("loop")) {
        if (!c["loop"].is_boolean()) return "\"loop\" is not true or false";
        clip.loop = c["loop"].get<bool>();
    }
    if (c.contains("tracks")) {
        if (!c["tracks"].is_array()) return "\"tracks\" is not a list";
        for (const json& t : c["tracks"]) {
            if (!t.is_object() || (t.contains("path") && !t["path"].is_string()))
                return "a track has no usable \"path\"";
            const std::string path = t.value("path", std::string());
            // Entries that repeat a path add their keys to the same track. The reference is used
            // up before the next Track call can move it.
            TransformTrack& track = clip.Track(path);
            for (const char* channel : {"position", "rotation", "scale"})
                if (auto error = ReadChannel(t, channel, track)) return "track \"" + path + "\": " + *error;
        }
    }
    if (c.contains("events")) {
        if (!c["events"].is_array()) return "\"events\" is not a list";
        for (const json& e : c["events"]) {
            if (!e.is_object() || !e.contains("time") || !Finite(e["time"]) || e["time"].get<float>() < 0)
                return "an event has no time >= 0";
            if (!e.contains("name") || !e["name"].is_string()) return "an event has no \"name\"";
            // Each parameter may be absent, but one of the wrong type rejects the clip. For "int",
            // 2 passes and 2.0 does not; "float" takes both.
            const bool intOk = !e.contains("int") || e["int"].is_number_integer();
            const bool floatOk = !e.contains("float") || Finite(e["float"]);
            const bool stringOk = !e.contains("string") || e["string"].is_string();
            if (!intOk || !floatOk || !stringOk)
                return "event \"" + e["name"].get<std::string>() + "\" has a bad parameter";
            clip.AddEvent(e["time"].get<float>(), e["name"].get<std::string>(), e.value("int", 0),
                          e.value("float", 0.0f), e.value("string", std::string()));
        }
    }
    // Runs after all keys and events are in, so file order does not matter and a missing "length"
    // becomes the time of the last key or event.
    clip.Finish();
    return std::nullopt;
}

}  // namespace

AnimationClipSet ParseAnimationClips(std::string_view text, std::string_view source) {
    // With exceptions off, malformed text yields a discarded value, which the next check catches.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        Debug::LogError("AnimationClip: \"" + std::string(source) +
                        "\" is not a clip set (JSON with a \"clips\" list); no clips loaded");
        return {};
    }
    AnimationClipSet out;
    int index = 0;
    for (const json& c : doc["clips"]) {
        auto clip = std::make_shared<AnimationClip>();
        if (auto error = ReadClip(c, *clip)) {
            // The name is still empty if reading failed before it was stored, so the zero-based
            // position stands in: a nameless third entry is "#2".
            const std::string label =
                clip->name.empty() ? "#" + std::to_string(index) : "\"" + clip->name + "\"";
            Debug::LogError("AnimationClip: \"" + std::string(source) + "\": clip " + label +
                            " left out: " + *error);
        } else if (FindClip(out, clip->name)) {
            // Only clips already accepted count as duplicates, so a rejected clip does not block a
            // later one of the same name.
            Debug::LogError("AnimationClip: \"" + std::string(source) + "\": clip \"" + clip->name +
                            "\" appears twice; the first stays");
        } else {
            out.push_back(std::move(clip));
        }
        ++index;
    }
    return out;
}

AnimationClipSet LoadAnimationClips(std::string_view path) {
    const std::optional<std::string> text = Resources::LoadText(path);
    // Callers get an empty set both here and for unusable text.
    if (!text) return {};  // Resources logged the missing file
    return ParseAnimationClips(*text, path);
}

// Linear search that skips null entries. The returned pointer shares ownership, so the clip
// outlives the set if need be.
std::shared_ptr<const AnimationClip> FindClip(const AnimationClipSet& clips, std::string_view name) {
    for (const auto& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

}  // namespace engine
