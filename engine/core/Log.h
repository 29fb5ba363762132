#pragma once
// Logging for engine and game: three levels, an optional context (usually the name of the scene
// object the line is about), and a capture that tests use to read the lines back.
//
//   engine::Debug::LogWarning("GameMsg Warning:<" + key + "> not exist");
//   engine::LogCapture capture;           // in a test
//   ...; EXPECT_TRUE(capture.Contains("not exist"));

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One emitted line as a capture sees it.
struct LogLine {
    LogLevel level;
    std::string text;
    std::string context;  ///< name of the object the line is about, or empty
};

namespace Debug {
/// Writes one line. Thread-safe; worker jobs may log.
void Log(std::string_view message, std::string_view context = {});
void LogWarning(std::string_view message, std::string_view context = {});
void LogError(std::string_view message, std::string_view context = {});
void Write(LogLevel level, std::string_view message, std::string_view context = {});
/// Lines below this level are dropped before they reach the console (captures see everything).
void SetConsoleLevel(LogLevel level);
}  // namespace Debug

/// Records every line written while it lives (nested captures each see every line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    /// True when some line contains `text` (at `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    /// Number of lines that contain `text`.
    size_t Count(std::string_view text) const;
    void Clear();

private:
    friend void Debug::Write(LogLevel, std::string_view, std::string_view);
    void Add(const LogLine& line);
    std::vector<LogLine> lines;
};

}  // namespace engine
