#pragma once

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Tests/Runtime/Graphics/Backends/GLES/GfxDeviceGLESTestSupport.h"

// Texture assets over the GL device on Mesa, in a fresh object model whose
// texture classes the fixture registers.
class TextureObjectModelGLESTest : public GfxDeviceGLESTestBase
{
protected:
    // Creates the device over a displaySize square display and starts the
    // object model with the classes registerClasses registers under the
    // texture class's callbacks.
    void StartTextureObjectModel(void (*registerClasses)(), const int displaySize = kDisplaySize)
    {
        GfxDeviceGLESTestBase::SetUp();
        SetMainDisplaySize(displaySize, displaySize);
        ASSERT_TRUE(CreateDevice());
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(Texture::kClassID, registerClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        Object::InitializeAllClasses();
    }

    // Deletes every object left, then cleans up the classes, the object model
    // and the device; extraCleanup runs after the objects are gone.
    void StopTextureObjectModel(void (*extraCleanup)() = nullptr)
    {
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Object::kClassID, alive, true);
        for (Object* object : alive)
            Object::DeleteLocked(object);
        if (extraCleanup != nullptr)
            extraCleanup();
        Object::CleanupAllClasses();
        Object::StaticDestroy(nullptr);
        GfxDeviceGLESTestBase::TearDown();
    }
};
