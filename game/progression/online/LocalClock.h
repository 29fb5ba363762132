#pragma once
// The local wall clock (date and time of day as the player's device shows them), behind a small
// interface so that tests set the time.
//
//   const ILocalClock& clock = SystemLocalClock::Get();
//   LocalDateTime now = clock.Now();
//   LocalDateTime boundary = now.AtTime(4, 0, 0);                 // today at 04:00
//   if (now < boundary) boundary = boundary.AddDays(-1);           // before 04:00: yesterday's
//   std::string text = FormatDateTime(boundary);                   // "2026-12-25 04:00:00"
//   std::optional<LocalDateTime> back = ParseDateTime(text);
//
//   RunLocalClock runClock(start);                                 // the app: a run's own clock
//   ScopedGameLocalClock use(runClock);                            // GameLocalClock() reads it
//
// Times are wall-clock readings, not instants: arithmetic is on the calendar (a day is 24 hours of
// the calendar, whatever the time zone does), which is what a daily reset at a fixed local hour wants.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// A calendar date and time of day (proleptic Gregorian, seconds 0..59).
struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    /// Seconds since 0000-03-01 00:00:00 of the calendar: orders and subtracts readings.
    int64_t CalendarSeconds() const;
    static LocalDateTime FromCalendarSeconds(int64_t seconds);

    /// The same date at the given time of day.
    LocalDateTime AtTime(int h, int m, int s) const;
    /// The same time of day `days` calendar days later (earlier when negative).
    LocalDateTime AddDays(int days) const;

    friend bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
        return a.CalendarSeconds() == b.CalendarSeconds();
    }
    friend std::strong_ordering operator<=>(const LocalDateTime& a, const LocalDateTime& b) {
        return a.CalendarSeconds() <=> b.CalendarSeconds();
    }
};

/// "yyyy-MM-dd HH:mm:ss" with leading zeros.
std::string FormatDateTime(const LocalDateTime& t);
/// The reading of a text in FormatDateTime's form; nothing for any other text or an impossible date.
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

/// Where the local date and time come from.
class ILocalClock {
public:
    virtual LocalDateTime Now() const = 0;

protected:
    ~ILocalClock() = default;
};

/// The device's clock in its local time zone.
class SystemLocalClock final : public ILocalClock {
public:
    static const SystemLocalClock& Get();
    LocalDateTime Now() const override;
};

/// A clock that reads `start` when the run begins and then goes on with the run's real time
/// (engine::Time::realtimeSinceStartup, whole seconds). A headless run steps real time by its fixed
/// frame time, so the same start gives the same reading at the same frame: a replay that starts
/// the clock where the recording did crosses the daily reset at the same frame too.
class RunLocalClock final : public ILocalClock {
public:
    explicit RunLocalClock(const LocalDateTime& start) : start(start) {}
    LocalDateTime Now() const override;
    const LocalDateTime start;
};

/// The local clock the game reads: the one installed by the app (or a test), else the device's.
const ILocalClock& GameLocalClock();
/// Installs `clock` (not owned; must outlive its use); nullptr goes back to the device's.
void SetGameLocalClock(const ILocalClock* clock);

/// Installs a clock for the lifetime of the scope and puts the previous one back after.
class ScopedGameLocalClock {
public:
    explicit ScopedGameLocalClock(const ILocalClock& clock);
    ~ScopedGameLocalClock();
    ScopedGameLocalClock(const ScopedGameLocalClock&) = delete;
    ScopedGameLocalClock& operator=(const ScopedGameLocalClock&) = delete;

private:
    const ILocalClock* previous;
};

}  // namespace game
