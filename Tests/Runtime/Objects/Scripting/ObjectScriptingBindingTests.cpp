/*
 * Binds a managed wrapper to a native object by hand and follows that binding through a garbage
 * collection and the object's destruction. BindWrapper writes the instance ID and the native
 * pointer into the wrapper's memory and caches the wrapper on the object; the test reads both
 * fields back as raw bytes at the same offsets. The fixture brings up the scripting runtime and
 * the engine image before the object model and installs the hooks last.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/ObjectModelFixture.h"

namespace
{

template <class T>
T ReadWrapperField(ScriptingObject wrapper, const int offset)
{
    // Copied with memcpy because the field is reached through a byte pointer, so neither its
    // alignment nor type aliasing matters.
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(wrapper) + offset, sizeof(T));
    return value;
}

class ObjectScriptingBindingTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        ObjectModelTest::SetUp();
        InstallObjectScriptingHooks();
    }

    void TearDown() override
    {
        ObjectModelTest::TearDown();
        // The hooks are emptied only after the base teardown, so whatever that step destroys still
        // goes through them.
        SetScriptingObjectModelHooks(ScriptingObjectModelHooks{});
    }

    // A wrapper bound to the object as the engine binds it.
    static ScriptingObject BindWrapper(Object* object)
    {
        ScriptingObject wrapper = ScriptingObjectNew(ScriptingFindClass("", "DerozEngine", "Object"));
        const int32_t instanceID = object->GetInstanceID();
        void* const native = object;
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + kScriptingWrapperInstanceIDOffset, &instanceID,
                    sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + kScriptingWrapperCachedPtrOffset, &native, sizeof(native));
        object->SetCachedScriptingObject(wrapper);
        return wrapper;
    }
};

TEST_F(ObjectScriptingBindingTests, WrapperIsHeldByAStrongHandleAndClearedWhenTheObjectIsDestroyed)
{
    Object* object = Object::CreateByClassID(61, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    ScriptingObject wrapper = BindWrapper(object);
    const uint32_t handle = object->GetGCHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), wrapper);
    // A weak handle could lose its target here; a strong one must still return the same wrapper.
    ScriptingGCCollect();
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), wrapper);

    DestroyObjectNow(object);
    // The managed memory outlives the native object, so a script still holding the wrapper finds
    // ID 0 and a null pointer instead of a stale one.
    EXPECT_EQ(ReadWrapperField<int32_t>(wrapper, kScriptingWrapperInstanceIDOffset), 0);
    EXPECT_EQ(ReadWrapperField<void*>(wrapper, kScriptingWrapperCachedPtrOffset), nullptr);
}

TEST_F(ObjectScriptingBindingTests, ManagedClassesMapToEngineClassesThroughTheRegistry)
{
    EXPECT_EQ(ScriptingClassToNativeClassID(ScriptingFindClass("", "DerozEngine", "Object")), 0);
}

} // namespace
