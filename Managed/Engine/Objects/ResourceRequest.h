#pragma once

#include "Managed/Engine/Core/AsyncOperation.h"

namespace System
{
class Type;
} // namespace System

namespace DerozEngine
{
class Object;

// A resource load as an operation: the asset is loaded when asked for.
class ResourceRequest final : public AsyncOperation
{
    DEROZ_MANAGED_CLASS()

public:
    // Resources.Load of the path and type, at the moment of the call.
    DerozEngine::Object* get_asset();

    System::String* m_Path;
    System::Type* m_Type;
};
} // namespace DerozEngine
