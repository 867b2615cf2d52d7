#pragma once
// One atlas for a whole test program: building it rasterises two fonts, which is slow under the
// sanitizers.
#include <string>

#include <gtest/gtest.h>

#include "render/Atlas.h"

namespace ferro::render::testing {

inline const Atlas& SharedAtlas() {
    static Atlas atlas;
    static std::string error;
    static const bool built = atlas.Build(AtlasSettings{}, error);
    EXPECT_TRUE(built) << error;
    return atlas;
}

}  // namespace ferro::render::testing
