#pragma once

#include "factories/FactoryController.h"

namespace ferro::progression {

class WorkerLibrary;
class WorkerTimer;

// The manager at one factory: the figure standing there and the overlay button over it with its
// arrow prompt or its ring. The rules keep this state; the interface copies it into its nodes
// and the renderer draws the figure.
class ManagerView {
  public:
    factories::FactoryController* factory = nullptr;
    int workerID = 0;

    bool figureVisible = false;
    bool figureGlow = false;
    bool figureGrey = false;
    // The overlay: shown while the factory is not locked and the tutorial lets managers work.
    bool overlayVisible = false;
    bool arrowVisible = false;
    bool activeRing = false;
    bool coolDownRing = false;
    float ringFraction = 0;  // of the current phase still to run
    // Counts every change of the worker or of the flags above (not of the ring's fraction): the
    // flags are written here only, so whoever shows them looks again only after it moved.
    unsigned changes = 0;

    // Shows the factory's current manager and checks its timer.
    void InitView(factories::FactoryController& pFactory, WorkerLibrary& pLibrary);
    // Another manager stands at the factory: new figure, new timer check, a fresh idle rate.
    void SetWorker(int pID);
    // The overlay follows the manager's timer (null: none); the factory's costs and sell-price
    // text follow.
    void CheckWorkerTimer(const WorkerTimer* pTimer);
    // A tick of the running timer: only the ring moves.
    void SetProgress(bool pCooling, float pFraction);
    // The select button: true when the tutorial lets the manager popup open.
    bool SelectButton() const;
    // Once a frame: a factory that was unlocked (or locked again) since the last check shows its
    // manager anew. The check is inline: it is asked for every factory on every frame.
    void Frame() {
        if (factory == nullptr || library_ == nullptr || seenState_ == static_cast<int>(factory->state))
            return;
        Recheck();
    }

  private:
    void Recheck();

    WorkerLibrary* library_ = nullptr;
    int seenState_ = -1;
};

}  // namespace ferro::progression
