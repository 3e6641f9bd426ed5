#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Modules/IPhysics2D.h"

// A floor at height floorY in the 2D world: a circle whose sweep ends below
// it hits where its path crosses it. Pure, so update jobs may call it at once.
class FloorPhysics2D final : public IPhysics2D
{
public:
    void Simulate() override {}
    void Interpolate() override {}
    System::Object* CreateCollision2DObject(const ContactRecord2D&) override { return nullptr; }
    bool GetRayIntersection(const Vector3f&, const Vector3f&, float, int32_t, RaycastHit2D&) override { return false; }
    Deroz::GameObject* GetHitGameObject(const RaycastHit2D&) override { return nullptr; }
    Deroz::GameObject* GetRayIntersectionGameObject(const Vector3f&, const Vector3f&, float, int32_t) override
    {
        return nullptr;
    }
    int CircleCastBatch(const ParticleCollisionRay* rays, const size_t rayCount, ParticleCollisionHit* results,
                        const size_t capacity, int32_t, int) override
    {
        int written = 0;
        for (size_t k = 0; k < rayCount && size_t(written) < capacity; ++k)
        {
            const ParticleCollisionRay& ray = rays[k];
            const float startY = ray.start[1] - ray.radius - floorY;
            const float endY = ray.end[1] - ray.radius - floorY;
            if (!(startY >= 0.0f && endY < 0.0f))
                continue;
            const float t = startY / (startY - endY);
            const float x = ray.start[0] + (ray.end[0] - ray.start[0]) * t;
            results[written++] = ParticleCollisionHit{ray.tag, {x, floorY, 0.0f}, {0.0f, 1.0f, 0.0f}, collider, body};
        }
        hitCount.fetch_add(written, std::memory_order_relaxed);
        return written;
    }

    float floorY = 0.0f;
    int32_t collider = 0;
    int32_t body = 0;
    // Hits given out, from any thread.
    std::atomic<int64_t> hitCount{0};
};
