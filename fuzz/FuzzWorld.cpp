// World and balancing loaders: any file either loads or is refused with an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"

using namespace ferro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string text(reinterpret_cast<const char*>(pData), pSize);
    // The false turns off parse exceptions: malformed text comes back as a discarded value, and
    // the run ends there.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    factories::WorldDefinition world;
    // The result is ignored, so the balancing loader below still gets the same JSON when this one
    // refuses it.
    factories::WorldLoader::LoadWorldJson(json, "fuzz", world, error);
    economy::ValueLibrary library;
    core::GeneralLibrary general;
    // The library is initialised only after a successful load.
    if (economy::BalancingLoader::LoadWorldJson(json, "fuzz", library, &general, error))
        library.InitValueLibrary(1);
    return 0;
}
