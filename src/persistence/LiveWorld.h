#pragma once
#include "persistence/Records.h"

namespace ferro::persistence {

// The live factories of the loaded world as the record layer sees them. The factory area places
// itself in the world scene under this type (`scene.Place<persistence::LiveWorld>(area)`); a scene
// without one saves a world without factories.
class LiveWorld {
  public:
    static constexpr const char* kTypeName = "LiveWorld";

    virtual ~LiveWorld() = default;
    // Number of factory configurations, the harbour included.
    virtual int GetFactoryCount() const = 0;
    // The world record's entry of the factory at that position in configuration order.
    virtual FactoryArea GetFactoryRecord(int pIndex) const = 0;
};

}  // namespace ferro::persistence
