/*
 * Backs the managed blit, textured-rectangle, immediate-mode and GUI hit-test calls, translating
 * script arguments and passing them to the blit helpers, the GfxDevice or a GUILayer. Optional
 * objects become null pointers, while required ones raise. The GL functions work as a sequence on
 * the shared device: a pass is set, GL_Begin opens a primitive, color, texture coordinate and
 * vertex calls feed it, and GL_End closes it. RegisterCameraEffectBindings has to run before
 * scripts can reach any of this.
 */
#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The native object of an optional argument: null for a null or destroyed wrapper.
template <class T>
T* OptionalEffectNative(const ScriptingObjectArg argument)
{
    return argument.IsNull() ? nullptr : static_cast<T*>(argument.GetCachedPtr());
}

void Graphics_Blit(const ScriptingObjectArg source, const ScriptingObjectArg destination)
{
    BlitTexture(OptionalEffectNative<Texture>(source), OptionalEffectNative<RenderTexture>(destination));
}

// The material is the one required object: null and destroyed materials both raise, while source
// and destination may be null. The -1 sits where RenderToCubemap passes a face index, so no single
// cube face is chosen.
void Graphics_Internal_BlitMaterial(const ScriptingObjectArg source, const ScriptingObjectArg destination,
                                    const ScriptingObjectArg material, const int32_t pass, const bool setTarget)
{
    Deroz::Material* const native = OptionalEffectNative<Deroz::Material>(material);
    if (native == nullptr)
        RaiseArgumentException("material is null");
    BlitWithMaterial(OptionalEffectNative<Texture>(source), OptionalEffectNative<RenderTexture>(destination), native,
                     pass, setTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// The managed InternalDrawTextureArguments, naturally aligned.
struct ManagedDrawTextureArguments
{
    // On a 64-bit build the rect fills bytes 0 to 15, texture 16 to 23, sourceRect 24 to 39, the
    // four borders 40 to 55 and color 56 to 59. Four bytes of padding then align material to 64.
    Rectf screenRect;
    ScriptingObject texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    ScriptingObject material;
};
// Stops the build when a field is moved or resized, as managed memory would otherwise be read at
// the wrong offsets.
static_assert(offsetof(ManagedDrawTextureArguments, texture) == 16 &&
                  offsetof(ManagedDrawTextureArguments, sourceRect) == 24 &&
                  offsetof(ManagedDrawTextureArguments, color) == 56 &&
                  offsetof(ManagedDrawTextureArguments, material) == 64,
              "the managed record's layout");

void Graphics_DrawTexture(const ManagedDrawTextureArguments* const arguments)
{
    const ManagedDrawTextureArguments& record = *ScriptingArgumentCheckNotNull(arguments);
    // The native borders take bottom before top, the reverse of the managed record. Left 1, right
    // 2, top 3 and bottom 4 therefore become {1, 2, 4, 3}.
    const GUITextureBorders borders{static_cast<float>(record.leftBorder), static_cast<float>(record.rightBorder),
                                    static_cast<float>(record.bottomBorder), static_cast<float>(record.topBorder)};
    // The record holds bare object references, so they are wrapped as arguments to go through the
    // same null handling as ordinary parameters.
    DrawGUITexture(record.screenRect, OptionalEffectNative<Texture>(ScriptingObjectArg{record.texture}),
                   record.sourceRect, borders, record.color,
                   OptionalEffectNative<Deroz::Material>(ScriptingObjectArg{record.material}));
}

// --- GL: immediate-mode drawing on the device, fed to the pass last set
// through Material.SetPass.

void GL_INTERNAL_CALL_Vertex(const Vector3f* const position)
{
    const Vector3f& vertex = *ScriptingArgumentCheckNotNull(position);
    GetGfxDevice().ImmediateVertex(vertex.x, vertex.y, vertex.z);
}

void GL_INTERNAL_CALL_Color(const ColorRGBAf* const color)
{
    const ColorRGBAf& value = *ScriptingArgumentCheckNotNull(color);
    GetGfxDevice().ImmediateColor(value.r, value.g, value.b, value.a);
}

void GL_TexCoord2(const float x, const float y)
{
    // The two-component form supplies zero as the third coordinate.
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

// Maps the script's mode number to a native primitive: 4 gives triangles and 7 quads, while a
// number without a case, such as 2, raises. The default branch must not fall through, because
// primitive has no value there.
void GL_Begin(const int32_t mode)
{
    GfxPrimitiveType primitive;
    switch (mode)
    {
    case 1:
        primitive = kPrimitiveLines;
        break;
    case 4:
        primitive = kPrimitiveTriangles;
        break;
    case 5:
        primitive = kPrimitiveTriangleStrip;
        break;
    case 7:
        primitive = kPrimitiveQuads;
        break;
    default:
        RaiseDerozException("%s", "Invalid mode for GL.Begin");
    }
    // The vertex channels come from the last pass set by script, so Material.SetPass has to be
    // called before GL.Begin.
    GetGfxDevice().ImmediateBegin(primitive, GetScriptingSetPassChannels());
}

void GL_End()
{
    GetGfxDevice().ImmediateEnd();
}

// Finds the camera the layer belongs to by scanning the components of its own game object, then
// asks the layer what lies under the position.
ScriptingObject GUILayer_INTERNAL_CALL_HitTest(const ScriptingObjectArg self, const Vector3f* const position)
{
    GUILayer* const layer = self.GetNativeOrThrow<GUILayer>();
    Camera* camera = nullptr;
    if (Deroz::GameObject* const gameObject = layer->GetGameObjectPtr())
    {
        // The loop stops at the first Camera, so component order decides if there are several.
        for (int i = 0; i < gameObject->GetComponentCount() && camera == nullptr; ++i)
        {
            Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClass(Camera::kClassID))
                camera = static_cast<Camera*>(component);
        }
    }
    // A layer without a camera, or a null position, counts as hitting nothing; the null position
    // does not raise here, unlike the pointer arguments of the GL calls.
    if (camera == nullptr || position == nullptr)
        return ScriptingObject();
    return GetOrCreateScriptingWrapper(layer->HitTest(*camera, *position));
}
} // namespace

// Each name must match its managed declaration exactly, and the function's parameters must follow
// that declaration in order and type.
void RegisterCameraEffectBindings()
{
    RegisterInternalCall("DerozEngine.Graphics::Blit", &Graphics_Blit);
    RegisterInternalCall("DerozEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
    RegisterInternalCall("DerozEngine.Graphics::DrawTexture", &Graphics_DrawTexture);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Vertex", &GL_INTERNAL_CALL_Vertex);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Color", &GL_INTERNAL_CALL_Color);
    RegisterInternalCall("DerozEngine.GL::TexCoord2", &GL_TexCoord2);
    RegisterInternalCall("DerozEngine.GL::Begin", &GL_Begin);
    RegisterInternalCall("DerozEngine.GL::End", &GL_End);
    RegisterInternalCall("DerozEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
}
