/*
 * Builds the game's managed image once and keeps it for later callers. Registration first has the
 * engine and UI images registered, then fills the new image group by group; the getter only reads
 * the stored pointer.
 */
#include "Game/DerozGameImage.h"

#include "Game/Framework/FrameworkRegistration.h"
#include "Game/Gameplay/GameplayRegistration.h"
#include "Game/NodeGraph/NodeGraphRegistration.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/UI/DerozUIImage.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace
{
ManagedImage* s_GameImage = nullptr;
} // namespace

ManagedImage* GetDerozGameImage()
{
    return s_GameImage;
}

ManagedImage* RegisterDerozGameImage()
{
    if (s_GameImage != nullptr)
        return s_GameImage;
    // Game classes derive from the engine API's classes and hold the UI
    // toolkit's components.
    RegisterDerozEngineImage();
    RegisterDerozUIImage();
    ManagedImage* const image = ManagedImageCreate("DerozGame", "DerozGame.dll");
    RegisterNodeGraphClasses(image);
    game::RegisterGameSharedClasses(image);
    game::framework::RegisterFrameworkClasses(image);
    game::gameplay::RegisterGameplayClasses(image);
    // Stored only after the groups are in, so until then GetDerozGameImage answers null and the
    // registration functions get the image as an argument.
    s_GameImage = image;
    return image;
}
