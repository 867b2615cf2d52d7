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
#include "logistics/VehicleShip.h"
#include "logistics/VehicleWithTrailer.h"
#include "platform/Isometric.h"

namespace ferro::render {

using factories::FACTORYSTATE;
using factories::FactoryController;
using factories::WorldDefinition;
using platform::Vec2;
using platform::Vec3;
using ui::Color;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRoadWidth = 0.62f;
constexpr float kRoadEdge = 0.16f;
constexpr float kSampleStep = 0.6f;
constexpr float kContainerHalf = 0.22f;
constexpr float kMoneySeconds = 1.3f;

const Color kSea = Color::Rgb(0x2C7FB8);
const Color kShallow = Color::Rgb(0x52A8D8);
const Color kSand = Color::Rgb(0xE8D49A);
const Color kGrass = Color::Rgb(0x7BC05A);
const Color kGrassDark = Color::Rgb(0x70B251);
const Color kLockedGrey = Color::Rgb(0x9AA1A8);

Color Mix(Color a, Color b, float t) {
    const auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color Shade(Color c, float f) {
    const auto s = [f](std::uint8_t x) {
        return static_cast<std::uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, static_cast<float>(x) * f))));
    };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

Color WithAlpha(Color c, float a) {
    c.a = static_cast<std::uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, a)) * 255.0f));
    return c;
}

Color ProductColour(const WorldDefinition& pWorld, int pProductID) {
    if (pProductID >= 1 && static_cast<std::size_t>(pProductID) <= pWorld.products.size())
        return Color::Rgb(pWorld.products[static_cast<std::size_t>(pProductID - 1)].colour);
    return Color::Rgb(0xB0B0B0);
}

Vec2 Flat(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    if (l < 1e-6f) return {1, 0};
    return {v.x / l, v.y / l};
}

// Cheap, repeatable scatter for scenery.
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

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
            strip.first = samples_.size();
            const float length = segment.GetLength();
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
            for (int i = 0; i <= steps; ++i) {
                const float d = length * static_cast<float>(i) / static_cast<float>(steps);
                const Vec3 p = segment.GetPointOnPath(d);
                const Vec2 t = Flat(segment.GetTangent(d));
                samples_.push_back(RoadSample{{p.x, p.y, 0}, {-t.y, t.x, 0}, d});
            }
            strip.count = samples_.size() - strip.first;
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
            shore_ = (platform::Isometric::Depth(factory->position) + platform::Isometric::Depth(pWorld.shipDock)) * 0.5f;
            hasSea_ = true;
        }

    // Trees on the open land: away from roads, buildings and the shore.
    const Vec3 lo = pWorld.mapMin;
    const Vec3 hi = pWorld.mapMax;
    const float cell = 3.2f;
    for (int gy = 0; lo.y + static_cast<float>(gy) * cell < hi.y; ++gy)
        for (int gx = 0; lo.x + static_cast<float>(gx) * cell < hi.x; ++gx) {
            if (Hash(gx, gy) > 0.55f) continue;
            const Vec3 p{lo.x + (static_cast<float>(gx) + Hash(gy, gx)) * cell,
                         lo.y + (static_cast<float>(gy) + Hash(gx + 7, gy + 3)) * cell, 0};
            if (hasSea_ && platform::Isometric::Depth(p) < shore_ + 3.5f) continue;
            bool clear = true;
            for (const auto& factory : pWorld.factories)
                if (platform::Distance({p.x, p.y, 0}, {factory->position.x, factory->position.y, 0}) < 3.6f) clear = false;
            for (std::size_t s = 0; clear && s < samples_.size(); s += 1)
                if (std::fabs(samples_[s].point.x - p.x) < 1.6f && std::fabs(samples_[s].point.y - p.y) < 1.6f) clear = false;
            if (pWorld.factories.size() > 0) {
                const Vec3 stock = pWorld.stockOrigin;
                if (std::fabs(stock.x - p.x) < 4 && std::fabs(stock.y - p.y) < 4) clear = false;
            }
            if (clear) trees_.push_back(p);
        }
}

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

bool WorldRenderer::OnScreen(Vec3 p, float pMargin) const {
    const Vec2 c = ToCanvas(p);
    const float m = pMargin * pixelsPerScene_;
    return c.x >= -m && c.y >= -m && c.x <= canvasWidth_ + m && c.y <= canvasHeight_ + m;
}

void WorldRenderer::Box(Painter& pPainter, Vec3 pBase, Vec2 u, float a, float b, float h, Color pColor, Color pTop) {
    const Vec2 v{-u.y, u.x};
    Vec3 corner[4];
    const float su[4] = {-1, 1, 1, -1};
    const float sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        corner[i] = {pBase.x + u.x * a * su[i] + v.x * b * sv[i], pBase.y + u.y * a * su[i] + v.y * b * sv[i], pBase.z};
    // Side i runs from corner i to corner i+1; its outward normal follows.
    const Vec2 normals[4] = {{-v.x, -v.y}, {u.x, u.y}, {v.x, v.y}, {-u.x, -u.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 n = normals[i];
        // Seen from the viewer's side of the map (towards -x, -y) only.
        if (n.x + n.y >= 0) continue;
        const float light = 0.71f - 0.09f * n.x + 0.09f * n.y;
        const Vec3 p0 = corner[i];
        const Vec3 p1 = corner[(i + 1) % 4];
        const Vec2 q[4] = {ToCanvas(p0), ToCanvas(p1), ToCanvas({p1.x, p1.y, p1.z + h}), ToCanvas({p0.x, p0.y, p0.z + h})};
        const Color top = Shade(pColor, light);
        const Color bottom = Shade(pColor, light * 0.86f);
        const Color colors[4] = {bottom, bottom, top, top};
        pPainter.Quad(q, colors);
    }
    const Vec2 t[4] = {ToCanvas({corner[0].x, corner[0].y, pBase.z + h}), ToCanvas({corner[1].x, corner[1].y, pBase.z + h}),
                       ToCanvas({corner[2].x, corner[2].y, pBase.z + h}), ToCanvas({corner[3].x, corner[3].y, pBase.z + h})};
    pPainter.Quad(t, pTop);
}

void WorldRenderer::Pyramid(Painter& pPainter, Vec3 pBase, float pHalf, float pHeight, Color pColor) {
    const Vec3 apex{pBase.x, pBase.y, pBase.z + pHeight};
    const Vec3 c[4] = {{pBase.x - pHalf, pBase.y - pHalf, pBase.z},
                       {pBase.x + pHalf, pBase.y - pHalf, pBase.z},
                       {pBase.x + pHalf, pBase.y + pHalf, pBase.z},
                       {pBase.x - pHalf, pBase.y + pHalf, pBase.z}};
    const Vec3 normals[4] = {{0, -pHeight, pHalf}, {pHeight, 0, pHalf}, {0, pHeight, pHalf}, {-pHeight, 0, pHalf}};
    // Back faces first, so the front ones cover them where the outline overlaps.
    const int order[4] = {2, 1, 0, 3};
    for (int k : order) {
        const Vec3 n = normals[k];
        if (n.x + n.y - n.z >= 0) continue;
        const float len = platform::Length(n);
        const float light = 0.62f + 0.38f * std::max(0.0f, (-0.5f * n.x - 0.2f * n.y + 0.85f * n.z) / len);
        pPainter.Triangle(ToCanvas(c[k]), ToCanvas(c[(k + 1) % 4]), ToCanvas(apex), Shade(pColor, light));
    }
}

void WorldRenderer::GroundQuad(Painter& pPainter, Vec3 c, float hx, float hy, Color pColor) {
    const Vec2 q[4] = {ToCanvas({c.x - hx, c.y - hy, c.z}), ToCanvas({c.x + hx, c.y - hy, c.z}),
                       ToCanvas({c.x + hx, c.y + hy, c.z}), ToCanvas({c.x - hx, c.y + hy, c.z})};
    pPainter.Quad(q, pColor);
}

void WorldRenderer::GroundShadow(Painter& pPainter, Vec3 c, float r, float pAlpha) {
    const Vec2 q[4] = {ToCanvas({c.x - r, c.y - r, 0}), ToCanvas({c.x + r, c.y - r, 0}), ToCanvas({c.x + r, c.y + r, 0}),
                       ToCanvas({c.x - r, c.y + r, 0})};
    pPainter.TexturedQuad(q, atlas_.SoftDisc(), WithAlpha(Color::Rgb(0x1B2A1B), pAlpha));
}

void WorldRenderer::HalfPlanePolygon(Painter& pPainter, float pMinDepth, Color pColor) {
    // A large square around the map cut along the line x + y = pMinDepth, keeping the far side.
    const Vec3 lo = prepared_->mapMin;
    const Vec3 hi = prepared_->mapMax;
    const float pad = 400;
    const Vec3 square[4] = {{lo.x - pad, lo.y - pad, 0}, {hi.x + pad, lo.y - pad, 0}, {hi.x + pad, hi.y + pad, 0},
                            {lo.x - pad, hi.y + pad, 0}};
    Vec3 kept[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = square[i];
        const Vec3 b = square[(i + 1) % 4];
        const float da = a.x + a.y - pMinDepth;
        const float db = b.x + b.y - pMinDepth;
        if (da >= 0) kept[n++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            kept[n++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
        }
    }
    for (int i = 1; i + 1 < n; ++i) pPainter.Triangle(ToCanvas(kept[0]), ToCanvas(kept[i]), ToCanvas(kept[i + 1]), pColor);
}

void WorldRenderer::DrawGround(Painter& pPainter, const WorldDefinition& pWorld) {
    pPainter.FillRect({0, 0, canvasWidth_, canvasHeight_}, hasSea_ ? kSea : kGrass);
    if (hasSea_) {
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
            if ((gx + gy) % 2 != 0) continue;
            const Vec3 c{lo.x + (static_cast<float>(gx) + 0.5f) * cell, lo.y + (static_cast<float>(gy) + 0.5f) * cell, 0};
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
                color = look == FACTORYSTATE::UNLOCKED ? Color::Rgb(0x6B7078)
                        : look == FACTORYSTATE::TRANSITION ? Color::Rgb(0xB9A57A)
                                                           : WithAlpha(Color::Rgb(0xC9CCB8), 0.55f);
                if (look == FACTORYSTATE::LOCKED) half *= 0.7f;
            } else {
                if (look == FACTORYSTATE::LOCKED) continue;
                color = look == FACTORYSTATE::UNLOCKED ? Color::Rgb(0xF2F2EA) : Color::Rgb(0xF2B134);
                half = look == FACTORYSTATE::UNLOCKED ? 0.045f : 0.09f;
            }
            for (std::size_t k = strip.first; k + 1 < strip.first + strip.count; ++k) {
                const RoadSample& a = samples_[k];
                const RoadSample& b = samples_[k + 1];
                if (!OnScreen(a.point, 2.0f) && !OnScreen(b.point, 2.0f)) continue;
                // Markings are dashes: every other piece.
                if (pass == 2 && ((k - strip.first) % 2 == 1)) continue;
                const float ext = pass == 2 ? 0.0f : 0.05f;
                const Vec3 dir = b.point - a.point;
                const float len = platform::Length(dir);
                const Vec3 e = len > 0 ? dir * (ext / len) : Vec3{};
                const Vec3 a0 = a.point - e, b0 = b.point + e;
                const Vec2 q[4] = {ToCanvas(a0 + a.side * half), ToCanvas(b0 + b.side * half), ToCanvas(b0 - b.side * half),
                                   ToCanvas(a0 - a.side * half)};
                pPainter.Quad(q, color);
            }
        }
    }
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
            GroundQuad(pPainter, {pWorld.shipDock.x + 1.2f, pWorld.shipDock.y + 1.2f, 0.01f}, 2.2f, 2.2f, Color::Rgb(0x9DA3A9));
            if (harbour != nullptr) {
                const harbour::HarbourStock& stock = harbour->harbourStock;
                const int shown = std::min(stock.maxContainers, stock.maxRows * stock.containersPerRow);
                for (int i = 0; i < shown; ++i) {
                    const Vec3 s = stock.origin + harbour::HarbourStock::SlotPosition(i, stock.maxContainers,
                                                                                       stock.containersPerRow,
                                                                                       stock.maxRows, stock.gridRowWidth);
                    GroundQuad(pPainter, {s.x, s.y, 0.02f}, 0.25f, 0.25f, Color::Rgb(0x8C939A));
                }
            }
            continue;
        }
        GroundShadow(pPainter, {f.position.x + 0.35f, f.position.y + 0.35f, 0}, 1.9f, 0.35f);
        // The yard in front of the building, where its boxes wait.
        GroundQuad(pPainter, {f.position.x, f.position.y, 0.01f}, 1.45f, 1.45f,
                   f.state == FACTORYSTATE::UNLOCKED ? Color::Rgb(0xC8C2AE) : Color::Rgb(0xB5B7A8));
        for (const factories::InputSet& slot : f.inputSets)
            GroundQuad(pPainter, {slot.position.x, slot.position.y, 0.02f}, 0.27f, 0.27f,
                       WithAlpha(Color::Rgb(0x6E6A5E), f.state == FACTORYSTATE::UNLOCKED ? 0.8f : 0.35f));
    }
}

void WorldRenderer::DrawFactory(Painter& pPainter, const WorldDefinition& pWorld, const FactoryController& f) {
    // The harbour is open from the start whatever its state says.
    const bool locked = f.state != FACTORYSTATE::UNLOCKED && !f.isHarbour;
    const Color product = ProductColour(pWorld, f.factoryProductionValues.outputProductID);
    auto tone = [&](Color c) { return locked ? Mix(c, kLockedGrey, 0.78f) : c; };
    const Vec3 p = f.position;
    const Vec2 ax{1, 0};

    if (f.isHarbour) {
        const Vec3 o = pWorld.stockOrigin;
        Box(pPainter, {o.x + 1.25f, o.y + 1.2f, 0}, ax, 0.55f, 1.3f, 1.0f, tone(Color::Rgb(0x3E7BD6)),
            tone(Color::Rgb(0x9CC3F0)));
        const Vec3 crane{pWorld.shipDock.x + 2.6f, pWorld.shipDock.y + 2.6f, 0};
        Box(pPainter, crane, ax, 0.16f, 0.16f, 3.0f, Color::Rgb(0xE0A526), Color::Rgb(0xF5C542));
        Box(pPainter, {crane.x - 1.1f, crane.y - 1.1f, 2.8f}, Flat({1, 1, 0}), 1.8f, 0.12f, 0.2f, Color::Rgb(0xE0A526),
            Color::Rgb(0xF5C542));
        return;
    }
    if (const auto* plane = dynamic_cast<const harbour::WaterPlaneController*>(&f)) {
        (void)plane;
        Box(pPainter, {p.x, p.y, 0}, ax, 1.2f, 0.5f, 0.25f, tone(Color::Rgb(0x9C7B55)), tone(Color::Rgb(0xC8A57A)));
        return;
    }
    if (f.isResource) {
        Box(pPainter, {p.x, p.y, 0}, ax, 1.15f, 1.15f, 0.18f, tone(Color::Rgb(0x8A6A48)), tone(Color::Rgb(0xA5835C)));
        Box(pPainter, {p.x + 0.65f, p.y + 0.65f, 0.18f}, ax, 0.32f, 0.28f, 0.75f, tone(Color::Rgb(0xD9D2C2)),
            tone(Color::Rgb(0xB5483A)));
        Pyramid(pPainter, {p.x - 0.25f, p.y - 0.25f, 0.18f}, 0.72f, 0.85f, tone(product));
        return;
    }
    const Color walls = tone(Mix(product, Color::Rgb(0xECE7DC), 0.55f));
    const Color roof = tone(Shade(product, 0.92f));
    Box(pPainter, {p.x + 0.45f, p.y + 0.5f, 0}, ax, 0.42f, 0.42f, 1.45f, walls, Shade(roof, 1.08f));
    Box(pPainter, {p.x + 0.85f, p.y - 0.15f, 0}, ax, 0.12f, 0.12f, 2.1f, tone(Color::Rgb(0xA4553A)),
        tone(Color::Rgb(0x5A3020)));
    Box(pPainter, {p.x - 0.15f, p.y - 0.05f, 0}, ax, 0.9f, 0.75f, 0.85f, walls, roof);
    // The door on the front wall.
    const Vec3 d0{p.x - 0.45f, p.y - 0.8f, 0};
    const Vec2 door[4] = {ToCanvas(d0), ToCanvas({d0.x + 0.5f, d0.y, 0}), ToCanvas({d0.x + 0.5f, d0.y, 0.5f}),
                          ToCanvas({d0.x, d0.y, 0.5f})};
    pPainter.Quad(door, tone(f.view.outputDoorOpen ? Color::Rgb(0x2B2B2B) : Color::Rgb(0x5D6770)));
}

void WorldRenderer::DrawItem(Painter& pPainter, const WorldDefinition& pWorld, const Item& it) {
    switch (it.kind) {
        case KIND::FACTORY:
            DrawFactory(pPainter, pWorld, *static_cast<const FactoryController*>(it.object));
            break;
        case KIND::TREE: {
            const Vec3& t = trees_[static_cast<std::size_t>(it.index)];
            const float h = 0.8f + Hash(static_cast<int>(t.x * 10), static_cast<int>(t.y * 10)) * 0.5f;
            GroundShadow(pPainter, {t.x + 0.15f, t.y + 0.15f, 0}, 0.45f, 0.3f);
            Box(pPainter, t, {1, 0}, 0.06f, 0.06f, 0.25f, Color::Rgb(0x7A5232), Color::Rgb(0x8E6440));
            Pyramid(pPainter, {t.x, t.y, 0.2f}, 0.36f, h, Color::Rgb(it.index % 3 == 0 ? 0x2F8F4E : 0x3A9E3F));
            break;
        }
        case KIND::VEHICLE: {
            const auto* v = static_cast<const logistics::Vehicle*>(it.object);
            const float s = v->draw.scale;
            const Vec2 u = Flat(v->draw.facing);
            const Vec3 p = v->draw.mapPoint;
            if (dynamic_cast<const logistics::VehicleShip*>(v) != nullptr) {
                Box(pPainter, {p.x, p.y, p.z}, u, 0.55f * s, 0.26f * s, 0.2f * s, Color::Rgb(0xF2F2F2),
                    Color::Rgb(0xC0593F));
                Box(pPainter, {p.x - u.x * 0.2f * s, p.y - u.y * 0.2f * s, p.z + 0.2f * s}, u, 0.16f * s, 0.16f * s,
                    0.2f * s, Color::Rgb(0xFFFFFF), Color::Rgb(0xDADADA));
                break;
            }
            GroundShadow(pPainter, {p.x, p.y, 0}, 0.55f * s, 0.25f);
            const Vec3 cab{p.x + u.x * 0.32f * s, p.y + u.y * 0.32f * s, p.z};
            const Vec3 bed{p.x - u.x * 0.14f * s, p.y - u.y * 0.14f * s, p.z};
            Box(pPainter, bed, u, 0.3f * s, 0.22f * s, 0.2f * s, Color::Rgb(0xBFC5CC), Color::Rgb(0xDDE2E7));
            Box(pPainter, cab, u, 0.15f * s, 0.22f * s, 0.36f * s, Color::Rgb(0xD8433A), Color::Rgb(0xF06A5C));
            break;
        }
        case KIND::TRAILER: {
            const auto* t = static_cast<const logistics::TrailerBase*>(it.object);
            const float s = t->draw.scale;
            const Vec2 u = Flat(t->draw.facing);
            const Vec3 p = t->draw.mapPoint;
            GroundShadow(pPainter, {p.x, p.y, 0}, 0.5f * s, 0.22f);
            Box(pPainter, p, u, 0.34f * s, 0.22f * s, 0.18f * s, Color::Rgb(0xA9B0B8), Color::Rgb(0xCDD3D9));
            break;
        }
        case KIND::CONTAINER: {
            const auto* c = static_cast<const logistics::Container*>(it.object);
            const Vec3 p = c->GetWorldPosition();
            const float s = c->scale;
            const float h = kContainerHalf * s;
            const Color colour = ProductColour(pWorld, c->containerLoad.id);
            Box(pPainter, p, {std::cos(c->rotation), std::sin(c->rotation)}, h, h, 2 * h * 0.9f, colour,
                Mix(colour, Color::Rgb(0xFFFFFF), 0.3f));
            break;
        }
        case KIND::SHIP: {
            const auto* ship = static_cast<const harbour::ContainerShip*>(it.object);
            const Vec3 base = ship->mapPosition + ship->gridOffset;
            const float rowsDepth = ship->gridRowWidth * static_cast<float>(std::max(ship->gridRows, 1) - 1);
            const float width = ship->gridRowWidth * static_cast<float>(ship->containersPerRow - 1);
            const Vec3 centre{base.x - width * 0.5f, base.y + rowsDepth * 0.5f, base.z - 1.0f};
            const float halfLength = std::max(ship->hullLength * 0.5f, rowsDepth * 0.5f + 1.0f);
            const Vec2 along{0, 1};
            // The wake, then the hull, deck and bridge.
            GroundShadow(pPainter, {centre.x, centre.y, 0}, halfLength * 0.9f, 0.25f);
            Box(pPainter, {centre.x, centre.y, centre.z - 0.1f}, along, halfLength, width * 0.5f + 0.45f, 1.0f,
                Color::Rgb(0x2F4858), Color::Rgb(0xB0413E));
            Box(pPainter, {centre.x, centre.y + halfLength - 0.7f, centre.z + 0.9f}, along, 0.45f, width * 0.5f + 0.2f,
                1.1f, Color::Rgb(0xF2F2F2), Color::Rgb(0xD0D6DC));
            break;
        }
        case KIND::PLANE: {
            const auto* plane = static_cast<const harbour::WaterPlaneController*>(it.object);
            const Vec3 p = plane->mapPoint;
            GroundShadow(pPainter, {plane->shadowPoint.x, plane->shadowPoint.y, 0}, 1.0f, 0.3f);
            Box(pPainter, {p.x, p.y, p.z}, {1, 0}, 0.8f, 0.16f, 0.28f, Color::Rgb(0xF2F2F2), Color::Rgb(0xFFFFFF));
            Box(pPainter, {p.x + 0.1f, p.y, p.z + 0.22f}, {1, 0}, 0.22f, 1.0f, 0.06f, Color::Rgb(0xE8743B),
                Color::Rgb(0xF59A62));
            break;
        }
        case KIND::PUFF: {
            const Puff& puff = puffs_[static_cast<std::size_t>(it.index)];
            const float t = puff.age / puff.life;
            const float r = puff.size * (0.5f + t) * pixelsPerScene_;
            const Color base = puff.dark ? Color::Rgb(0x8A8F96) : Color::Rgb(0xF4F4F4);
            pPainter.SoftDisc(ToCanvas(puff.point), {r, r}, WithAlpha(base, 0.75f * (1 - t)));
            break;
        }
    }
}

void WorldRenderer::DrawMarkers(Painter& pPainter, const WorldDefinition& pWorld) {
    const float unit = pixelsPerScene_;
    labels_.resize(pWorld.factories.size());
    for (std::size_t i = 0; i < pWorld.factories.size(); ++i) {
        const FactoryController& f = *pWorld.factories[i];
        if (f.isHarbour || !OnScreen(f.position, 3)) continue;
        if (f.state != FACTORYSTATE::UNLOCKED) {
            const bool next = f.view.isNextFactory;
            const float bob = next ? std::sin(time_ * 3.0f) * 0.08f : 0.0f;
            const Vec2 at = ToCanvas({f.position.x, f.position.y, 2.1f + bob});
            const float side = (next ? 0.95f : 0.6f) * unit;
            if (next) {
                // A glowing ring on the ground marks the offer.
                const float pulse = 0.5f + 0.5f * std::sin(time_ * 4.0f);
                const Vec3 c = f.position;
                const int segments = 28;
                for (int k = 0; k < segments; ++k) {
                    const float a0 = 2 * kPi * static_cast<float>(k) / segments;
                    const float a1 = 2 * kPi * static_cast<float>(k + 1) / segments;
                    const float r0 = 1.9f, r1 = 2.1f + 0.15f * pulse;
                    const Vec2 q[4] = {ToCanvas({c.x + std::cos(a0) * r0, c.y + std::sin(a0) * r0, 0.02f}),
                                       ToCanvas({c.x + std::cos(a1) * r0, c.y + std::sin(a1) * r0, 0.02f}),
                                       ToCanvas({c.x + std::cos(a1) * r1, c.y + std::sin(a1) * r1, 0.02f}),
                                       ToCanvas({c.x + std::cos(a0) * r1, c.y + std::sin(a0) * r1, 0.02f})};
                    pPainter.Quad(q, WithAlpha(Color::Rgb(0xFFD23F), 0.55f + 0.35f * pulse));
                }
                pPainter.FillDisc(at, side * 0.62f, WithAlpha(Color::Rgb(0x1E2A38), 0.55f));
            }
            pPainter.Icon(ui::ICON::LOCK, {at.x - side * 0.5f, at.y - side * 0.5f, side, side}, Color::Rgb(0xFFFFFF));
            if (next && f.unlockCost > 0) {
                FactoryLabel& label = labels_[i];
                if (label.cost != f.unlockCost) {
                    label.cost = f.unlockCost;
                    label.text = "<sprite=0>" + core::ToolCollection::GetNumberString(f.unlockCost);
                    ui::ParseRichText(label.text, label.runs);
                }
                ui::TextStyle style;
                style.fontSize = 0.42f * unit;
                style.bold = true;
                const ui::Rect box{at.x - 2 * unit, at.y + side * 0.55f, 4 * unit, 0.55f * unit};
                const Vec2 size = text_.Measure(label.runs, style, 1.0f, 0.0f);
                pPainter.FillRoundedRect({at.x - size.x * 0.5f - 0.15f * unit, box.y, size.x + 0.3f * unit, box.height},
                                         box.height * 0.5f, WithAlpha(Color::Rgb(0x1E2A38), 0.8f));
                text_.Draw(pPainter, label.runs, box, style, 1.0f, false);
            }
            continue;
        }
        if (!f.isResource && f.inputSets.empty()) continue;
        const float progress = f.view.timerBarProgress;
        if (progress <= 0 && !f.isProducing) continue;
        const Vec2 at = ToCanvas({f.position.x, f.position.y, 2.5f});
        const float w = 1.5f * unit;
        const float h = 0.2f * unit;
        const ui::Rect back{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
        pPainter.FillRoundedRect({back.x - 3, back.y - 3, back.width + 6, back.height + 6}, h, WithAlpha(Color::Rgb(0x1E2A38), 0.75f));
        pPainter.FillRoundedRect({back.x, back.y, back.width * std::min(1.0f, std::max(0.0f, progress)), back.height},
                                 h * 0.5f, Color::Rgb(0x38D436));
    }
    for (FloatingText& m : money_) {
        if (!m.active) continue;
        const float t = m.age / kMoneySeconds;
        const Vec2 at = ToCanvas({m.point.x, m.point.y, m.point.z + t * 1.4f});
        ui::TextStyle style;
        style.fontSize = 0.5f * unit;
        style.bold = true;
        style.color = Color::Rgb(0xFFFFFF);
        const float old = pPainter.opacity;
        pPainter.opacity = t < 0.6f ? 1.0f : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
        ui::TextStyle shadow = style;
        shadow.color = Color{0, 0, 0, 150};
        const float s = 0.04f * unit;
        text_.Draw(pPainter, m.runs, {at.x - 3 * unit + s, at.y - 0.4f * unit + s, 6 * unit, 0.8f * unit}, shadow, 1.0f, false);
        text_.Draw(pPainter, m.runs, {at.x - 3 * unit, at.y - 0.4f * unit, 6 * unit, 0.8f * unit}, style, 1.0f, false);
        pPainter.opacity = old;
    }
}

void WorldRenderer::SpawnPuff(Vec3 pPoint, float pLife, float pSize, bool pDark) {
    for (Puff& p : puffs_)
        if (p.life <= 0) {
            p = Puff{pPoint, 0, pLife, pSize, pDark};
            return;
        }
}

void WorldRenderer::Update(const WorldDefinition& pWorld, const logistics::GamePool* pPool, float pFrameSeconds) {
    const float dt = std::max(0.0f, pFrameSeconds);
    time_ += dt;
    ++frame_;
    if (updated_ != &pWorld || lastCash_.size() != pWorld.factories.size()) {
        updated_ = &pWorld;
        lastCash_.assign(pWorld.factories.size(), 0);
        chimneyClock_.assign(pWorld.factories.size(), 0);
        for (std::size_t i = 0; i < pWorld.factories.size(); ++i) lastCash_[i] = pWorld.factories[i]->cashEarned;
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
            const double paid = f.cashEarned - lastCash_[i];
            FloatingText* slot = nullptr;
            for (FloatingText& m : money_)
                if (!m.active && slot == nullptr) slot = &m;
            if (slot != nullptr) {
                slot->active = true;
                slot->age = 0;
                slot->point = (f.moneyAnchor.x != 0 || f.moneyAnchor.y != 0) ? f.moneyAnchor
                                                                             : Vec3{f.position.x, f.position.y, 2};
                // The factory's own "+$" text when it has one, else the amount paid.
                if (!f.view.moneyText.empty() && f.view.moneyText.size() < 64)
                    slot->text = f.view.moneyText;
                else
                    slot->text = MoneyText(paid);
                ui::ParseRichText(slot->text, slot->runs);
            }
        }
        lastCash_[i] = f.cashEarned;
        if (f.state == FACTORYSTATE::UNLOCKED && f.isProducing && !f.isResource && !f.isHarbour) {
            chimneyClock_[i] += dt;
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
            if ((frame_ + static_cast<std::uint32_t>(k)) % 3 != 0) continue;
            const Vec2 u = Flat(v->draw.facing);
            const Vec3 p = v->draw.mapPoint;
            SpawnPuff({p.x - u.x * 0.5f, p.y - u.y * 0.5f, p.z + 0.3f}, 0.6f, 0.2f, false);
        }
    }
}

void WorldRenderer::Draw(const WorldDefinition& pWorld, const logistics::GamePool* pPool, const ui::Camera& pCamera,
                         DrawList& pList) {
    Prepare(pWorld);
    Project(pCamera);
    stats_ = Stats{};
    Painter painter(pList, atlas_);

    DrawGround(painter, pWorld);
    DrawRoads(painter, pWorld);
    DrawGroundDecals(painter, pWorld);

    items_.clear();
    const auto add = [&](Vec3 p, KIND kind, const void* object, int index, float margin) {
        if (!OnScreen(p, margin)) return;
        items_.push_back(Item{platform::Isometric::Depth(p), p.z, kind, object, index});
    };
    for (std::size_t i = 0; i < trees_.size(); ++i) add(trees_[i], KIND::TREE, nullptr, static_cast<int>(i), 2);
    for (const auto& factory : pWorld.factories) {
        const FactoryController& f = *factory;
        // Buildings sort by their back half, so boxes in their yard draw in front of them.
        Vec3 p = f.isHarbour ? Vec3{pWorld.stockOrigin.x + 1.25f, pWorld.stockOrigin.y + 1.2f, 0} : f.position;
        p = p + Vec3{0.4f, 0.4f, 0};
        add(p, KIND::FACTORY, &f, 0, 6);
        ++stats_.factories;
        if (const auto* plane = dynamic_cast<const harbour::WaterPlaneController*>(&f)) {
            add(plane->mapPoint, KIND::PLANE, plane, 0, 4);
        }
        if (const auto* harbour = dynamic_cast<const harbour::HarbourController*>(&f)) {
            const harbour::ContainerShip& ship = harbour->containerShip;
            if (ship.visible) {
                const Vec3 base = ship.mapPosition + ship.gridOffset;
                const float back = ship.gridRowWidth * static_cast<float>(std::max(ship.gridRows, 1)) + ship.hullLength * 0.5f;
                add({base.x, base.y + back, 0}, KIND::SHIP, &ship, 0, back + 4);
            }
        }
    }
    if (pPool != nullptr) {
        for (const logistics::Vehicle* v : pPool->VehiclesInUse()) {
            if (v->draw.scale <= 0) continue;
            add(v->draw.mapPoint, KIND::VEHICLE, v, 0, 2);
            ++stats_.vehicles;
            if (const auto* towing = dynamic_cast<const logistics::VehicleWithTrailer*>(v))
                if (towing->trailer != nullptr && towing->trailer->IsAttached() && towing->trailer->draw.scale > 0)
                    add(towing->trailer->draw.mapPoint, KIND::TRAILER, towing->trailer, 0, 2);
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
    for (const Item& item : items_)
        if (item.kind == KIND::TREE) ++stats_.trees;

    // Farthest first; at the same depth the lower thing first, so cargo sits on its truck.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.z != b.z) return a.z < b.z;
        return a.kind < b.kind;
    });
    for (const Item& item : items_) DrawItem(painter, pWorld, item);
    DrawMarkers(painter, pWorld);
    stats_.effects += ActiveMoneyTexts();
}

}  // namespace ferro::render
