#include "SimSession.h"

#include <memory>

#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "services/LocalAdNetwork.h"

namespace ferro::sim {

persistence::GameSessionOptions SimSessionOptions(int pWorld, std::uint64_t pSeed, bool pFresh,
                                                  const std::string& pSavePath) {
    persistence::GameSessionOptions options;
    options.world = pWorld;
    options.seed = pSeed;
    options.systemClock = false;
    options.adsMode = services::LOCALADMODE::INSTANT;
    options.log = std::make_unique<platform::StderrLog>();
    if (pFresh)
        options.fresh = true;
    else if (!pSavePath.empty())
        options.savePath = pSavePath;
    else
        options.store = std::make_unique<platform::MemoryStore>();
    return options;
}

}  // namespace ferro::sim
