#pragma once
#include <memory>

#include "factories/FactoryController.h"

namespace ferro::factories {

// The harbour is a factory of the list with rules of its own, which live in the harbour's folder
// above this one. What the factories need of it goes through these.

// What the world record asks the harbour about a product: how many of it lie in the stock and
// how many the ship has taken. The harbour, a factory of the list, answers it.
class HarbourContents {
  public:
    virtual ~HarbourContents() = default;
    virtual int StockAmountOf(int pProductID) const = 0;
    virtual int OrderAmountOf(int pProductID) const = 0;
};

// The harbour's folder installs its maker when the program starts; the world loader makes the
// harbour entry through it.
using HarbourMaker = std::unique_ptr<FactoryController> (*)();

// Returns true, so that an installation can initialise a namespace-scope constant.
bool InstallHarbourMaker(HarbourMaker pMaker);
// The harbour's own class; without an installed maker, a plain factory and an error line.
std::unique_ptr<FactoryController> MakeHarbour();

}  // namespace ferro::factories
