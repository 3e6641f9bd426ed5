#pragma once

#include "Managed/Engine/Core/AsyncOperation.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Object;

// The load of an asset bundle; made by the engine.
class AssetBundleCreateRequest final : public AsyncOperation
{
    DEROZ_MANAGED_CLASS()

public:
    // The loaded bundle's wrapper, or null.
    DerozEngine::Object* get_assetBundle();
    void DisableCompatibilityChecks();
};

// The load of assets from a bundle; made by the engine.
class AssetBundleRequest final : public AsyncOperation
{
    DEROZ_MANAGED_CLASS()

public:
    DerozEngine::Object* get_asset();
    System::ArrayOf<DerozEngine::Object*>* get_allAssets();
};
} // namespace DerozEngine
