#pragma once
#include <string>
#include <vector>

#include "platform/RecordedHistory.h"
#include "platform/Vec.h"

namespace ferro::platform {

// Short-lived visual elements (particles, floating texts) taken from the shared pool by name and
// placed at a canvas point. They return to the pool on their own when their effect ends.
class VisualPool {
  public:
    virtual ~VisualPool() = default;
    virtual void Spawn(const std::string& pName, Vec2 pCanvasPoint) = 0;
};

class RecordingVisualPool : public VisualPool {
  public:
    struct Spawned {
        std::string name;
        Vec2 point;
    };
    void Spawn(const std::string& pName, Vec2 pCanvasPoint) override {
        RecordRecent(spawned, Spawned{pName, pCanvasPoint});
    }
    std::vector<Spawned> spawned;
};

}  // namespace ferro::platform
