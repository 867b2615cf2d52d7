#pragma once

namespace ferro::economy {

// A skill value that grows linearly with the skill level (see ValueLibrary::GetSkillLevel).
struct LinearParameters {
    float startValue = 0;
    float skillMultiplier = 0;
    int steps = 1;
};

}  // namespace ferro::economy
