#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// The native object of an optional argument: null for a null or destroyed wrapper.
template <class T>
T* OptionalNative(const ScriptingObjectArg argument)
{
    return argument.IsNull() ? nullptr : static_cast<T*>(argument.GetCachedPtr());
}

void Graphics_Blit(const ScriptingObjectArg source, const ScriptingObjectArg destination)
{
    BlitTexture(OptionalNative<Texture>(source), OptionalNative<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(const ScriptingObjectArg source, const ScriptingObjectArg destination,
                                    const ScriptingObjectArg material, const int32_t pass, const bool setTarget)
{
    Deroz::Material* const native = OptionalNative<Deroz::Material>(material);
    if (native == nullptr)
        RaiseArgumentException("material is null");
    BlitWithMaterial(OptionalNative<Texture>(source), OptionalNative<RenderTexture>(destination), native, pass,
                     setTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

ScriptingObject GUILayer_INTERNAL_CALL_HitTest(const ScriptingObjectArg self, const Vector3f* const position)
{
    GUILayer* const layer = self.GetNativeOrThrow<GUILayer>();
    Camera* camera = nullptr;
    if (Deroz::GameObject* const gameObject = layer->GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount() && camera == nullptr; ++i)
        {
            Deroz::Component& component = gameObject->GetComponentAtIndex(i);
            if (component.IsDerivedFromClass(Camera::kClassID))
                camera = static_cast<Camera*>(&component);
        }
    }
    if (camera == nullptr || position == nullptr)
        return ScriptingObject();
    return GetOrCreateScriptingWrapper(layer->HitTest(*camera, *position));
}
} // namespace

void RegisterCameraEffectBindings()
{
    RegisterInternalCall("DerozEngine.Graphics::Blit", &Graphics_Blit);
    RegisterInternalCall("DerozEngine.Graphics::Internal_BlitMaterial", &Graphics_Internal_BlitMaterial);
    RegisterInternalCall("DerozEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_INTERNAL_CALL_HitTest);
}
