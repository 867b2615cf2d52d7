#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferro::session {
class GameSession;
}
namespace ferro::logistics {
class TrackSegment;
}
namespace ferro::ui {
class Camera;
class Node;
}  // namespace ferro::ui

namespace ferro::sim {

// The bot's missions: when the medal button shows its alert it opens "MedalsPopUp", collects
// every completed mission by its button and closes the popup again; while a truck-tapping
// mission is among the first three it taps a truck on screen now and then.
class BotMissions {
  public:
    using Press = std::function<bool(ui::Node* pNode, const std::string& pName)>;
    // Decisions between two truck taps.
    static constexpr int kTapEvery = 8;

    explicit BotMissions(session::GameSession& pSession) : session_(pSession) {}

    // One decision; true when it pressed something or the popup is still in the way.
    bool Decide(const Press& pPress, std::map<std::string, long>& pActions);

  private:
    ui::Node* FindVisible(ui::Node& pFrom, const std::string& pPrefix, const std::string& pSuffix) const;
    // Whether a layout could put any truck button on screen; false proves the taps would find none.
    bool AnyTruckViewable(const ui::Node& pLayer);
    bool TapTruck(const Press& pPress, std::map<std::string, long>& pActions);
    // Whether a truck on that road could be on screen: false only when the whole road lies
    // clear of what the camera shows. The road's box on the scene is kept while the projection
    // and the scene stay; only its test against the view is made at every look.
    struct RoadBox {
        bool bounded = false;  // false: not bounded here, always asked
        float lo[2] = {0, 0};
        float hi[2] = {0, 0};
    };
    static RoadBox BoxOf(const logistics::TrackSegment& pRoad, const ui::Camera& pCamera);
    static bool BoxMayShow(const RoadBox& pBox, const ui::Camera& pCamera);
    const RoadBox& KeptBoxOf(const logistics::TrackSegment& pRoad, const ui::Camera& pCamera);
    // Notes the view the kept answers hold for: a new one is counted, and one with another
    // projection or scene forgets the boxes too.
    void NoteView(const ui::Camera& pCamera);

    struct View {
        float values[8] = {};  // position, width, aspect, canvas, then the projection's two
        std::uint64_t generation = 0;
    };

    session::GameSession& session_;
    int sinceTap_ = 0;
    // Every road's box for the projection noted last, and by button the road it last stood on
    // with that road's box and answer for the view counted then: most trucks are on the road
    // they were on at the last look, under the same view.
    std::unordered_map<const logistics::TrackSegment*, RoadBox> roadBoxes_;
    struct SlotRoad {
        const logistics::TrackSegment* road = nullptr;
        RoadBox box;
        std::uint64_t view = 0;  // 0: not answered
        bool mayShow = true;
    };
    std::vector<SlotRoad> slotRoads_;
    View view_;
    std::uint64_t viewCount_ = 0;  // views noted; 0 is none
};

}  // namespace ferro::sim
