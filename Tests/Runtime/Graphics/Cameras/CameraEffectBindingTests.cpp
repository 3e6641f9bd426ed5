/*
 * Calls the material blit through the same by-name lookup that managed code relies on, with null
 * objects, and checks that the native side raises a managed exception with the expected class and
 * text.
 */
#include <gtest/gtest.h>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"

TEST(CameraEffectBindingTests, BlitWithoutAMaterialRaisesArgumentException)
{
    ScriptingInitializeRuntime();
    {
        // The registry lives for the process: a second registration is only logged.
        LogCapture quiet;
        RegisterCameraEffectBindings();
    }
    using BlitMaterial = void (*)(ScriptingObjectArg, ScriptingObjectArg, ScriptingObjectArg, int32_t, bool);
    // The lookup takes the name together with the signature text, so the function pointer type and
    // the signature given here must be changed together.
    const BlitMaterial call = reinterpret_cast<BlitMaterial>(const_cast<void*>(ManagedResolveInternalCall(
        "DerozEngine.Graphics::Internal_BlitMaterial",
        ManagedCallSignature<void(ScriptingObjectArg, ScriptingObjectArg, ScriptingObjectArg, int32_t, bool)>::kText)));
    ASSERT_NE(call, nullptr);

    // The three object arguments are null, and the error that comes out is the one about the
    // material.
    System::Exception* const raised = RaisedManagedException(
        [call] { call(ScriptingObjectArg{}, ScriptingObjectArg{}, ScriptingObjectArg{}, 0, false); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "material is null");
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(raised)), "ArgumentException");
}
