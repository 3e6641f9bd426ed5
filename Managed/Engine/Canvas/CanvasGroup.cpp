#include "Managed/Engine/Canvas/CanvasGroup.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
float CanvasGroup::get_alpha()
{
    return DEROZ_EXTERN(float (*)(CanvasGroup*), "DerozEngine.CanvasGroup::get_alpha()")(this);
}

void CanvasGroup::set_alpha(const float value)
{
    DEROZ_EXTERN(void (*)(CanvasGroup*, float), "DerozEngine.CanvasGroup::set_alpha(System.Single)")(this, value);
}

bool CanvasGroup::get_interactable()
{
    return DEROZ_EXTERN(bool (*)(CanvasGroup*), "DerozEngine.CanvasGroup::get_interactable()")(this);
}

void CanvasGroup::set_interactable(const bool value)
{
    DEROZ_EXTERN(void (*)(CanvasGroup*, bool), "DerozEngine.CanvasGroup::set_interactable(System.Boolean)")
    (this, value);
}

bool CanvasGroup::get_blocksRaycasts()
{
    return DEROZ_EXTERN(bool (*)(CanvasGroup*), "DerozEngine.CanvasGroup::get_blocksRaycasts()")(this);
}

void CanvasGroup::set_blocksRaycasts(const bool value)
{
    DEROZ_EXTERN(void (*)(CanvasGroup*, bool), "DerozEngine.CanvasGroup::set_blocksRaycasts(System.Boolean)")
    (this, value);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    return DEROZ_EXTERN(bool (*)(CanvasGroup*), "DerozEngine.CanvasGroup::get_ignoreParentGroups()")(this);
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, Camera*)
{
    return get_blocksRaycasts();
}
} // namespace DerozEngine
