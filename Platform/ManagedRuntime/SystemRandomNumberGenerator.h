#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace System::Security::Cryptography
{
// The class library's abstract random-number generator: implementations fill
// a byte array.
class RandomNumberGenerator : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void GetBytes(ArrayOf<uint8_t>* data) = 0;
};
} // namespace System::Security::Cryptography
