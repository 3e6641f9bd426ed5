/*
 * Converts between ticks, calendar fields and Unix seconds, leaving the calendar arithmetic to the
 * C time functions. Ticks hold the wall-clock time of their kind, so construction from fields and
 * formatting use the zone-free timegm and gmtime_r, and the process's zone enters only in get_Now
 * and ToUniversalTime. Computed values pass through FromTicks, which checks the range and packs
 * the kind.
 */
#include "Platform/ManagedRuntime/SystemDateTime.h"

#include <cstdio>
#include <ctime>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace System
{
namespace
{
// Floor division for the seconds of times before the epoch.
int64_t FloorDivideTicks(const int64_t ticks, const int64_t divisor)
{
    // C++ division truncates toward zero, so an inexact negative quotient comes out one too high:
    // -5000000 ticks over 10000000 gives 0 and is corrected to -1, the second that contains the
    // moment.
    const int64_t quotient = ticks / divisor;
    return (ticks % divisor != 0 && ticks < 0) ? quotient - 1 : quotient;
}

bool IsLeapYear(const int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

DateTime DateTime::FromTicks(const int64_t ticks, const DateTimeKind kind)
{
    // kMaxTicks is below 2^62, so an accepted tick count cannot reach into the two kind bits.
    if (ticks < 0 || ticks > kMaxTicks)
        ThrowArgumentException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.", "ticks");
    return DateTime{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

DateTime DateTime::New(const int32_t year, const int32_t month, const int32_t day, const int32_t hour,
                       const int32_t minute, const int32_t second, const DateTimeKind kind)
{
    static constexpr int32_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before the day, because the day test indexes the table with month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
        ThrowArgumentException("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        ThrowArgumentException("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm applies no zone shift, so the kind is only a label here: 1970-01-01 00:00:01 gives 1
    // second for each kind.
    const int64_t seconds = static_cast<int64_t>(timegm(&fields));
    return FromTicks(kUnixEpochTicks + seconds * kTicksPerSecond, kind);
}

DateTime DateTime::get_Now()
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    const std::time_t seconds = now.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff counts seconds east of UTC, so a zone at UTC+2 adds 7200.
    const int64_t localSeconds = static_cast<int64_t>(seconds) + static_cast<int64_t>(local.tm_gmtoff);
    return FromTicks(kUnixEpochTicks + localSeconds * kTicksPerSecond + now.tv_nsec / 100, DateTimeKind::Local);
}

String* DateTime::ToString() const
{
    const int64_t seconds = FloorDivideTicks(get_Ticks() - kUnixEpochTicks, kTicksPerSecond);
    const std::time_t wall = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&wall, &fields);
    // Room for six full-width ints: the compiler cannot bound the fields.
    char text[80];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", fields.tm_mon + 1, fields.tm_mday,
                  fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return String::NewUtf8(text);
}

DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    // The wall-clock fields, read back through the local zone: the
    // difference is the zone's offset at that time.
    const int64_t ticks = get_Ticks();
    const int64_t wallSeconds = FloorDivideTicks(ticks - kUnixEpochTicks, kTicksPerSecond);
    const std::time_t wall = static_cast<std::time_t>(wallSeconds);
    std::tm fields{};
    gmtime_r(&wall, &fields);
    // Makes mktime work out whether daylight saving applies. gmtime_r leaves 0 here, which would
    // read summer times as standard time.
    fields.tm_isdst = -1;
    const std::time_t utc = std::mktime(&fields);
    if (utc == static_cast<std::time_t>(-1) && wallSeconds != -1)
        return FromTicks(ticks, DateTimeKind::Utc);
    // At UTC+2 the difference is 7200 seconds; taking it from the full ticks preserves the
    // fraction of a second. The clamp matters at both ends of the calendar, where the shift can
    // leave the range and FromTicks would throw.
    int64_t utcTicks = ticks - (wallSeconds - static_cast<int64_t>(utc)) * kTicksPerSecond;
    if (utcTicks < 0)
        utcTicks = 0;
    else if (utcTicks > kMaxTicks)
        utcTicks = kMaxTicks;
    return FromTicks(utcTicks, DateTimeKind::Utc);
}

double DateTime::SubtractTotalMilliseconds(const DateTime& other) const
{
    constexpr double kMillisecondsPerTick = 1.0 / 10000.0;
    // The integer subtraction comes first because present-day tick counts exceed 2^53, beyond
    // which a double cannot hold every integer. Kinds are not reconciled.
    return static_cast<double>(get_Ticks() - other.get_Ticks()) * kMillisecondsPerTick;
}
} // namespace System
