/*
 * Works out what the manager's figure and overlay show from the factory's state, the tutorial gate
 * and the worker's timer. A new worker, a timer change or a changed factory state leads to
 * CheckWorkerTimer, which sets the flags; between those, SetProgress moves just the ring.
 */
#include "progression/ManagerView.h"

#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/TutorialGates.h"
#include "progression/WorkerLibrary.h"
#include "progression/WorkerTimer.h"

namespace ferro::progression {

void ManagerView::InitView(factories::FactoryController& pFactory, WorkerLibrary& pLibrary) {
    factory = &pFactory;
    library_ = &pLibrary;
    SetWorker(pFactory.managerID);
}

void ManagerView::SetWorker(int pID) {
    ++changes;
    workerID = pID;
    figureGlow = false;
    figureGrey = false;
    CheckWorkerTimer(library_ != nullptr ? library_->GetWorkerTimer(pID) : nullptr);
    if (auto* area = core::Singleton<factories::FactoryAreaManager>::Find()) area->UpdateIdleCash(true);
}

void ManagerView::CheckWorkerTimer(const WorkerTimer* pTimer) {
    if (factory == nullptr) return;
    ++changes;
    // Noted before the branches, so that either outcome stops Frame from rechecking until the
    // state differs again.
    seenState_ = static_cast<int>(factory->state);
    figureVisible = factory->state != factories::FACTORYSTATE::LOCKED;
    if (figureVisible && factories::CheckTutorial("FACTORYWORKERBOOST")) {
        overlayVisible = true;
        // No timer counts as a finished one. Whenever idle is false the pointer is therefore
        // valid, which the lines below rely on.
        const bool idle = pTimer == nullptr || pTimer->IsTimerPassed();
        arrowVisible = idle;
        activeRing = false;
        coolDownRing = false;
        figureGlow = false;
        figureGrey = false;
        if (!idle && pTimer->IsCoolingDown()) {
            coolDownRing = true;
            figureGrey = true;
        } else if (!idle) {
            activeRing = true;
            figureGlow = true;
        }
        ringFraction = idle ? 0.0f : pTimer->GetPercentFinished();
        factory->CalculateCosts();
        factory->RefreshButtonTexts();
        return;
    }
    overlayVisible = false;
    arrowVisible = false;
    activeRing = false;
    coolDownRing = false;
    figureGlow = false;
}

void ManagerView::SetProgress(bool pCooling, float pFraction) {
    // A tick for a hidden overlay is dropped.
    if (!overlayVisible) return;
    ringFraction = pFraction;
    // The phase changes through CheckWorkerTimer; a tick only keeps the ring in step.
    (void)pCooling;
}

// Uses the library without a null test because Frame, its caller, has already made one.
void ManagerView::Recheck() {
    CheckWorkerTimer(library_->GetWorkerTimer(workerID));
}

bool ManagerView::SelectButton() const {
    return factory != nullptr && factories::CheckTutorial("FACTORYWORKERBOOST");
}

}  // namespace ferro::progression
