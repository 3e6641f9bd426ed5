#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstring>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"

using DerozEngine::Object;

namespace
{
class ObjectTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }

    // What the engine does when it binds a wrapper or destroys its object.
    static Object* Wrapper(const int32_t instanceID, void* native)
    {
        Object* const wrapper = ManagedNew<Object>();
        Bind(wrapper, instanceID, native);
        return wrapper;
    }
    static void Bind(Object* wrapper, const int32_t instanceID, void* native)
    {
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
    }
    static void Destroyed(Object* wrapper) { Bind(wrapper, 0, nullptr); }
};

int s_NativeObject = 0;
int s_DestroyCalls = 0;
int s_LastDestroyedID = -1;
float s_LastDelay = -1.0f;
int s_CloneCalls = 0;
DerozEngine::Vector3 s_Position{};
DerozEngine::Quaternion s_Rotation{};
ScriptingArray s_FindResult = nullptr;

System::String* NativeGetName(ScriptingObject self)
{
    ScriptingObjectArg{self}.GetNativeOrThrow<int>();
    return System::String::NewUtf8("Player");
}

void NativeDestroy(ScriptingObject object, const float delay)
{
    ++s_DestroyCalls;
    s_LastDestroyedID = ScriptingObjectArg{object}.GetInstanceID();
    s_LastDelay = delay;
}

ScriptingObject NativeClone(ScriptingObject source)
{
    ++s_CloneCalls;
    return source;
}

ScriptingObject NativeInstantiate(ScriptingObject source, DerozEngine::Vector3* position,
                                  DerozEngine::Quaternion* rotation)
{
    ++s_CloneCalls;
    s_Position = *position;
    s_Rotation = *rotation;
    return source;
}

ScriptingArray NativeFindObjectsOfType(ScriptingSystemType)
{
    return s_FindResult;
}
} // namespace

TEST_F(ObjectTests, WrapperKeepsItsFieldsAtTheFixedPlaces)
{
    ScriptingClass const klass = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "Object");
    ASSERT_EQ(klass, Object::s_Class);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingFieldFromName(klass, "m_InstanceID")), 16);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingFieldFromName(klass, "m_CachedPtr")), 24);
    Object* const wrapper = Wrapper(7, &s_NativeObject);
    EXPECT_EQ(wrapper->GetInstanceID(), 7);
    EXPECT_EQ(wrapper->GetCachedPtr(), &s_NativeObject);
    Object* const unbound = static_cast<Object*>(ScriptingObjectNew(klass));
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetInstanceID(), 0);
    EXPECT_EQ(unbound->GetCachedPtr(), nullptr);
}

TEST_F(ObjectTests, ComparisonAndTruthFollowTheWrapperTable)
{
    Object* const live = Wrapper(10, &s_NativeObject);
    Object* const sameObject = Wrapper(10, &s_NativeObject);
    Object* const other = Wrapper(11, &s_NativeObject);
    Object* const stale = Wrapper(12, &s_NativeObject);
    Destroyed(stale);
    Object* const otherStale = Wrapper(13, &s_NativeObject);
    Destroyed(otherStale);
    Object* const unbound = ManagedNew<Object>();

    struct Case
    {
        const char* description;
        Object* left;
        Object* right;
        bool equal;
    };
    const Case cases[] = {
        {"null, null", nullptr, nullptr, true},
        {"live, null", live, nullptr, false},
        {"null, live", nullptr, live, false},
        {"stale, null", stale, nullptr, true},
        {"null, stale", nullptr, stale, true},
        {"unbound, null", unbound, nullptr, true},
        {"stale, other stale", stale, otherStale, true},
        {"stale, live", stale, live, false},
        {"two wrappers of one object", live, sameObject, true},
        {"different objects", live, other, false},
        {"unbound, stale", unbound, stale, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.description);
        EXPECT_EQ(Object::op_Equality(entry.left, entry.right), entry.equal);
        EXPECT_EQ(Object::op_Inequality(entry.left, entry.right), !entry.equal);
    }

    EXPECT_FALSE(Object::op_Implicit(nullptr));
    EXPECT_TRUE(Object::op_Implicit(live));
    EXPECT_FALSE(Object::op_Implicit(stale));
    EXPECT_FALSE(Object::op_Implicit(unbound));
    EXPECT_NE(static_cast<System::Object*>(stale), nullptr) << "the reference itself stays valid";

    System::String* const text = System::String::NewUtf8("not an engine object");
    EXPECT_FALSE(live->Equals(text));
    EXPECT_TRUE(stale->Equals(text));
    EXPECT_FALSE(live->Equals(nullptr));
    EXPECT_TRUE(stale->Equals(nullptr));
    EXPECT_TRUE(live->Equals(sameObject));
    EXPECT_EQ(stale->GetHashCode(), 0);
    EXPECT_EQ(stale->GetInstanceID(), 0);
    EXPECT_EQ(live->GetHashCode(), 10);

    System::Exception* const aliveOfNull = RaisedManagedException([] { Object::IsNativeObjectAlive(nullptr); });
    ASSERT_NE(aliveOfNull, nullptr);
    EXPECT_EQ(aliveOfNull->GetManagedClass(), System::NullReferenceException::s_Class);
}

TEST_F(ObjectTests, MissingExternRaisesOnEveryCallUntilRegisteredThenResolvesByShortName)
{
    Object* const wrapper = Wrapper(3, &s_NativeObject);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        System::Exception* const missing = RaisedManagedException([&] { wrapper->get_name(); });
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->GetManagedClass(), System::MissingMethodException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(missing), "DerozEngine.Object::get_name()");
    }

    RegisterInternalCall("DerozEngine.Object::get_name", &NativeGetName);
    char name[32];
    ManagedStringToUtf8(wrapper->get_name(), name, sizeof(name));
    EXPECT_STREQ(name, "Player");

    // An instance call on a destroyed wrapper reaches the engine, which raises.
    Destroyed(wrapper);
    System::Exception* const stale = RaisedManagedException([&] { wrapper->get_name(); });
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(stale), "");
}

TEST_F(ObjectTests, OverloadsShareOneNativeFunctionAndNullReachesItAsIdZero)
{
    RegisterInternalCall("DerozEngine.Object::Destroy", &NativeDestroy);
    s_DestroyCalls = 0;
    Object* const wrapper = Wrapper(21, &s_NativeObject);
    Object::Destroy(wrapper, 2.5f);
    EXPECT_EQ(s_LastDestroyedID, 21);
    EXPECT_EQ(s_LastDelay, 2.5f);
    Object::Destroy(wrapper);
    EXPECT_EQ(s_LastDelay, 0.0f);
    EXPECT_EQ(RaisedManagedException([] { Object::Destroy(nullptr); }), nullptr);
    EXPECT_EQ(s_LastDestroyedID, 0);
    EXPECT_EQ(s_DestroyCalls, 3);
}

TEST_F(ObjectTests, InstantiateChecksTheSourceAndPassesStructsByAddress)
{
    RegisterInternalCall("DerozEngine.Object::Internal_CloneSingle", &NativeClone);
    RegisterInternalCall("DerozEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &NativeInstantiate);
    s_CloneCalls = 0;

    System::Exception* const nullSource = RaisedManagedException([] { Object::Instantiate(nullptr); });
    ASSERT_NE(nullSource, nullptr);
    EXPECT_EQ(nullSource->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(nullSource), Object::kInstantiateNullText);
    EXPECT_NE(
        RaisedManagedException([] { Object::Instantiate(nullptr, DerozEngine::Vector3{}, DerozEngine::Quaternion{}); }),
        nullptr);
    EXPECT_EQ(s_CloneCalls, 0) << "no internal call for a null source";

    Object* const source = Wrapper(5, &s_NativeObject);
    EXPECT_EQ(Object::Instantiate(source), source);
    EXPECT_EQ(Object::Instantiate(source, DerozEngine::Vector3{1, 2, 3}, DerozEngine::Quaternion{0, 0, 0, 1}), source);
    EXPECT_EQ(s_CloneCalls, 2);
    EXPECT_EQ(s_Position.z, 3.0f);
    EXPECT_EQ(s_Rotation.w, 1.0f);
}

TEST_F(ObjectTests, FindObjectOfTypeTakesTheFirstElementOrNull)
{
    RegisterInternalCall("DerozEngine.Object::FindObjectsOfType", &NativeFindObjectsOfType);
    ScriptingSystemType const type = ScriptingClassGetSystemType(Object::s_Class);

    s_FindResult = ScriptingArrayNew(Object::s_Class, sizeof(void*), 0);
    EXPECT_EQ(Object::FindObjectOfType(type), nullptr);

    Object* const first = Wrapper(1, &s_NativeObject);
    s_FindResult = ScriptingArrayNew(Object::s_Class, sizeof(void*), 2);
    ScriptingArraySetRef(s_FindResult, 0, first);
    EXPECT_EQ(Object::FindObjectOfType(type), first);

    s_FindResult = nullptr;
    System::Exception* const noArray = RaisedManagedException([&] { Object::FindObjectOfType(type); });
    ASSERT_NE(noArray, nullptr);
    EXPECT_EQ(noArray->GetManagedClass(), System::NullReferenceException::s_Class);
}
