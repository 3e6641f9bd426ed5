/*
 * Builds the UI toolkit's class image once and hands out the same pointer afterwards through
 * s_UIImage. The register functions fill the image group by group, and the two UI helpers look up
 * or create generic definitions and find methods in class records.
 */
#include "Managed/UI/DerozUIImage.h"

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
ManagedImage* s_UIImage = nullptr;
} // namespace

// Finds the definition or creates it and marks it generic, so repeated calls with one name give
// one class. It may run in the middle of registration, when RegisterDerozUIImage returns the image
// already published.
ManagedClass* UIGenericDefinition(const char* nameSpace, const char* name)
{
    ManagedImage* const image = RegisterDerozUIImage();
    ManagedClass* const existing = ManagedClassFromName(image, nameSpace, name);
    if (existing != nullptr)
        return existing;
    ManagedClass* const definition = ManagedClassCreate(image, nameSpace, name);
    ManagedClassBuilder(definition).GenericDefinition();
    return definition;
}

// Matches by name alone: among overloads the first in the class's method order wins, and null
// means none.
const ManagedMethod* UIFindMethod(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

ManagedImage* GetDerozUIImage()
{
    return s_UIImage;
}

ManagedImage* RegisterDerozUIImage()
{
    if (s_UIImage != nullptr)
        return s_UIImage;
    RegisterDerozEngineImage();
    ManagedImage* const image = ManagedImageCreate("DerozEngine.UI", "DerozEngine.UI.dll");
    // Published first: generic instances registered below look their
    // definitions up in it.
    s_UIImage = image;
    RegisterUIPoolClasses(image);
    RegisterEventSystemClasses(image);
    RegisterInputModuleClasses(image);
    RegisterRaycasterClasses(image);
    RegisterEventTriggerClasses(image);
    RegisterCanvasUpdateClasses(image);
    RegisterTweenClasses(image);
    RegisterVertexHelperClass(image);
    RegisterLayoutClasses(image);
    RegisterLayoutComponentClasses(image);
    RegisterGraphicClasses(image);
    RegisterMaskClasses(image);
    RegisterImageClasses(image);
    RegisterSelectableClasses(image);
    RegisterTextClasses(image);
    RegisterScrollRectClasses(image);
    RegisterInputFieldClasses(image);
    RegisterDropdownClasses(image);
    return image;
}
