#pragma once

#include <vector>

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

// Script fields that refer to live engine objects, each bound to a managed
// wrapper of the given class.
class ScriptFieldObjectTest : public ScriptFieldTestOn<ObjectModelTest>
{
protected:
    void SetUp() override
    {
        ScriptFieldTestOn<ObjectModelTest>::SetUp();
        InstallObjectScriptingHooks();
    }

    void TearDown() override
    {
        SetPersistentPointerHooks(PersistentPointerHooks{});
        ScriptFieldTestOn<ObjectModelTest>::TearDown();
    }

    // A registered engine object and its wrapper; answers the wrapper.
    ScriptingObject NewWrappedObject(ManagedClass* wrapperClass, Object** object = nullptr)
    {
        Object* const native = Object::CreateByClassID(61, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        ScriptingObject const wrapper = ScriptingObjectNew(wrapperClass);
        const int32_t instanceID = native->GetInstanceID();
        void* const pointer = native;
        SetField(wrapper, kScriptingWrapperInstanceIDOffset, instanceID);
        SetField(wrapper, kScriptingWrapperCachedPtrOffset, pointer);
        native->SetCachedScriptingObject(wrapper);
        if (object != nullptr)
            *object = native;
        return wrapper;
    }
};
