#pragma once

// The coins' sprites and the turrets' aim lines are the engine's renderers.
#define DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS

#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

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
