#include "Platform/ManagedRuntime/SystemChecked.h"

#include <cmath>

namespace
{
// Rounds half to even, then converts with the range check.
template <class To>
To ConvertRounded(const double value)
{
    if (!std::isfinite(value))
        ThrowOverflowException();
    return ManagedCheckedConvert<To>(std::nearbyint(value));
}
} // namespace

int32_t ManagedConvertToInt32(const double value)
{
    return ConvertRounded<int32_t>(value);
}

int64_t ManagedConvertToInt64(const double value)
{
    return ConvertRounded<int64_t>(value);
}
