#pragma once

#include <cstddef>
#include <type_traits>

// The calling convention of an internal call, as one code per value:
// return code, then "(", one code per parameter, ")". The codes name how a
// value travels, not its C++ type, so the managed extern (String*, Object*)
// and the engine function (ScriptingStringArg, ScriptingObjectArg) that share
// a convention share a signature:
//   v void   p pointer or reference   b h i l integers and enums of 1, 2, 4, 8 bytes
//   f float  d double   m any other struct by value (never passed so by the bindings)
// An argument wrapper that travels as another type names it with a member
// `using ManagedCallPassedAs = T;`.

namespace ManagedCallSignatureDetail
{
template <class T>
constexpr char IntegerCode()
{
    switch (sizeof(T))
    {
    case 1:
        return 'b';
    case 2:
        return 'h';
    case 4:
        return 'i';
    default:
        return 'l';
    }
}
} // namespace ManagedCallSignatureDetail

template <class T>
constexpr char ManagedCallCode()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_reference_v<T> || std::is_pointer_v<U> || std::is_null_pointer_v<U>)
        return 'p';
    else if constexpr (std::is_void_v<U>)
        return 'v';
    else if constexpr (requires { typename U::ManagedCallPassedAs; })
        return ManagedCallCode<typename U::ManagedCallPassedAs>();
    else if constexpr (std::is_same_v<U, float>)
        return 'f';
    else if constexpr (std::is_same_v<U, double>)
        return 'd';
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return ManagedCallSignatureDetail::IntegerCode<U>();
    else
        return 'm';
}

template <class Function>
struct ManagedCallSignature;

template <class R, class... A>
struct ManagedCallSignature<R(A...)>
{
    static constexpr char kText[] = {ManagedCallCode<R>(), '(', ManagedCallCode<A>()..., ')', '\0'};
};

template <class R, class... A>
struct ManagedCallSignature<R (*)(A...)> : ManagedCallSignature<R(A...)>
{
};
