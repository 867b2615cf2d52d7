/*
 * Runs the world view's two halves. Update moves the effects on with frame time and starts new
 * ones by comparing the factories' earnings with the last values it saw. Draw makes sure the
 * cached roads, shore and trees fit the world, sets the projection for the camera, paints the
 * ground layers, then collects the standing things into items_, sorts them by depth and draws
 * them. Both halves share the puff and money slots, fixed arrays in which Update frees and refills
 * places and Draw only reads.
 */
#include "render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/ToolCollection.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "harbour/HarbourController.h"
#include "harbour/WaterPlaneController.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/TrackSegment.h"
#include "logistics/TrailerBase.h"
#include "logistics/Vehicle.h"
#include "logistics/VehicleWithTrailer.h"
#include "platform/Isometric.h"
#include "render/WorldRendererHelpers.h"

namespace ferro::render {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::WorldDefinition;
using platform::Vec2;
using platform::Vec3;
using ui::Color;
using world::Flat;
using world::Hash;
using world::kMoneySeconds;

namespace {
// Upper limit for the spacing of road samples, not the exact step: a road 1.5 long gets 3 steps of
// 0.5 and so 4 samples, with both ends hit exactly.
constexpr float kSampleStep = 0.6f;
}  // namespace

WorldRenderer::WorldRenderer(const Atlas& pAtlas) : atlas_(pAtlas), text_(pAtlas) {}

std::string WorldRenderer::MoneyText(double pAmount) {
    return "+<sprite=0>" + core::ToolCollection::GetNumberString(pAmount);
}

int WorldRenderer::ActiveMoneyTexts() const {
    int n = 0;
    for (const FloatingText& m : money_) n += m.active ? 1 : 0;
    return n;
}

void WorldRenderer::FitCamera(const WorldDefinition& pWorld, ui::Camera& pCamera, float pVisibleWidth) {
    // The buildings' bounds, not the map's: the map also holds the ship's lanes far out at sea.
    Vec2 a{1e9f, 1e9f}, b{-1e9f, -1e9f};
    // The corners start inverted, so the first building sets both. Without buildings they would
    // stay at the huge start values, hence the reset to the scene origin below.
    for (const auto& factory : pWorld.factories) {
        const Vec2 s = pCamera.iso.ToScene(factory->position);
        a = {std::min(a.x, s.x), std::min(a.y, s.y)};
        b = {std::max(b.x, s.x), std::max(b.y, s.y)};
    }
    if (pWorld.factories.empty()) a = b = Vec2{0, 0};
    pCamera.position = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    pCamera.visibleWidth = pVisibleWidth;
}

void WorldRenderer::Prepare(const WorldDefinition& pWorld) {
    const logistics::TrackNetwork* network = pWorld.network.get();
    const std::size_t count = network != nullptr ? network->elements.size() : 0;
    // The cache is keyed by the addresses of world and network and by the element count. Other
    // changes, such as a factory that moves, don't trigger a rebuild.
    if (prepared_ == &pWorld && preparedNetwork_ == network && preparedElements_ == count) return;
    prepared_ = &pWorld;
    preparedNetwork_ = network;
    preparedElements_ = count;
    strips_.clear();
    samples_.clear();
    trees_.clear();

    if (network != nullptr) {
        for (const auto& owned : network->elements) {
            const logistics::TrackElement* element = owned.get();
            const logistics::TrackSegment& segment = element->forewardTrack;
            if (!segment.HasGeometry()) continue;
            RoadStrip strip;
            strip.element = element;
            // All roads share one sample vector. Strips hold an index and a count, not pointers,
            // because the vector may reallocate while it grows.
            strip.first = samples_.size();
            const float length = segment.GetLength();
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
            for (int i = 0; i <= steps; ++i) {
                const float d = length * static_cast<float>(i) / static_cast<float>(steps);
                const Vec3 p = segment.GetPointOnPath(d);
                const Vec2 t = Flat(segment.GetTangent(d));
                // The side is the flat tangent turned a quarter: (1, 0) becomes (0, 1). Points are
                // put at height 0, so roads lie flat whatever the path's z.
                samples_.push_back(RoadSample{{p.x, p.y, 0}, {-t.y, t.x, 0}, d});
            }
            strip.count = samples_.size() - strip.first;
            // The first transition that lists the element wins and ends the search; for the owner
            // below, the last matching factory wins.
            for (std::size_t k = 0; k < pWorld.allTrackTransitions.size() && strip.transition < 0; ++k)
                for (const logistics::TrackElement* e : pWorld.allTrackTransitions[k].transitionObject)
                    if (e == element) strip.transition = static_cast<int>(k);
            for (const auto& factory : pWorld.factories)
                for (const logistics::TrackElement* e : factory->outputTracks)
                    if (e == element) strip.owner = factory.get();
            strips_.push_back(strip);
        }
    }

    // The sea lies below the harbour, halfway between it and the ship's dock.
    hasSea_ = false;
    for (const auto& factory : pWorld.factories)
        if (factory->isHarbour) {
            // Depths of 10 for the harbour and 4 for the dock put the shore at 7. Smaller depths
            // are sea, larger ones land.
            shore_ = (platform::Isometric::Depth(factory->position) +
                      platform::Isometric::Depth(pWorld.shipDock)) *
                     0.5f;
            hasSea_ = true;
        }

    // Trees on the open land: away from roads, buildings and the shore.
    const Vec3 lo = pWorld.mapMin;
    const Vec3 hi = pWorld.mapMax;
    const float cell = 3.2f;
    for (int gy = 0; lo.y + static_cast<float>(gy) * cell < hi.y; ++gy)
        for (int gx = 0; lo.x + static_cast<float>(gx) * cell < hi.x; ++gx) {
            // Each cell holds at most one tree, and a hash above 0.55 leaves it empty. Further
            // hashes of the cell's indices shift the tree inside the cell, so the grid doesn't
            // show.
            if (Hash(gx, gy) > 0.55f) continue;
            const Vec3 p{lo.x + (static_cast<float>(gx) + Hash(gy, gx)) * cell,
                         lo.y + (static_cast<float>(gy) + Hash(gx + 7, gy + 3)) * cell, 0};
            if (hasSea_ && platform::Isometric::Depth(p) < shore_ + 3.5f) continue;
            bool clear = true;
            for (const auto& factory : pWorld.factories)
                if (platform::Distance({p.x, p.y, 0}, {factory->position.x, factory->position.y, 0}) < 3.6f)
                    clear = false;
            // Testing the sample points alone is enough to keep trees off the road, as they lie at
            // most 0.6 apart along it and the box reaches 1.6 to each side.
            for (std::size_t s = 0; clear && s < samples_.size(); s += 1)
                if (std::fabs(samples_[s].point.x - p.x) < 1.6f &&
                    std::fabs(samples_[s].point.y - p.y) < 1.6f)
                    clear = false;
            if (pWorld.factories.size() > 0) {
                const Vec3 stock = pWorld.stockOrigin;
                if (std::fabs(stock.x - p.x) < 4 && std::fabs(stock.y - p.y) < 4) clear = false;
            }
            if (clear) trees_.push_back(p);
        }
}

// Reads the camera's mapping off the origin and the three unit points, so ToCanvas needs only a
// few multiplications per point. This holds as long as the mapping is affine. If the origin lands
// on (400, 300) and x = 1 on (432, 316), m_[0] is 32 and m_[4] is 16, and x = 2 lands on (464,
// 332).
void WorldRenderer::Project(const ui::Camera& pCamera) {
    const Vec2 o = pCamera.WorldToCanvas({0, 0, 0});
    const Vec2 ex = pCamera.WorldToCanvas({1, 0, 0});
    const Vec2 ey = pCamera.WorldToCanvas({0, 1, 0});
    const Vec2 ez = pCamera.WorldToCanvas({0, 0, 1});
    m_[0] = ex.x - o.x;
    m_[1] = ey.x - o.x;
    m_[2] = ez.x - o.x;
    m_[3] = o.x;
    m_[4] = ex.y - o.y;
    m_[5] = ey.y - o.y;
    m_[6] = ez.y - o.y;
    m_[7] = o.y;
    canvasWidth_ = pCamera.canvasWidth;
    canvasHeight_ = pCamera.canvasHeight;
    pixelsPerScene_ = pCamera.visibleWidth > 0 ? pCamera.canvasWidth / pCamera.visibleWidth : 1.0f;
}

// Tests a single point, so the margin has to cover the reach of the shape around it. It is in
// scene units: a margin of 2 at 40 pixels per unit allows 80 pixels beyond each edge.
bool WorldRenderer::OnScreen(Vec3 p, float pMargin) const {
    const Vec2 c = ToCanvas(p);
    const float m = pMargin * pixelsPerScene_;
    return c.x >= -m && c.y >= -m && c.x <= canvasWidth_ + m && c.y <= canvasHeight_ + m;
}

// Takes the first free slot. When all are busy the new puff is dropped, so the effects never
// allocate or cut short a running one.
void WorldRenderer::SpawnPuff(Vec3 pPoint, float pLife, float pSize, bool pDark) {
    for (Puff& p : puffs_)
        if (p.life <= 0) {
            p = Puff{pPoint, 0, pLife, pSize, pDark};
            return;
        }
}

void WorldRenderer::Update(const WorldDefinition& pWorld, const logistics::GamePool* pPool,
                           float pFrameSeconds) {
    const float dt = std::max(0.0f, pFrameSeconds);
    time_ += dt;
    ++frame_;
    // A new world or a changed factory count resizes the per-factory arrays, which the loop below
    // indexes in step with the factories. The current earnings become the baseline, or all money
    // earned earlier would pop up as one payment.
    if (updated_ != &pWorld || lastCash_.size() != pWorld.factories.size()) {
        updated_ = &pWorld;
        lastCash_.assign(pWorld.factories.size(), 0);
        chimneyClock_.assign(pWorld.factories.size(), 0);
        for (std::size_t i = 0; i < pWorld.factories.size(); ++i)
            lastCash_[i] = pWorld.factories[i]->cashEarned;
        for (FloatingText& m : money_) m.active = false;
        for (Puff& p : puffs_) p.life = 0;
    }
    for (Puff& p : puffs_) {
        if (p.life <= 0) continue;
        p.age += dt;
        p.point.z += dt * 0.9f;
        if (p.age >= p.life) p.life = 0;
    }
    for (FloatingText& m : money_) {
        if (!m.active) continue;
        m.age += dt;
        if (m.age >= kMoneySeconds) m.active = false;
    }
    for (std::size_t i = 0; i < pWorld.factories.size(); ++i) {
        const FactoryController& f = *pWorld.factories[i];
        if (f.cashEarned > lastCash_[i]) {
            // Earnings going from 120 to 150 show 30. The baseline moves on below even if no slot
            // was free, so such a payment gets no text later either.
            const double paid = f.cashEarned - lastCash_[i];
            FloatingText* slot = nullptr;
            for (FloatingText& m : money_)
                if (!m.active && slot == nullptr) slot = &m;
            if (slot != nullptr) {
                slot->active = true;
                slot->age = 0;
                // An anchor with x and y both 0 counts as unset, and the text then starts 2 above
                // the factory's position.
                slot->point = (f.moneyAnchor.x != 0 || f.moneyAnchor.y != 0)
                                  ? f.moneyAnchor
                                  : Vec3{f.position.x, f.position.y, 2};
                // The factory's own "+$" text when it has one, else the amount paid.
                if (!f.view.moneyText.empty() && f.view.moneyText.size() < 64)
                    slot->text = f.view.moneyText;
                else
                    slot->text = MoneyText(paid);
                // Parsed once here; the runs stay with the slot while the text is active.
                ui::ParseRichText(slot->text, slot->runs);
            }
        }
        lastCash_[i] = f.cashEarned;
        if (f.state == FACTORYSTATE::UNLOCKED && f.isProducing && !f.isResource && !f.isHarbour) {
            chimneyClock_[i] += dt;
            // Puffs come at least 0.45 s apart and live 1.6 s, so a chimney has at most four in
            // the air. The clock holds its value while production pauses.
            if (chimneyClock_[i] >= 0.45f) {
                chimneyClock_[i] = 0;
                SpawnPuff({f.position.x + 0.85f, f.position.y - 0.15f, 2.15f}, 1.6f, 0.22f, true);
            }
        }
    }
    if (pPool != nullptr) {
        int k = 0;
        for (const logistics::Vehicle* v : pPool->VehiclesInUse()) {
            ++k;
            if (v->draw.smokeTime <= 0) continue;
            // Each smoking vehicle puffs on every third frame, staggered by its place in the list:
            // at frame 10 it is the turn of numbers 2, 5 and 8. This spreads the load on the puff
            // slots.
            if ((frame_ + static_cast<std::uint32_t>(k)) % 3 != 0) continue;
            const Vec2 u = Flat(v->Facing());
            const Vec3 p = v->MapPoint();
            SpawnPuff({p.x - u.x * 0.5f, p.y - u.y * 0.5f, p.z + 0.3f}, 0.6f, 0.2f, false);
        }
    }
}

void WorldRenderer::Draw(const WorldDefinition& pWorld, const logistics::GamePool* pPool,
                         const ui::Camera& pCamera, DrawList& pList) {
    // Prepare and Project must come first: the ground needs shore_ and the strips, and OnScreen
    // and ToCanvas need the matrix of this camera.
    Prepare(pWorld);
    Project(pCamera);
    stats_ = Stats{};
    Painter painter(pList, atlas_);

    DrawGround(painter, pWorld);
    DrawRoads(painter, pWorld);
    DrawGroundDecals(painter, pWorld);

    items_.clear();
    // Drops what is off screen before the sort. The object travels as a void pointer, so it must
    // be cast back to exactly the type passed here for its kind: FactoryController for FACTORY,
    // but WaterPlaneController for PLANE.
    const auto add = [&](Vec3 p, KIND kind, const void* object, int index, float margin) {
        if (!OnScreen(p, margin)) return;
        items_.push_back(Item{platform::Isometric::Depth(p), p.z, kind, object, index});
    };
    for (std::size_t i = 0; i < trees_.size(); ++i)
        add(trees_[i], KIND::TREE, nullptr, static_cast<int>(i), 2);
    for (const auto& factory : pWorld.factories) {
        const FactoryController& f = *factory;
        // Buildings sort by their back half, so boxes in their yard draw in front of them.
        Vec3 p =
            f.isHarbour ? Vec3{pWorld.stockOrigin.x + 1.25f, pWorld.stockOrigin.y + 1.2f, 0} : f.position;
        p = p + Vec3{0.4f, 0.4f, 0};
        add(p, KIND::FACTORY, &f, 0, 6);
        ++stats_.factories;
        if (const auto* plane = dynamic_cast<const harbour::WaterPlaneController*>(&f)) {
            add(plane->mapPoint, KIND::PLANE, plane, 0, 4);
        }
        if (const auto* harbour = dynamic_cast<const harbour::HarbourController*>(&f)) {
            const harbour::ContainerShip& ship = harbour->containerShip;
            ship.PlaceForDrawing();
            if (ship.visible) {
                const Vec3 base = ship.mapPosition + ship.gridOffset;
                // The ship is sorted by a point this far behind its container grid: 5 rows of 0.5
                // and a hull of 6 give 5.5. The margin grows with it, as the hull reaches well
                // away from that point.
                const float back = ship.gridRowWidth * static_cast<float>(std::max(ship.gridRows, 1)) +
                                   ship.hullLength * 0.5f;
                add({base.x, base.y + back, 0}, KIND::SHIP, &ship, 0, back + 4);
            }
        }
    }
    if (pPool != nullptr) {
        for (const logistics::Vehicle* v : pPool->VehiclesInUse()) {
            if (v->draw.scale <= 0) continue;
            add(v->MapPoint(), KIND::VEHICLE, v, 0, 2);
            ++stats_.vehicles;
            // The trailer is an item of its own, so that something standing between it and its
            // truck can sort correctly.
            if (const auto* towing = dynamic_cast<const logistics::VehicleWithTrailer*>(v))
                if (towing->trailer != nullptr && towing->trailer->IsAttached() &&
                    towing->trailer->Scale() > 0)
                    add(towing->trailer->MapPoint(), KIND::TRAILER, towing->trailer, 0, 2);
        }
        for (const logistics::Container* c : pPool->ContainersInUse()) {
            if (!c->visible || c->place == logistics::CONTAINERPLACE::POOL || c->scale <= 0.01f) continue;
            if (c->containerLoad.id == 0) continue;
            add(c->GetWorldPosition(), KIND::CONTAINER, c, 0, 2);
            ++stats_.containers;
        }
    }
    for (std::size_t i = 0; i < puffs_.size(); ++i)
        if (puffs_[i].life > 0) {
            add(puffs_[i].point, KIND::PUFF, nullptr, static_cast<int>(i), 2);
            ++stats_.effects;
        }
    // Trees are counted after the cull, so this is the number on screen; factories, vehicles and
    // containers above are counted whether or not they passed it.
    for (const Item& item : items_)
        if (item.kind == KIND::TREE) ++stats_.trees;

    // Farthest first; at the same depth the lower thing first, so cargo sits on its truck.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // std::sort isn't stable, so height and then the order of KIND settle ties; without them,
        // things at equal depth could swap places between frames.
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.z != b.z) return a.z < b.z;
        return a.kind < b.kind;
    });
    for (const Item& item : items_) DrawItem(painter, pWorld, item);
    DrawMarkers(painter, pWorld);
    stats_.effects += ActiveMoneyTexts();
}

}  // namespace ferro::render
