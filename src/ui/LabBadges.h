#pragma once
#include "platform/Event.h"
#include "ui/ShownTime.h"

namespace ferro::progression {
class ResearchLab;
}

namespace ferro::ui {

class Hud;
class Node;
class PopUpLab;

// The research lab's marks on the HUD: the lab badge (a completed research waits, or one can be
// started) and the research badge over the lab button with the time left while one runs
// ("ResearchTimeBadge" with "ResearchTimeText").
class LabBadges {
  public:
    LabBadges(Hud& pHud, progression::ResearchLab& pLab, PopUpLab& pPopUp);
    ~LabBadges();
    LabBadges(const LabBadges&) = delete;
    LabBadges& operator=(const LabBadges&) = delete;

    // The time left, every frame.
    void Frame();

    Node* timeBadge = nullptr;
    Node* timeText = nullptr;

  private:
    Hud& hud_;
    progression::ResearchLab& lab_;
    PopUpLab& popUp_;
    platform::Event<>::Handle changed_ = 0;
    ShownTime shownTime_;  // what the time text was last written for
};

}  // namespace ferro::ui
