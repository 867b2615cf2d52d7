#include "factories/HarbourHooks.h"

#include "core/App.h"

namespace ferro::factories {

namespace {

// Constant-initialised, so an installation during static start-up always finds it ready.
HarbourMaker gHarbourMaker = nullptr;

}  // namespace

bool InstallHarbourMaker(HarbourMaker pMaker) {
    gHarbourMaker = pMaker;
    return true;
}

std::unique_ptr<FactoryController> MakeHarbour() {
    if (gHarbourMaker != nullptr) return gHarbourMaker();
    if (core::App* app = core::App::Current()) app->log().Error("no harbour maker is installed");
    auto plain = std::make_unique<FactoryController>();
    plain->isHarbour = true;
    return plain;
}

}  // namespace ferro::factories
