/*
 * Saves a run as text and reads it back strictly, so that a recording is played only by the build
 * that made it. FormatReplay writes a header, a line for each frame followed by its events, and an
 * end line with the frame count and a checksum of all the text before it. ParseReplay takes the
 * same lines in the same order and gives either a replay or the reason for refusing it. Floats
 * travel as their bits, so no rounding creeps in. StateDigest boils a run's final state down to
 * one line, by which a recording and its playback can be compared.
 */
#include "app/Replay.h"

#include <elf.h>
#include <fmt/format.h>
#include <link.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"

namespace app {
namespace {

using Event = engine::InputState::Event;

constexpr std::string_view kMagic = "rubble-replay 2";
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
/// More events than any frame of a person or a pad can make: a count above it is a broken file,
/// not a reason to reserve gigabytes.
constexpr unsigned kMaxEventsPerFrame = 100000;

// FNV-1a: xor in a byte, then multiply. Passing a result back in as h carries the hash on, so "a"
// followed by "b" gives the same value as "ab" and data can be fed in pieces of any size.
uint64_t Fnv(std::string_view bytes, uint64_t h = kFnvOffset) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= kFnvPrime;
    }
    return h;
}

// Padded to eight digits because FloatBits accepts no other length: 1.0f becomes 3f800000.
std::string Bits(float f) {
    return fmt::format("{:08x}", std::bit_cast<uint32_t>(f));
}

/// The whole of `text` as a number in `base`: nothing before or after it.
template <typename T>
bool Whole(std::string_view text, T& out, int base = 10) {
    // A signed type may carry a minus sign here, so callers check the range themselves, as
    // ParseReplay does for the size and the event kind.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, base);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool FloatBits(std::string_view text, float& out) {
    // Any bit pattern is let through, NaN and infinity included; ParseReplay limits the frame time
    // itself.
    uint32_t bits = 0;
    if (text.size() != 8 || !Whole(text, bits, 16)) return false;
    out = std::bit_cast<float>(bits);
    return true;
}

bool Flag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    // Each single space separates, and empty words are kept, so a doubled or trailing space
    // changes the word count and fails the caller's size check. An empty line still gives one
    // empty word, which is why w[0] can be read without a test.
    while (at <= line.size()) {
        const size_t space = line.find(' ', at);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

/// Reads lines one at a time, knowing where each starts (for the checksum) and its number (for
/// the message).
class Lines {
public:
    explicit Lines(const std::string& t) : text(t) {}
    bool Next(std::string_view& line) {
        if (at >= text.size()) return false;
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) return false;  // a last line without its newline was cut short
        start = at;
        line = std::string_view(text).substr(at, nl - at);
        at = nl + 1;
        ++number;
        return true;
    }
    size_t Start() const { return start; }
    bool AtEnd() const { return at == text.size(); }
    int Number() const { return number; }

private:
    // Held by reference: the string must outlive this reader and the lines and words taken from
    // it, which are views into it.
    const std::string& text;
    size_t at = 0, start = 0;
    int number = 0;
};

ReplayParse Refuse(std::string why) {
    return ReplayParse{std::nullopt, std::move(why)};
}

void HashFloat(uint64_t& h, float f) {
    const uint32_t bits = std::bit_cast<uint32_t>(f == 0.0f ? 0.0f : f);  // -0 and +0 are one pose
    h = Fnv(std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits), h);
}

void HashObject(uint64_t& h, engine::GameObject& go, int& count) {
    // An inactive object drops out together with everything below it. The rest is walked depth
    // first in child order, so a changed order of siblings changes the hash too.
    if (!go.activeInHierarchy()) return;
    ++count;
    h = Fnv(go.name(), h);
    // A zero byte separates the name from the pose bytes after it. The length is given because a
    // view made from the bare literal would be empty.
    h = Fnv(std::string_view("\0", 1), h);
    engine::Transform* t = go.transform();
    const engine::Vector3& p = t->localPosition();
    const engine::Quaternion& r = t->localRotation();
    const engine::Vector3& s = t->localScale();
    for (float f : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z})
        HashFloat(h, f);
    for (int i = 0; i < t->childCount(); ++i)
        HashObject(h, *t->GetChild(i)->gameObject(), count);
}

}  // namespace

namespace {

/// The linker's build id of the running program (its GNU build-id note), empty when it has none.
std::string ElfBuildId() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            // The first object listed is the program itself.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Program headers hold addresses relative to where the program was loaded, so the
                // load base is added.
                const char* at = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
                const char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, at, sizeof note);
                    const char* name = at + sizeof note;
                    // The name and the description are each padded to a multiple of four bytes: a
                    // length of 5 takes up 8, a length of 4 stays 4.
                    const char* desc = name + ((note.n_namesz + 3) & ~3u);
                    const char* next = desc + ((note.n_descsz + 3) & ~3u);
                    // A note that would run past its segment ends the walk of that segment before
                    // its contents are read.
                    if (next > end) break;
                    // The name's length counts its closing zero, hence 4 for "GNU".
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0) {
                        auto* text = static_cast<std::string*>(out);
                        for (uint32_t b = 0; b < note.n_descsz; ++b)
                            *text += fmt::format("{:02x}", static_cast<unsigned char>(desc[b]));
                        return 1;
                    }
                    at = next;
                }
            }
            // Any result but 0 stops dl_iterate_phdr, so the shared libraries listed after the
            // program are not searched, even when no id was found.
            return 1;
        },
        &id);
    return id;
}

}  // namespace

std::string BuildVersion() {
    static const std::string version = []() -> std::string {
        // The linker's id changes with every change to the program's code; a program linked without
        // one is named by a hash of its file, which does too.
        if (std::string id = ElfBuildId(); !id.empty()) return "0.1+" + id;
        std::ifstream exe("/proc/self/exe", std::ios::binary);
        if (!exe) {
            engine::Debug::LogWarning(
                "Could not read the program to name its build; replays name it 'unknown'");
            return "0.1+unknown";
        }
        uint64_t h = kFnvOffset;
        std::vector<char> buffer(1 << 16);
        // The last read comes up short and fails, yet gcount still tells how many bytes arrived. A
        // file of 100000 bytes is hashed as 65536 and then 34464; the next read gets 0 and ends
        // the loop.
        while (exe.read(buffer.data(), std::streamsize(buffer.size())) || exe.gcount() > 0)
            h = Fnv(std::string_view(buffer.data(), size_t(exe.gcount())), h);
        return fmt::format("0.1+{:016x}", h);
    }();
    return version;
}

std::string FormatReplay(const Replay& r) {
    std::string out;
    out += kMagic;
    out += '\n';
    out += fmt::format("build {}\nseed {}\nscene {}\nbot {}\nsize {} {}\nclock {}\n", r.build, r.seed,
                       r.scene, r.bot ? 1 : 0, r.width, r.height, game::FormatDateTime(r.clock));
    for (const ReplayFrame& f : r.frames) {
        // The event count tells ParseReplay how many of the following lines belong to this frame.
        out += fmt::format("frame {} {} {}\n", Bits(f.dt), f.pointerCaptured ? 1 : 0, f.events.size());
        for (const Event& e : f.events)
            out += fmt::format("event {} {} {} {} {} {} {}\n", int(e.kind), e.code, e.phase, e.down ? 1 : 0,
                               Bits(e.value), Bits(e.position.x), Bits(e.position.y));
    }
    // The checksum is computed before the line is appended, so it covers the text up to and
    // including the newline before "end". ParseReplay hashes exactly that part.
    out += fmt::format("end {} {:016x}\n", r.frames.size(), Fnv(out));
    return out;
}

ReplayParse ParseReplay(const std::string& text, const std::string& expectedBuild) {
    Lines lines(text);
    std::string_view line;
    // The number is that of the last line taken; when the expected line is absent, it names the
    // one before.
    auto broken = [&](std::string_view what) {
        return Refuse(fmt::format("broken at line {}: {}", lines.Number(), what));
    };
    if (!lines.Next(line) || line != kMagic)
        return Refuse("not a replay file (no 'rubble-replay 2' first line)");
    // A file cut anywhere, even inside its header, is one that was not written whole.
    if (text.find("\nend ") == std::string::npos || text.back() != '\n')
        return Refuse("cut short: no 'end' line");
    Replay r;
    // The header, in its one order.
    if (!lines.Next(line) || !line.starts_with("build ")) return broken("expected 'build <version>'");
    r.build = std::string(line.substr(6));
    // Checked before the rest of the header, so that a file from another build is refused for that
    // reason and not for some later difference in its lines.
    if (r.build != expectedBuild)
        return Refuse(
            fmt::format("recorded by build {}, this is build {}; a replay only repeats on the build "
                        "that recorded it",
                        r.build, expectedBuild));
    if (!lines.Next(line) || !line.starts_with("seed ") || !Whole(line.substr(5), r.seed))
        return broken("expected 'seed <n>'");
    // "scene " is six characters long, so a size of 6 means an empty name. The name is the whole
    // rest of the line and may contain spaces.
    if (!lines.Next(line) || !line.starts_with("scene ") || line.size() == 6)
        return broken("expected 'scene <name>'");
    r.scene = std::string(line.substr(6));
    if (!lines.Next(line) || !line.starts_with("bot ") || !Flag(line.substr(4), r.bot))
        return broken("expected 'bot 0' or 'bot 1'");
    {
        if (!lines.Next(line)) return broken("expected 'size <w> <h>'");
        const auto w = Words(line);
        // The same bounds as --width and --height, since these values take the place of those
        // options.
        if (w.size() != 3 || w[0] != "size" || !Whole(w[1], r.width) || !Whole(w[2], r.height) ||
            r.width < 16 || r.height < 16 || r.width > 8192 || r.height > 8192)
            return broken("expected 'size <w> <h>' of 16 to 8192 pixels");
    }
    {
        std::optional<game::LocalDateTime> clock;
        if (!lines.Next(line) || !line.starts_with("clock ") ||
            !(clock = game::ParseDateTime(line.substr(6))))
            return broken("expected 'clock <yyyy-MM-dd HH:mm:ss>'");
        r.clock = *clock;
    }
    // Each pass takes either one frame line with all its event lines or the end line, which is the
    // only way out with success.
    while (true) {
        if (!lines.Next(line)) return Refuse("cut short: no 'end' line");
        const size_t lineStart = lines.Start();
        const auto w = Words(line);
        if (w[0] == "end") {
            size_t frames = 0;
            uint64_t sum = 0;
            if (w.size() != 3 || !Whole(w[1], frames) || w[2].size() != 16 || !Whole(w[2], sum, 16))
                return broken("expected 'end <frames> <checksum>'");
            if (frames != r.frames.size())
                return Refuse(
                    fmt::format("the end line counts {} frames, the file holds {}", frames, r.frames.size()));
            if (sum != Fnv(std::string_view(text).substr(0, lineStart)))
                return Refuse("checksum does not match: the file was altered or damaged");
            if (!lines.AtEnd()) return broken("text after the 'end' line");
            break;
        }
        ReplayFrame f;
        unsigned count = 0;
        // The count is limited before anything is reserved for it. The time test is a negated
        // range because NaN fails both comparisons and is refused that way.
        if (w.size() != 4 || w[0] != "frame" || !FloatBits(w[1], f.dt) || !Flag(w[2], f.pointerCaptured) ||
            !Whole(w[3], count) || count > kMaxEventsPerFrame || !(f.dt >= 0.0f && f.dt <= 1.0f))
            return broken("expected 'frame <dt> <0|1> <events>' with dt from 0 to 1 s");
        f.events.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            if (!lines.Next(line)) return Refuse("cut short inside a frame");
            const auto e = Words(line);
            Event ev{};
            int kind = -1;
            // The kind is read as an int and checked against Release, the highest one accepted,
            // before it is cast to the enum.
            if (e.size() != 8 || e[0] != "event" || !Whole(e[1], kind) || kind < 0 ||
                kind > int(Event::Kind::Release) || !Whole(e[2], ev.code) || !Whole(e[3], ev.phase) ||
                !Flag(e[4], ev.down) || !FloatBits(e[5], ev.value) || !FloatBits(e[6], ev.position.x) ||
                !FloatBits(e[7], ev.position.y))
                return broken("expected 'event <kind> <code> <phase> <down> <value> <x> <y>'");
            ev.kind = Event::Kind(kind);
            f.events.push_back(ev);
        }
        r.frames.push_back(std::move(f));
    }
    return ReplayParse{std::move(r), {}};
}

bool WriteReplayFile(const std::string& path, const Replay& replay) {
    const std::string text = FormatReplay(replay);
    const std::string temp = path + ".part";
    {
        // The text goes to a ".part" file first, so a failed write leaves an earlier replay at
        // this path as it was. The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Pushes out what is still buffered so that a full disk shows in the test below; an error
        // in the destructor would go unnoticed.
        out.flush();
        if (!out) {
            engine::Debug::LogError("Could not write the replay " + path + " (disk full or not writable)");
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        engine::Debug::LogError("Could not write the replay " + path + ": " + ec.message());
        // This call overwrites ec, so the message has to be logged first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

ReplayParse ReadReplayFile(const std::string& path, const std::string& expectedBuild) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse("Replay " + path + " refused: it cannot be opened");
    std::ostringstream text;
    // An empty file leaves the text empty, and ParseReplay then refuses it for its first line.
    text << in.rdbuf();
    ReplayParse parsed = ParseReplay(text.str(), expectedBuild);
    if (!parsed.replay) parsed.error = "Replay " + path + " refused: " + parsed.error;
    return parsed;
}

std::string StateDigest(engine::Runtime& runtime, const engine::SettingsStore& store) {
    uint64_t h = kFnvOffset;
    int objects = 0;
    // The persistent scene holds the objects that outlive scene loads. The order of the two scenes
    // is part of the hash, and the scenes must still be loaded, so RunGameWith asks for the digest
    // before it quits the runtime.
    for (engine::Scene* scene : {&engine::SceneManager::GetActiveScene(), &runtime.PersistentScene()})
        for (engine::GameObject* root : scene->GetRootGameObjects())
            HashObject(h, *root, objects);
    const uint64_t frame = engine::Time::frameCount();
    const double time = engine::Time::time();
    const int diamonds = store.GetInt("DiamondNum", 0);
    // The online rewards' day: the run's local clock decides when it was last reset.
    const std::string reset = store.GetString("LastResetTime", "none");
    const int online = store.GetInt("OnlineSeconds", 0);
    // Continues from the objects' hash, so one value covers both the scenes and these figures. The
    // time goes in as its bits, which makes even the smallest drift change the digest.
    h = Fnv(fmt::format("{} {:016x} {} {} {}", frame, std::bit_cast<uint64_t>(time), diamonds, reset, online),
            h);
    return fmt::format("{:016x} frame {} objects {} diamonds {} online {} s, day from {}", h, frame, objects,
                       diamonds, online, reset);
}

}  // namespace app
