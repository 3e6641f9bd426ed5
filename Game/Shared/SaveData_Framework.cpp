/*
 * Makes the single SaveData on the first call and returns it from then on.
 */
#include "Game/Shared/SaveData.h"

#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace game::framework
{
SaveData* SaveData::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = ManagedNew<SaveData>();
    return s_Instance;
}
} // namespace game::framework
