/*
 * Two ways to destroy an engine object: one defers while the application is playing, the other
 * defers outside the editor.
 */
#include "Managed/UI/Graphics/Misc.h"

#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
void Misc::Destroy(DerozEngine::Object* obj)
{
    if (IsNone(obj))
        return;
    if (!Application::get_isPlaying())
    {
        DerozEngine::Object::DestroyImmediate(obj);
        return;
    }
    // Deferred destruction leaves the object alive for now, so detaching it first takes it out of
    // its parent's children at once.
    if (GameObject* const gameObject = dynamic_cast<GameObject*>(obj))
        gameObject->get_transform()->SetParent(nullptr);
    DerozEngine::Object::Destroy(obj);
}

void Misc::DestroyImmediate(DerozEngine::Object* obj)
{
    if (IsNone(obj))
        return;
    if (Application::get_isEditor())
        DerozEngine::Object::DestroyImmediate(obj);
    else
        DerozEngine::Object::Destroy(obj);
}
} // namespace DerozEngine::UI
