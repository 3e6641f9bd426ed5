#include "Runtime/Canvas/CanvasBindings.h"

#include <cstdint>

#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// --- CanvasGroup

float CanvasGroup_get_alpha(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetAlpha();
}

void CanvasGroup_set_alpha(const ScriptingObjectArg self, const float alpha)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetAlpha(alpha);
}

bool CanvasGroup_get_interactable(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetInteractable();
}

void CanvasGroup_set_interactable(const ScriptingObjectArg self, const uint8_t interactable)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetInteractable(interactable != 0);
}

bool CanvasGroup_get_blocksRaycasts(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetBlocksRaycasts();
}

void CanvasGroup_set_blocksRaycasts(const ScriptingObjectArg self, const uint8_t blocksRaycasts)
{
    self.GetNativeOrThrow<UI::CanvasGroup>()->SetBlocksRaycasts(blocksRaycasts != 0);
}

bool CanvasGroup_get_ignoreParentGroups(const ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<UI::CanvasGroup>()->GetIgnoreParentGroups();
}
} // namespace

void RegisterCanvasBindings()
{
    RegisterInternalCall("DerozEngine.CanvasGroup::get_alpha", &CanvasGroup_get_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_alpha", &CanvasGroup_set_alpha);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_interactable", &CanvasGroup_set_interactable);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::set_blocksRaycasts", &CanvasGroup_set_blocksRaycasts);
    RegisterInternalCall("DerozEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);
}
