#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "ui/Node.h"

namespace ferro::ui {

class PopUpManager;

// A small dialog over everything, popups included; one at most is open. Found by its name. Its
// `rect` (named after it) is shown while it is open; `animationRect` is what the intro scales.
class PopUpOverlayBase {
  public:
    static constexpr float kIntroSeconds = 0.15f;
    static constexpr float kIntroStartScale = 0.35f;

    explicit PopUpOverlayBase(std::string pName);
    virtual ~PopUpOverlayBase();
    PopUpOverlayBase(const PopUpOverlayBase&) = delete;
    PopUpOverlayBase& operator=(const PopUpOverlayBase&) = delete;

    std::string name;
    Node* rect = nullptr;
    Node* animationRect = nullptr;
    std::vector<std::function<void()>> _callOnClose;

    bool IsOpen() const { return rect != nullptr && rect->visible; }
    PopUpManager* Manager() const { return manager_; }

    virtual void Intro();
    virtual void Outro();
    virtual void InitializePopUp() {}

    void RunCloseActions();
    void StopAnimations();

  protected:
    virtual void Build() {}
    bool hasAnimationPart_ = true;
    // Scales a node from the given size to 1 on the scene's scheduler (at once without one).
    void ScaleIn(Node& pNode, float pFromScale, float pSeconds, platform::EASE pEase);

  private:
    friend class PopUpManager;

    platform::Scheduler::Id scaleTween_ = 0;
    PopUpManager* manager_ = nullptr;
};

}  // namespace ferro::ui
