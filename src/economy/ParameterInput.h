#pragma once

namespace ferro::economy {

// Parameters of a rounded power curve of diamond amounts (see ValueLibrary::GetAmountMegaCoins).
struct ParameterInput {
    int baseValueMC = 2;
    float exponentMC = 1;
    int addedValueMC = 0;
    int roundMC = 1;
};

}  // namespace ferro::economy
