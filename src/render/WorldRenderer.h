#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Vec.h"
#include "render/Atlas.h"
#include "render/DrawList.h"
#include "render/Painter.h"
#include "render/TextPainter.h"
#include "ui/Camera.h"
#include "ui/RichText.h"

namespace ferro::factories {
class FactoryController;
struct WorldDefinition;
}  // namespace ferro::factories
namespace ferro::logistics {
class GamePool;
class TrackElement;
class TrackNetwork;
}  // namespace ferro::logistics

namespace ferro::render {

// Draws the isometric world from simple shaded shapes: sea and land, roads in their unlock
// looks, trees, resource sites, factories and the harbour in their products' colours and states,
// trucks, trailers, boats, containers, the ship and the seaplane, sorted by depth, plus a few
// presentation effects (money rising from a paid factory, smoke puffs, chimney smoke). It only
// reads the game; the effects are its own.
class WorldRenderer {
  public:
    explicit WorldRenderer(const Atlas& pAtlas);

    // Frame-time presentation: notices paid boxes and boosts and moves the effects on.
    void Update(const factories::WorldDefinition& pWorld, const logistics::GamePool* pPool,
                float pFrameSeconds);
    void Draw(const factories::WorldDefinition& pWorld, const logistics::GamePool* pPool,
              const ui::Camera& pCamera, DrawList& pList);

    // Centres the camera on the world's buildings, showing the given width in scene units.
    static void FitCamera(const factories::WorldDefinition& pWorld, ui::Camera& pCamera, float pVisibleWidth);

    // Counts of the last frame, for tests and the benchmark.
    struct Stats {
        int roads = 0;
        int factories = 0;
        int vehicles = 0;
        int containers = 0;
        int trees = 0;
        int effects = 0;
    };
    const Stats& LastStats() const { return stats_; }
    int ActiveMoneyTexts() const;

    // What a paid box shows when its factory has no text of its own: "+" cash icon and amount.
    static std::string MoneyText(double pAmount);

  private:
    enum class KIND : std::uint8_t { FACTORY, VEHICLE, TRAILER, CONTAINER, TREE, SHIP, PLANE, PUFF };
    struct Item {
        float depth = 0;
        float z = 0;
        KIND kind = KIND::FACTORY;
        const void* object = nullptr;
        int index = 0;
    };
    struct RoadStrip {
        const logistics::TrackElement* element = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;
        int transition = -1;                                  // index into the world's transitions
        const factories::FactoryController* owner = nullptr;  // the factory whose output road it is
    };
    struct RoadSample {
        platform::Vec3 point;
        platform::Vec3 side;  // unit, across the road on the ground
        float distance = 0;
    };
    struct Puff {
        platform::Vec3 point;
        float age = 0;
        float life = 0;  // 0: slot free
        float size = 0;
        bool dark = false;
    };
    struct FloatingText {
        platform::Vec3 point;
        float age = 0;
        bool active = false;
        std::string text;
        std::vector<ui::RichTextRun> runs;
    };
    struct FactoryLabel {
        double cost = -1;
        std::string text;
        std::vector<ui::RichTextRun> runs;
    };

    void Prepare(const factories::WorldDefinition& pWorld);
    void Project(const ui::Camera& pCamera);
    platform::Vec2 ToCanvas(platform::Vec3 p) const {
        return {m_[0] * p.x + m_[1] * p.y + m_[2] * p.z + m_[3],
                m_[4] * p.x + m_[5] * p.y + m_[6] * p.z + m_[7]};
    }
    bool OnScreen(platform::Vec3 p, float pMargin) const;

    void DrawGround(Painter& pPainter, const factories::WorldDefinition& pWorld);
    void DrawRoads(Painter& pPainter, const factories::WorldDefinition& pWorld);
    void DrawGroundDecals(Painter& pPainter, const factories::WorldDefinition& pWorld);
    void DrawFactory(Painter& pPainter, const factories::WorldDefinition& pWorld,
                     const factories::FactoryController& f);
    void DrawMarkers(Painter& pPainter, const factories::WorldDefinition& pWorld);
    void DrawItem(Painter& pPainter, const factories::WorldDefinition& pWorld, const Item& pItem);
    void SpawnPuff(platform::Vec3 pPoint, float pLife, float pSize, bool pDark);

    // Shapes on the map.
    void Box(Painter& pPainter, platform::Vec3 pBase, platform::Vec2 pAxis, float pHalfLength,
             float pHalfWidth, float pHeight, ui::Color pColor, ui::Color pTop);
    void Pyramid(Painter& pPainter, platform::Vec3 pBase, float pHalf, float pHeight, ui::Color pColor);
    void GroundQuad(Painter& pPainter, platform::Vec3 pCenter, float pHalfX, float pHalfY, ui::Color pColor);
    void GroundShadow(Painter& pPainter, platform::Vec3 pCenter, float pRadius, float pAlpha);
    void HalfPlanePolygon(Painter& pPainter, float pMinDepth, ui::Color pColor);

    const Atlas& atlas_;
    TextPainter text_;
    // Canvas = m * map: rows (x, y, z, 1).
    float m_[8] = {};
    float pixelsPerScene_ = 1;
    float canvasWidth_ = ui::kCanvasWidth;
    float canvasHeight_ = ui::kCanvasHeight;

    // Built once per world: the sampled roads and where the trees stand.
    const factories::WorldDefinition* prepared_ = nullptr;
    const logistics::TrackNetwork* preparedNetwork_ = nullptr;
    std::size_t preparedElements_ = 0;
    std::vector<RoadStrip> strips_;
    std::vector<RoadSample> samples_;
    std::vector<platform::Vec3> trees_;
    float shore_ = -1e9f;
    bool hasSea_ = false;

    std::vector<Item> items_;
    std::array<Puff, 96> puffs_{};
    std::array<FloatingText, 24> money_{};
    std::vector<double> lastCash_;
    std::vector<float> chimneyClock_;
    std::vector<FactoryLabel> labels_;
    const factories::WorldDefinition* updated_ = nullptr;
    float time_ = 0;
    std::uint32_t frame_ = 0;
    Stats stats_;
};

}  // namespace ferro::render
