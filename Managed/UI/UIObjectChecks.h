#pragma once

#include "Managed/Engine/Objects/Object.h"

namespace DerozEngine::UI
{
// The engine's object equality: a destroyed object equals none.
inline bool IsNone(DerozEngine::Object* object)
{
    return DerozEngine::Object::op_Equality(object, nullptr);
}

inline bool SameObject(DerozEngine::Object* left, DerozEngine::Object* right)
{
    return DerozEngine::Object::op_Equality(left, right);
}
} // namespace DerozEngine::UI
