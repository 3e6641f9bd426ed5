#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "Platform/ManagedRuntime/ManagedException.h"

// Checked arithmetic as managed code compiled in a checked context performs
// it: a value the target cannot hold raises System.OverflowException.

// An integer or floating value to an integer type. Floating values truncate
// toward zero; NaN, infinities and values out of range overflow.
template <class To, class From>
To ManagedCheckedConvert(const From value)
{
    static_assert(std::is_integral_v<To>, "checked conversions are to integers");
    if constexpr (std::is_integral_v<From>)
    {
        if (!std::in_range<To>(value))
            ThrowOverflowException();
        return static_cast<To>(value);
    }
    else
    {
        // After truncation: min <= value < max + 1, both bounds exact in double.
        const double truncated = std::trunc(static_cast<double>(value));
        const double lower = static_cast<double>(std::numeric_limits<To>::min());
        const double upper = std::ldexp(1.0, std::numeric_limits<To>::digits);
        if (!(truncated >= lower && truncated < upper))
            ThrowOverflowException();
        return static_cast<To>(truncated);
    }
}

template <class T>
T ManagedCheckedAdd(const T a, const T b)
{
    T result;
    if (__builtin_add_overflow(a, b, &result))
        ThrowOverflowException();
    return result;
}

template <class T>
T ManagedCheckedSubtract(const T a, const T b)
{
    T result;
    if (__builtin_sub_overflow(a, b, &result))
        ThrowOverflowException();
    return result;
}

template <class T>
T ManagedCheckedMultiply(const T a, const T b)
{
    T result;
    if (__builtin_mul_overflow(a, b, &result))
        ThrowOverflowException();
    return result;
}

// System.Convert.ToInt32 and ToInt64 of a double: rounded to the nearest
// integer, halves to the even one; out of range overflows.
int32_t ManagedConvertToInt32(double value);
int64_t ManagedConvertToInt64(double value);
