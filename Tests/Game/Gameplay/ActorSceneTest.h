#pragma once

// The coins' sprites and the turrets' aim lines are the engine's renderers.
#define DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS

#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

// 2D bodies are the scene's stand-in components: a body's position is its
// object's, and a move puts the object there at once.
inline void FakeBodyPosition(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const position)
{
    const DerozEngine::Vector3 at = body->get_transform()->get_position();
    *position = DerozEngine::Vector2(at.x, at.y);
}

inline void FakeMovePosition(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const position)
{
    body->get_transform()->set_position(DerozEngine::Vector3(position->x, position->y, 0.0f));
}

// The gameplay's actors in a game scene: the tween runner and the pool
// manager woken, a game-state manager on an inactive player object, a scene
// controller with view half extents (8, 5) in the playing state.
class ActorSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseRendererStandIns = false;
        GameSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &FakeBodyPosition);
        StandInInternalCall(
            "DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition(DerozEngine.Rigidbody2D,DerozEngine.Vector2&)",
            &FakeMovePosition);
        Deroz::GameObject* const services = MakeGameObject("Services", {});
        m_Runner = AddGameScript<game::framework::TweenRunner>(*services, "Framework", "TweenRunner");
        m_Pools = AddGameScript<game::framework::PoolManager>(*services, "Framework", "PoolManager");
        // Kept from culling what lies outside the (absent) camera's view.
        m_Pools->set_enabled(false);
        m_Player = MakeGameObject("Player", {}, false);
        game::ManagerBehaviour::Instance =
            AddGameScript<game::framework::GameStateManager>(*m_Player, "Framework", "GameStateManager");
        m_Scene = AddGameScript<game::GameSceneController>(*MakeGameObject("Scene", {}, false), "Game",
                                                           "GameSceneController");
        m_Scene->viewHalfWidth = 8.0f;
        m_Scene->viewHalfHeight = 5.0f;
        m_Scene->state = game::GameSceneController::kPlayingState;
        game::GameSceneController::Instance = m_Scene;
    }

    void RegisterTestClasses() override
    {
        GameSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(::Renderer::kClassID, &::Renderer::RegisterClassInfo, &::Renderer::InitializeClass,
                               nullptr, &::Renderer::CleanupClass);
        RegisterClassCallbacks(::SpriteRenderer::kClassID, &::SpriteRenderer::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(::LineRenderer::kClassID, &::LineRenderer::RegisterClassInfo,
                               &::LineRenderer::InitializeClass, nullptr, &::LineRenderer::CleanupClass);
    }

    void TearDown() override
    {
        game::ManagerBehaviour::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        DestroyRootHierarchies();
        GameSceneTest::TearDown();
        gSceneTestsUseRendererStandIns = true;
    }

    static DerozEngine::GameObject* Wrap(Deroz::GameObject* const object)
    {
        return WrapperOf<DerozEngine::GameObject>(object);
    }

    game::framework::TweenRunner* m_Runner = nullptr;
    game::framework::PoolManager* m_Pools = nullptr;
    Deroz::GameObject* m_Player = nullptr;
    game::GameSceneController* m_Scene = nullptr;
};
