/*
 * Draws the solid things of the world, one item per call. DrawItem picks the shapes by the item's
 * kind and hands factories on to DrawFactory; trees and puffs are found by index, the rest through
 * the object pointer. Things are put together from the Box, Pyramid and GroundShadow shapes, with
 * sizes given as half extents and full heights. Later shapes paint over earlier ones, so shadows
 * come first and the parts of a building go from the far side (+x, +y) to the near one.
 */
#include "render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "harbour/HarbourController.h"
#include "harbour/WaterPlaneController.h"
#include "logistics/Container.h"
#include "logistics/TrailerBase.h"
#include "logistics/Vehicle.h"
#include "logistics/VehicleShip.h"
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
using world::Mix;
using world::ProductColour;
using world::Shade;
using world::WithAlpha;

namespace {
// Half the side of a container at scale 1, which makes it 0.44 wide.
constexpr float kContainerHalf = 0.22f;
const Color kLockedGrey = Color::Rgb(0x9AA1A8);
}  // namespace

// ---- Buildings, scenery and what moves ---------------------------------------------------------

void WorldRenderer::DrawFactory(Painter& pPainter, const WorldDefinition& pWorld,
                                const FactoryController& f) {
    // The harbour is open from the start whatever its state says.
    const bool locked = f.state != FACTORYSTATE::UNLOCKED && !f.isHarbour;
    // An output product outside the world's list, such as 0, gives a neutral grey.
    const Color product = ProductColour(pWorld, f.factoryProductionValues.outputProductID);
    // Closed buildings move 78% of the way to grey and keep a hint of their own colour: a red of
    // 255 becomes 176. A part whose colour skips this looks open.
    auto tone = [&](Color c) { return locked ? Mix(c, kLockedGrey, 0.78f) : c; };
    const Vec3 p = f.position;
    const Vec2 ax{1, 0};

    // The harbour is placed by the world's stock origin and ship dock, not by its own position.
    if (f.isHarbour) {
        const Vec3 o = pWorld.stockOrigin;
        Box(pPainter, {o.x + 1.25f, o.y + 1.2f, 0}, ax, 0.55f, 1.3f, 1.0f, tone(Color::Rgb(0x3E7BD6)),
            tone(Color::Rgb(0x9CC3F0)));
        const Vec3 crane{pWorld.shipDock.x + 2.6f, pWorld.shipDock.y + 2.6f, 0};
        Box(pPainter, crane, ax, 0.16f, 0.16f, 3.0f, Color::Rgb(0xE0A526), Color::Rgb(0xF5C542));
        // The arm runs diagonally, and its top at 2.8 + 0.2 is level with the mast's 3.0. Its
        // middle is about 1.56 from the mast and its half length 1.8, so it sticks out a little
        // behind and reaches far over towards the dock.
        Box(pPainter, {crane.x - 1.1f, crane.y - 1.1f, 2.8f}, Flat({1, 1, 0}), 1.8f, 0.12f, 0.2f,
            Color::Rgb(0xE0A526), Color::Rgb(0xF5C542));
        return;
    }
    // Tested before isResource, so a station gets its pier and nothing else. The plane itself is
    // an item of its own, drawn under KIND::PLANE.
    if (const auto* plane = dynamic_cast<const harbour::WaterPlaneController*>(&f)) {
        (void)plane;
        Box(pPainter, {p.x, p.y, 0}, ax, 1.2f, 0.5f, 0.25f, tone(Color::Rgb(0x9C7B55)),
            tone(Color::Rgb(0xC8A57A)));
        return;
    }
    if (f.isResource) {
        Box(pPainter, {p.x, p.y, 0}, ax, 1.15f, 1.15f, 0.18f, tone(Color::Rgb(0x8A6A48)),
            tone(Color::Rgb(0xA5835C)));
        // The hut and the heap start at 0.18, the top of the slab. The hut is farther away, so it
        // comes before the heap.
        Box(pPainter, {p.x + 0.65f, p.y + 0.65f, 0.18f}, ax, 0.32f, 0.28f, 0.75f, tone(Color::Rgb(0xD9D2C2)),
            tone(Color::Rgb(0xB5483A)));
        Pyramid(pPainter, {p.x - 0.25f, p.y - 0.25f, 0.18f}, 0.72f, 0.85f, tone(product));
        return;
    }
    // Mixed just over halfway to cream, so the walls still hint at the product while the roof
    // shows it almost pure.
    const Color walls = tone(Mix(product, Color::Rgb(0xECE7DC), 0.55f));
    const Color roof = tone(Shade(product, 0.92f));
    // Far to near by x + y: this tower at 0.95, the chimney at 0.7, then the hall at -0.2. Another
    // order would let a far part cover a near one.
    Box(pPainter, {p.x + 0.45f, p.y + 0.5f, 0}, ax, 0.42f, 0.42f, 1.45f, walls, Shade(roof, 1.08f));
    Box(pPainter, {p.x + 0.85f, p.y - 0.15f, 0}, ax, 0.12f, 0.12f, 2.1f, tone(Color::Rgb(0xA4553A)),
        tone(Color::Rgb(0x5A3020)));
    Box(pPainter, {p.x - 0.15f, p.y - 0.05f, 0}, ax, 0.9f, 0.75f, 0.85f, walls, roof);
    // The door on the front wall.
    const Vec3 d0{p.x - 0.45f, p.y - 0.8f, 0};
    // The hall's front wall lies at -0.05 - 0.75 = -0.8 in y, and the door is drawn flat in that
    // plane. Move or resize the hall and the door must follow.
    const Vec2 door[4] = {ToCanvas(d0), ToCanvas({d0.x + 0.5f, d0.y, 0}), ToCanvas({d0.x + 0.5f, d0.y, 0.5f}),
                          ToCanvas({d0.x, d0.y, 0.5f})};
    pPainter.Quad(door, tone(f.view.outputDoorOpen ? Color::Rgb(0x2B2B2B) : Color::Rgb(0x5D6770)));
}

void WorldRenderer::DrawItem(Painter& pPainter, const WorldDefinition& pWorld, const Item& it) {
    // The casts below check nothing, so the kind must match what the object pointer or index
    // refers to.
    switch (it.kind) {
        case KIND::FACTORY:
            DrawFactory(pPainter, pWorld, *static_cast<const FactoryController*>(it.object));
            break;
        case KIND::TREE: {
            const Vec3& t = trees_[static_cast<std::size_t>(it.index)];
            // The height, 0.8 to 1.3, comes from the tree's position, so a tree keeps its size
            // from one frame to the next without storing it.
            const float h = 0.8f + Hash(static_cast<int>(t.x * 10), static_cast<int>(t.y * 10)) * 0.5f;
            GroundShadow(pPainter, {t.x + 0.15f, t.y + 0.15f, 0}, 0.45f, 0.3f);
            Box(pPainter, t, {1, 0}, 0.06f, 0.06f, 0.25f, Color::Rgb(0x7A5232), Color::Rgb(0x8E6440));
            Pyramid(pPainter, {t.x, t.y, 0.2f}, 0.36f, h,
                    Color::Rgb(it.index % 3 == 0 ? 0x2F8F4E : 0x3A9E3F));
            break;
        }
        case KIND::VEHICLE: {
            const auto* v = static_cast<const logistics::Vehicle*>(it.object);
            // Where it stands and faces is worked out here, only for what is on screen.
            const float s = v->draw.scale;
            // A facing without any ground direction becomes the x axis, so Box still gets a unit
            // vector.
            const Vec2 u = Flat(v->Facing());
            const Vec3 p = v->MapPoint();
            if (dynamic_cast<const logistics::VehicleShip*>(v) != nullptr) {
                Box(pPainter, {p.x, p.y, p.z}, u, 0.55f * s, 0.26f * s, 0.2f * s, Color::Rgb(0xF2F2F2),
                    Color::Rgb(0xC0593F));
                // The cabin stands on the hull's top, 0.2 up, and a little behind the middle.
                Box(pPainter, {p.x - u.x * 0.2f * s, p.y - u.y * 0.2f * s, p.z + 0.2f * s}, u, 0.16f * s,
                    0.16f * s, 0.2f * s, Color::Rgb(0xFFFFFF), Color::Rgb(0xDADADA));
                break;
            }
            GroundShadow(pPainter, {p.x, p.y, 0}, 0.55f * s, 0.25f);
            // At scale 1 the cab covers 0.17 to 0.47 ahead of the middle and the bed -0.44 to
            // 0.16, which leaves a thin gap between them.
            const Vec3 cab{p.x + u.x * 0.32f * s, p.y + u.y * 0.32f * s, p.z};
            const Vec3 bed{p.x - u.x * 0.14f * s, p.y - u.y * 0.14f * s, p.z};
            Box(pPainter, bed, u, 0.3f * s, 0.22f * s, 0.2f * s, Color::Rgb(0xBFC5CC), Color::Rgb(0xDDE2E7));
            Box(pPainter, cab, u, 0.15f * s, 0.22f * s, 0.36f * s, Color::Rgb(0xD8433A),
                Color::Rgb(0xF06A5C));
            break;
        }
        case KIND::TRAILER: {
            const auto* t = static_cast<const logistics::TrailerBase*>(it.object);
            const float s = t->Scale();
            const Vec2 u = Flat(t->Facing());
            const Vec3 p = t->MapPoint();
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
            // The rotation is in radians. At scale 1 the height is 0.44 * 0.9 = 0.396, slightly
            // less than the width, and the lid is 30% lighter than the sides.
            Box(pPainter, p, {std::cos(c->rotation), std::sin(c->rotation)}, h, h, 2 * h * 0.9f, colour,
                Mix(colour, Color::Rgb(0xFFFFFF), 0.3f));
            break;
        }
        case KIND::SHIP: {
            const auto* ship = static_cast<const harbour::ContainerShip*>(it.object);
            const Vec3 base = ship->mapPosition + ship->gridOffset;
            // Rows are counted by the gaps between them, so 5 rows span 4 widths. The lower limit
            // of 1 keeps a ship without rows from getting a negative depth.
            const float rowsDepth = ship->gridRowWidth * static_cast<float>(std::max(ship->gridRows, 1) - 1);
            const float width = ship->gridRowWidth * static_cast<float>(ship->containersPerRow - 1);
            // The container grid runs from its base towards -x and +y, so the middle is half the
            // width back and half the depth forward.
            const Vec3 centre{base.x - width * 0.5f, base.y + rowsDepth * 0.5f, base.z - 1.0f};
            // The hull reaches at least 1 past the outer rows: with a depth of 10 and a hull
            // length of 8 this is max(4, 6) = 6.
            const float halfLength = std::max(ship->hullLength * 0.5f, rowsDepth * 0.5f + 1.0f);
            const Vec2 along{0, 1};
            // The wake, then the hull, deck and bridge.
            GroundShadow(pPainter, {centre.x, centre.y, 0}, halfLength * 0.9f, 0.25f);
            // The deck ends up at centre.z + 0.9, just under the containers' base; the bridge
            // starts at the same height.
            Box(pPainter, {centre.x, centre.y, centre.z - 0.1f}, along, halfLength, width * 0.5f + 0.45f,
                1.0f, Color::Rgb(0x2F4858), Color::Rgb(0xB0413E));
            Box(pPainter, {centre.x, centre.y + halfLength - 0.7f, centre.z + 0.9f}, along, 0.45f,
                width * 0.5f + 0.2f, 1.1f, Color::Rgb(0xF2F2F2), Color::Rgb(0xD0D6DC));
            break;
        }
        case KIND::PLANE: {
            const auto* plane = static_cast<const harbour::WaterPlaneController*>(it.object);
            const Vec3 p = plane->mapPoint;
            // The shadow has its own point, so it can lie apart from the plane while that is in
            // the air.
            GroundShadow(pPainter, {plane->shadowPoint.x, plane->shadowPoint.y, 0}, 1.0f, 0.3f);
            Box(pPainter, {p.x, p.y, p.z}, {1, 0}, 0.8f, 0.16f, 0.28f, Color::Rgb(0xF2F2F2),
                Color::Rgb(0xFFFFFF));
            Box(pPainter, {p.x + 0.1f, p.y, p.z + 0.22f}, {1, 0}, 0.22f, 1.0f, 0.06f, Color::Rgb(0xE8743B),
                Color::Rgb(0xF59A62));
            break;
        }
        case KIND::PUFF: {
            const Puff& puff = puffs_[static_cast<std::size_t>(it.index)];
            const float t = puff.age / puff.life;
            // A puff grows from half its size to one and a half times it while it fades from 0.75
            // to nothing. Its life must not be zero, as the age is divided by it.
            const float r = puff.size * (0.5f + t) * pixelsPerScene_;
            const Color base = puff.dark ? Color::Rgb(0x8A8F96) : Color::Rgb(0xF4F4F4);
            pPainter.SoftDisc(ToCanvas(puff.point), {r, r}, WithAlpha(base, 0.75f * (1 - t)));
            break;
        }
    }
}

}  // namespace ferro::render
