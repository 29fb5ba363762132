/*
 * Converts between calendar readings and a plain count of seconds, and supplies the clock that the
 * game reads. Comparison, day shifts and the run clock go through CalendarSeconds and
 * FromCalendarSeconds, which rest on a pair of inverse day-number functions, so carries over
 * months and leap years are handled in one place. GameLocalClock picks the installed clock or
 * falls back to the device's; the installed pointer is shared state that a scoped installer swaps
 * and restores.
 */
#include "game/progression/online/LocalClock.h"

#include "engine/scene/Time.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace game {
namespace {

// Days from 0000-03-01 of the proleptic Gregorian calendar (the civil-from-days arithmetic, with the
// year starting in March so that the leap day is the year's last).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count to the previous year. For 2024-02-29, y becomes 2023, era 5, yoe
    // 23 and doy 365, giving 5 * 146097 + 8765 = 739250.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down; yoe then
    // stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// Inverse of DaysFromCivil: day 739250 gives doe 8765, yoe 23, doy 365 and mp 11, which is
// 2024-02-29 again.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1..12, because it indexes the table directly.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A fixed-width decimal field of `text` at `at`.
bool Field(std::string_view text, size_t at, size_t width, int& out) {
    if (at + width > text.size()) return false;
    // The digit check comes first because from_chars would accept a leading minus, so "-5" would
    // pass as a field.
    for (size_t i = at; i < at + width; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const auto r = std::from_chars(text.data() + at, text.data() + at + width, out);
    return r.ec == std::errc();
}

}  // namespace

int64_t LocalDateTime::CalendarSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

LocalDateTime LocalDateTime::FromCalendarSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // The remainder takes the sign of the dividend. For -1 second, rest becomes 86399 and days -1,
    // which reads as 23:59:59 of the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

LocalDateTime LocalDateTime::AtTime(int h, int m, int s) const {
    LocalDateTime t = *this;
    t.hour = h;
    t.minute = m;
    t.second = s;
    return t;
}

LocalDateTime LocalDateTime::AddDays(int days) const {
    return FromCalendarSeconds(CalendarSeconds() + int64_t(days) * 86400);
}

std::string FormatDateTime(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    // "yyyy-MM-dd HH:mm:ss": exactly 19 characters.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!Field(text, 0, 4, t.year) || !Field(text, 5, 2, t.month) || !Field(text, 8, 2, t.day) ||
        !Field(text, 11, 2, t.hour) || !Field(text, 14, 2, t.minute) || !Field(text, 17, 2, t.second))
        return std::nullopt;
    // The month test must stand before DaysInMonth, which relies on it. Hours, minutes and seconds
    // need only upper bounds, as Field never yields a negative number.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

const SystemLocalClock& SystemLocalClock::Get() {
    static const SystemLocalClock clock;
    return clock;
}

LocalDateTime SystemLocalClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as the minute's last
    return t;
}

namespace {
// Not owned; null means that the device's clock is in use.
const ILocalClock* installedClock = nullptr;
}

LocalDateTime RunLocalClock::Now() const {
    const double elapsed = engine::Time::realtimeSinceStartup();
    // Fractions are dropped and a negative time counts as zero, so the reading never falls before
    // `start`. Adding on the calendar carries over midnight: 23:59:50 plus 15 s is 00:00:05 of the
    // next day.
    const int64_t seconds = elapsed > 0 ? static_cast<int64_t>(elapsed) : 0;
    return LocalDateTime::FromCalendarSeconds(start.CalendarSeconds() + seconds);
}

const ILocalClock& GameLocalClock() {
    return installedClock ? *installedClock : SystemLocalClock::Get();
}

void SetGameLocalClock(const ILocalClock* clock) {
    installedClock = clock;
}

ScopedGameLocalClock::ScopedGameLocalClock(const ILocalClock& clock) : previous(installedClock) {
    installedClock = &clock;
}

// Restoring the saved pointer lets scopes nest, provided they end in the reverse order of their
// creation.
ScopedGameLocalClock::~ScopedGameLocalClock() {
    installedClock = previous;
}

}  // namespace game
