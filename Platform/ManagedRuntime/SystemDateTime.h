#pragma once

#include <cstdint>

namespace System
{
class String;

enum class DateTimeKind : int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

// The class library's date-time value: 100-nanosecond ticks since
// 0001-01-01 00:00:00 in the low 62 bits, the kind in the top two. Local
// times convert through the process's time zone (TZ).
struct DateTime
{
    uint64_t dateData;

    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;
    // 9999-12-31 23:59:59.9999999.
    static constexpr int64_t kMaxTicks = 3155378975999999999;

    // A ticks value outside 0..kMaxTicks raises ArgumentException.
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind);
    // Year 1 to 9999, a real calendar day, 0-23, 0-59, 0-59; anything else
    // raises ArgumentException.
    static DateTime New(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                        DateTimeKind kind);

    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind get_Kind() const { return static_cast<DateTimeKind>(dateData >> 62); }

    // The present moment as local time (kind Local).
    static DateTime get_Now();
    // Tick 0, kind unspecified.
    static DateTime get_MinValue() { return DateTime{0}; }

    // UTC stays; local and unspecified times are taken as local.
    DateTime ToUniversalTime() const;
    // The invariant culture's general text, "MM/dd/yyyy HH:mm:ss" (the kind
    // is not shown).
    String* ToString() const;
    // (this - other) as a time span's total milliseconds.
    double SubtractTotalMilliseconds(const DateTime& other) const;
};
} // namespace System
