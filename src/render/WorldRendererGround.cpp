/*
 * Paints the flat layers that lie under everything standing on the map. Draw calls DrawGround,
 * DrawRoads and DrawGroundDecals in that order, and each paints over the one before, so yards
 * cover the road ends that run into them. The shore and the road samples come from Prepare and the
 * projection from Project, so both must have run for this world and camera.
 */
#include "render/WorldRenderer.h"

#include <algorithm>

#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "harbour/HarbourController.h"
#include "logistics/TrackElement.h"
#include "platform/Isometric.h"
#include "render/WorldRendererHelpers.h"

namespace ferro::render {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::WorldDefinition;
using platform::Vec2;
using platform::Vec3;
using ui::Color;
using world::WithAlpha;

namespace {
constexpr float kRoadWidth = 0.62f;
constexpr float kRoadEdge = 0.16f;

const Color kSea = Color::Rgb(0x2C7FB8);
const Color kShallow = Color::Rgb(0x52A8D8);
const Color kSand = Color::Rgb(0xE8D49A);
const Color kGrass = Color::Rgb(0x7BC05A);
const Color kGrassDark = Color::Rgb(0x70B251);
}  // namespace

// ---- Sea, land, roads and yards ----------------------------------------------------------------

void WorldRenderer::DrawGround(Painter& pPainter, const WorldDefinition& pWorld) {
    pPainter.FillRect({0, 0, canvasWidth_, canvasHeight_}, hasSea_ ? kSea : kGrass);
    if (hasSea_) {
        // Each band reaches from its depth inland and the next covers the rest of it, so the order
        // matters. With the shore at 7, shallows start at 4.8, sand at 7 and grass at 8.
        HalfPlanePolygon(pPainter, shore_ - 2.2f, kShallow);
        HalfPlanePolygon(pPainter, shore_, kSand);
        HalfPlanePolygon(pPainter, shore_ + 1.0f, kGrass);
    }
    // A faint checker of fields across the map.
    const Vec3 lo = pWorld.mapMin;
    const Vec3 hi = pWorld.mapMax;
    const float cell = 6;
    for (int gy = 0; lo.y + static_cast<float>(gy) * cell < hi.y; ++gy)
        for (int gx = 0; lo.x + static_cast<float>(gx) * cell < hi.x; ++gx) {
            // Only the darker half of the checker is drawn; the grass already there serves as the
            // other half.
            if ((gx + gy) % 2 != 0) continue;
            const Vec3 c{lo.x + (static_cast<float>(gx) + 0.5f) * cell,
                         lo.y + (static_cast<float>(gy) + 0.5f) * cell, 0};
            // Taking a whole cell off the centre's depth keeps the tile's near corner off the
            // sand: with the shore at 7, a centre needs a depth of at least 14.
            if (hasSea_ && platform::Isometric::Depth(c) - cell < shore_ + 1.0f) continue;
            if (!OnScreen(c, cell * 1.5f)) continue;
            GroundQuad(pPainter, c, cell * 0.5f, cell * 0.5f, kGrassDark);
        }
}

void WorldRenderer::DrawRoads(Painter& pPainter, const WorldDefinition& pWorld) {
    // Three passes so that kerbs never cover a neighbouring road's surface: kerbs, surfaces,
    // markings.
    for (int pass = 0; pass < 3; ++pass) {
        for (const RoadStrip& strip : strips_) {
            // A transition's look takes precedence over the owner's state. A road with neither
            // counts as unlocked.
            FACTORYSTATE look = FACTORYSTATE::UNLOCKED;
            if (strip.transition >= 0)
                look = pWorld.allTrackTransitions[static_cast<std::size_t>(strip.transition)].look;
            else if (strip.owner != nullptr && strip.owner->state == FACTORYSTATE::LOCKED)
                look = FACTORYSTATE::LOCKED;
            Color color;
            float half = kRoadWidth * 0.5f;
            if (pass == 0) {
                if (look == FACTORYSTATE::LOCKED) continue;
                color = Color::Rgb(0x4A4F55);
                half += kRoadEdge;
            } else if (pass == 1) {
                color = look == FACTORYSTATE::UNLOCKED     ? Color::Rgb(0x6B7078)
                        : look == FACTORYSTATE::TRANSITION ? Color::Rgb(0xB9A57A)
                                                           : WithAlpha(Color::Rgb(0xC9CCB8), 0.55f);
                // Locked roads get only this pass, as a faint strip about 0.43 wide instead of
                // 0.62, without kerb or markings.
                if (look == FACTORYSTATE::LOCKED) half *= 0.7f;
            } else {
                if (look == FACTORYSTATE::LOCKED) continue;
                color = look == FACTORYSTATE::UNLOCKED ? Color::Rgb(0xF2F2EA) : Color::Rgb(0xF2B134);
                half = look == FACTORYSTATE::UNLOCKED ? 0.045f : 0.09f;
            }
            // Stops one short of the strip's end because each piece needs two samples. One step
            // more would join this road to the first sample of the next one in the shared vector.
            for (std::size_t k = strip.first; k + 1 < strip.first + strip.count; ++k) {
                const RoadSample& a = samples_[k];
                const RoadSample& b = samples_[k + 1];
                // A piece is skipped only if both its ends are off screen, so roads don't break
                // off at the edge.
                if (!OnScreen(a.point, 2.0f) && !OnScreen(b.point, 2.0f)) continue;
                // Markings are dashes: every other piece.
                if (pass == 2 && ((k - strip.first) % 2 == 1)) continue;
                // Kerbs and surfaces are lengthened by 0.05 at both ends so that neighbouring
                // pieces overlap and bends show no gaps. Dashes keep their exact length.
                const float ext = pass == 2 ? 0.0f : 0.05f;
                const Vec3 dir = b.point - a.point;
                const float len = platform::Length(dir);
                // Scales the piece's direction to the overlap: a length of 0.5 gives a factor of
                // 0.1. Two samples at the same point would divide by zero, so they get no
                // extension.
                const Vec3 e = len > 0 ? dir * (ext / len) : Vec3{};
                const Vec3 a0 = a.point - e, b0 = b.point + e;
                // The corners run round the outline, out along one side and back along the other;
                // another order would make the quad cross itself.
                const Vec2 q[4] = {ToCanvas(a0 + a.side * half), ToCanvas(b0 + b.side * half),
                                   ToCanvas(b0 - b.side * half), ToCanvas(a0 - a.side * half)};
                pPainter.Quad(q, color);
            }
        }
    }
    // Counts all strips, including those off screen.
    stats_.roads = static_cast<int>(strips_.size());
}

void WorldRenderer::DrawGroundDecals(Painter& pPainter, const WorldDefinition& pWorld) {
    for (const auto& factory : pWorld.factories) {
        const FactoryController& f = *factory;
        if (!OnScreen(f.position, 4)) continue;
        if (f.isHarbour) {
            const auto* harbour = dynamic_cast<const harbour::HarbourController*>(&f);
            const Vec3 o = pWorld.stockOrigin;
            GroundQuad(pPainter, {o.x - 1.22f, o.y + 1.22f, 0.01f}, 1.75f, 1.75f, Color::Rgb(0xAEB4BA));
            GroundQuad(pPainter, {pWorld.shipDock.x + 1.2f, pWorld.shipDock.y + 1.2f, 0.01f}, 2.2f, 2.2f,
                       Color::Rgb(0x9DA3A9));
            if (harbour != nullptr) {
                const harbour::HarbourStock& stock = harbour->harbourStock;
                // Marks no more slots than the rows can hold: with 20 containers allowed but 3
                // rows of 6, 18 are drawn.
                const int shown = std::min(stock.maxContainers, stock.maxRows * stock.containersPerRow);
                for (int i = 0; i < shown; ++i) {
                    const Vec3 s = stock.origin + harbour::HarbourStock::SlotPosition(
                                                      i, stock.maxContainers, stock.containersPerRow,
                                                      stock.maxRows, stock.gridRowWidth);
                    GroundQuad(pPainter, {s.x, s.y, 0.02f}, 0.25f, 0.25f, Color::Rgb(0x8C939A));
                }
            }
            // The harbour has its own paving, so it skips the shadow, yard and input places drawn
            // for other factories.
            continue;
        }
        // The shadow goes down before the yard, which then covers part of it.
        GroundShadow(pPainter, {f.position.x + 0.35f, f.position.y + 0.35f, 0}, 1.9f, 0.35f);
        // The yard in front of the building, where its boxes wait.
        GroundQuad(pPainter, {f.position.x, f.position.y, 0.01f}, 1.45f, 1.45f,
                   f.state == FACTORYSTATE::UNLOCKED ? Color::Rgb(0xC8C2AE) : Color::Rgb(0xB5B7A8));
        // One mark for each input place, fainter until the factory is unlocked.
        for (const factories::InputSet& slot : f.inputSets)
            GroundQuad(pPainter, {slot.position.x, slot.position.y, 0.02f}, 0.27f, 0.27f,
                       WithAlpha(Color::Rgb(0x6E6A5E), f.state == FACTORYSTATE::UNLOCKED ? 0.8f : 0.35f));
    }
}

}  // namespace ferro::render
