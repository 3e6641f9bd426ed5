/*
 * Adds the preload data class, by its class ID and registration function, to the list.
 */
#include "Runtime/Serialize/SerializeModule.h"

#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Serialize/Preload/PreloadData.h"

void RegisterSerializeClasses(ClassRegistrationList& list)
{
    list.Add(PreloadData::kClassID, &PreloadData::RegisterClassInfo);
}
