/*
 * Supplies what a sim command needs around a game session: strict parsing of numbers given as
 * text, the options the session is built from, and a camera move that brings a map node into view.
 * The parsers write their output only on success, so a caller's value survives bad text.
 */
#include "SimSession.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "services/LocalAdNetwork.h"
#include "ui/Camera.h"
#include "ui/CameraController.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

bool ParseWhole(const std::string& pText, std::uint64_t& pOut) {
    std::uint64_t value = 0;
    const char* end = pText.data() + pText.size();
    const auto [ptr, ec] = std::from_chars(pText.data(), end, value);
    // Refuses trailing characters ("12a") and values too large for 64 bits.
    if (pText.empty() || ec != std::errc() || ptr != end) return false;
    pOut = value;
    return true;
}

bool ParseDecimal(const std::string& pText, double& pOut) {
    // Filtering first keeps out forms strtod would accept, such as "-1", "1e5", "0x10" and "inf".
    if (pText.empty() || pText.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double value = std::strtod(pText.c_str(), &end);
    // "1.2.3" stops at the second dot and "." converts nothing, so both miss the end; a digit
    // string too long for a double becomes infinite.
    if (end != pText.c_str() + pText.size() || !std::isfinite(value)) return false;
    pOut = value;
    return true;
}

session::GameSessionOptions SimSessionOptions(int pWorld, std::uint64_t pSeed, bool pFresh,
                                              const std::string& pSavePath, const std::string& pDataFolder) {
    session::GameSessionOptions options;
    if (!pDataFolder.empty()) options.dataFolder = pDataFolder;
    options.world = pWorld;
    options.seed = pSeed;
    options.systemClock = false;
    options.adsMode = services::LOCALADMODE::INSTANT;
    options.log = std::make_unique<platform::StderrLog>();
    // `pFresh` wins when a save path is given as well.
    if (pFresh)
        options.fresh = true;
    else if (!pSavePath.empty())
        options.savePath = pSavePath;
    else
        options.store = std::make_unique<platform::MemoryStore>();
    return options;
}

bool ScrollIntoView(ui::WorldUi& pUi, ui::Node& pNode) {
    const ui::Node* anchored = &pNode;
    while (anchored != nullptr && !anchored->worldAnchored) anchored = anchored->Parent();
    ui::Camera& camera = pUi.camera();
    if (anchored == nullptr) return false;
    // The map point may show at the canvas edge while the button beside it does not; the
    // button's place is measured where the camera is now (the rest of the tree is not needed).
    pNode.LayoutPath(&camera);
    const ui::Rect& r = pNode.rect;
    // A partly visible button counts as on the canvas; one that only touches the edge does not.
    const bool onCanvas =
        r.Right() > 0 && r.x < camera.canvasWidth && r.Bottom() > 0 && r.y < camera.canvasHeight;
    if (camera.IsViewable(anchored->mapPoint) && onCanvas) return false;
    ui::CameraController& controller = pUi.hud().cameraController();
    if (!controller.IsScrollingAllowed() || controller.IsPopUpOpen()) return false;
    // Clamping follows the move, so near a border the point may end up off centre; the layout was
    // computed for the old camera position and has to be redone.
    camera.position = camera.iso.ToScene(anchored->mapPoint);
    controller.ClampToBorders();
    pUi.root().InvalidateLayout();
    return true;
}

}  // namespace ferro::sim
