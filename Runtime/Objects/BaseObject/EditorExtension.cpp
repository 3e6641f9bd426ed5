/*
 * Registers EditorExtension under Object, registering Object first so that the new record can find
 * its base.
 */
#include "Runtime/Objects/BaseObject/EditorExtension.h"

void EditorExtension::RegisterClassInfo()
{
    if (Object::FindClassInfo(Object::kClassID) == nullptr)
        Object::RegisterClassInfo();
    Object::RegisterClass(kClassID, Object::kClassID, "EditorExtension", sizeof(EditorExtension),
                          &ProduceObject<EditorExtension>, false);
}
