#pragma once
// World 1 as the player sees it, for the drawing tests and the frame benchmark: the real world
// data on an in-memory store and a fake clock, driven frame by frame, optionally with every
// factory unlocked through the game's own purchase rules.
#include <memory>
#include <string>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "platform/Clock.h"
#include "platform/MemoryStore.h"
#include "render/WorldRenderer.h"
#include "scene/WorldScene.h"
#include "ui/Camera.h"

namespace ferro::render::testing {

class RenderTestWorld {
  public:
    // False with the loader's message when world 1 cannot be loaded.
    bool Load(std::string& pError, int pWorld = 1) {
        economy::ValueLibrary balancing;
        core::GeneralLibrary general;
        factories::WorldDefinition world;
        if (!factories::WorldLoader::LoadWorld(FERRO_DATA_DIR, pWorld, world, balancing, &general, pError))
            return false;
        auto clock = std::make_unique<platform::FakeClock>();
        clock_ = clock.get();
        app.SetClock(std::move(clock));
        app.SetStore(std::make_unique<platform::MemoryStore>());
        scene = &scene::WorldScene::Load(app, std::move(world), std::move(balancing), general);
        WorldRenderer::FitCamera(scene->world(), camera, 20);
        return true;
    }

    // Buys every factory in list order with cash earned for the purpose, as a player would.
    void UnlockEverything() {
        for (int round = 0; round < 64; ++round) {
            bool any = false;
            for (const auto& factory : scene->world().factories) {
                if (factory->isHarbour || factory->state == factories::FACTORYSTATE::UNLOCKED) continue;
                any = true;
                if (!factory->view.isNextFactory) continue;
                scene->game().EarnCash(factory->unlockCost + 1, false);
                factory->UnlockFactoryCash();
                Run(1);
            }
            if (!any) return;
        }
    }

    void Run(int pFrames, float pFrameSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < pFrames; ++i) {
            clock_->AdvanceSeconds(pFrameSeconds);
            scene->Frame(pFrameSeconds);
            // No popup layer here: celebrations end at once and offers are taken.
            factories::PendingPopups& popups = scene->popups();
            while (!popups.overlays.empty()) {
                if (popups.overlays.front().onConfirm)
                    popups.Confirm();
                else
                    popups.Finish();
            }
            popups.notifications.clear();
        }
    }

    ~RenderTestWorld() {
        if (scene != nullptr) scene->Teardown();
        app.ClearActiveScene();
    }

    core::App app;
    scene::WorldScene* scene = nullptr;
    ui::Camera camera;

  private:
    platform::FakeClock* clock_ = nullptr;
};

}  // namespace ferro::render::testing
