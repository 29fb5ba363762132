/*
 * Sends each log line to a shared spdlog console logger on stderr and then copies it into the live
 * LogCapture objects. Captures add themselves to a global list on construction and leave it on
 * destruction, so Write can walk plain pointers. One mutex covers both that list and the lines
 * stored in the captures, which lets a test read while worker threads log.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// Function-local statics here and below are built on first use, so logging from another file's
// static initialiser still finds them ready.
std::mutex& CaptureMutex() {
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}

spdlog::logger& Console() {
    // stderr keeps stdout free for the machine-readable output of tools and --stats.
    static std::shared_ptr<spdlog::logger> logger = [] {
        // spdlog registers the logger under this name and refuses a duplicate, so creation must
        // happen only once; the static initialiser ensures that.
        auto l = spdlog::stderr_color_mt("rubble");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    // Reached only by a value outside the enumerators, which is then logged as info.
    return spdlog::level::info;
}

}  // namespace

namespace Debug {

void Write(LogLevel level, std::string_view message, std::string_view context) {
    if (context.empty()) {
        // The message goes in as an argument, not as the format string, so braces in it are
        // printed as they are.
        Console().log(ToSpd(level), "{}", message);
    } else {
        Console().log(ToSpd(level), "{} ({})", message, context);
    }
    // Taken after the console call, so console output doesn't hold up capture readers.
    std::lock_guard lock(CaptureMutex());
    for (LogCapture* c : Captures())
        c->Add(LogLine{level, std::string(message), std::string(context)});
}

void Log(std::string_view message, std::string_view context) {
    Write(LogLevel::Info, message, context);
}
void LogWarning(std::string_view message, std::string_view context) {
    Write(LogLevel::Warning, message, context);
}
void LogError(std::string_view message, std::string_view context) {
    Write(LogLevel::Error, message, context);
}
void SetConsoleLevel(LogLevel level) {
    Console().set_level(ToSpd(level));
}

}  // namespace Debug

LogCapture::LogCapture() {
    std::lock_guard lock(CaptureMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(CaptureMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Runs with the capture mutex already held by Write; locking here would deadlock, as std::mutex is
// not recursive.
void LogCapture::Add(const LogLine& line) {
    lines.push_back(line);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(CaptureMutex());
    return lines;
}

// Takes no lock itself because Count does.
bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(CaptureMutex());
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(CaptureMutex());
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(CaptureMutex());
    lines.clear();
}

}  // namespace engine
