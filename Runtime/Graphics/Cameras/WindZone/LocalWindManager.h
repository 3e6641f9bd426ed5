#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/WindZone/TreeWind.h"

// A wind state shared by every tree of one type.
struct SharedTreeWind
{
    TreeWind wind;
    bool usedThisFrame = false;
};

// The wind state of one tree, with the bounds the spherical zones are tested against.
struct LocalTreeWind
{
    AABB bounds;
    TreeWind wind;
    bool usedThisFrame = false;
};

// Owns the tree wind states and advances them once per frame from the wind
// zones. States not drawn in a frame are only time-stamped. Main thread only.
class LocalWindManager
{
public:
    LocalWindManager();
    ~LocalWindManager();
    LocalWindManager(const LocalWindManager&) = delete;
    LocalWindManager& operator=(const LocalWindManager&) = delete;

    // Null before start-up and after shutdown.
    static LocalWindManager* Get();
    // Creates the manager and fills the player loop's wind entry; the shader
    // property names are interned and the default sheets hashed on first use
    // once the name table exists.
    static void Initialize();
    static void Shutdown();
    // The player loop's wind entry: Update at the time manager's current time.
    static void FrameHook();

    SharedTreeWind* CreateSharedWind();
    LocalTreeWind* CreateLocalWind(const AABB& bounds);
    void DestroySharedWind(SharedTreeWind* wind);
    void DestroyLocalWind(LocalTreeWind* wind);

    // Directional zones only, summed at most once per update time.
    Vector3f GetGlobalWind();
    // The per-frame update at the time manager's current time.
    void Update(double time);

    // Hashes of the default property sheets (all wind values 0, wind off); 0
    // while the name table does not exist.
    static uint32_t GetDefaultSheetHash();
    static uint32_t GetReducedDefaultSheetHash();

private:
    dynamic_array<SharedTreeWind*> m_Shared;
    dynamic_array<LocalTreeWind*> m_Local;
    Vector3f m_GlobalWind;
    double m_GlobalWindTime;
    double m_UpdateTime;
};

// The wind values a state is driven toward: the target direction and no
// strength for wind below 1e-6, else the wind's direction and length.
void DriveTreeWind(TreeWind& wind, const Vector3f& v, double time);
