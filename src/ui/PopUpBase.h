#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/PopUpAnimation.h"
#include "platform/Scheduler.h"
#include "platform/Vec.h"
#include "ui/ButtonVisibilityPopUp.h"
#include "ui/Node.h"

namespace ferro::ui {

class PopUpManager;

using core::POPUPANIMATION;

// A full popup: a panel over the dimmed background, of which one at most is open. It is found by
// its name. Its nodes live in the popup manager's layer: `rect` (named after the popup) is shown
// while it is open, `animationRect` inside it is what the intro and outro move, turn and scale.
class PopUpBase {
  public:
    // Intro and outro timings. The twist overshoots and settles; the slide decelerates into place
    // along the manager's intro curve and leaves along its outro curve.
    static constexpr float kTwistSeconds = 1.0f;
    static constexpr float kTwistStartDegrees = -15.0f;
    static constexpr float kSlideInSeconds = 0.35f;
    static constexpr float kSlideOutSeconds = 0.5f;

    explicit PopUpBase(std::string pName);
    virtual ~PopUpBase();
    PopUpBase(const PopUpBase&) = delete;
    PopUpBase& operator=(const PopUpBase&) = delete;

    std::string name;
    Node* rect = nullptr;
    Node* animationRect = nullptr;
    // The animation part's offset when the popup was made; slides start and end around it.
    platform::Vec2 startPosition{0, 0};
    ButtonVisibilityPopUp buttonsConfig;
    // Where the HUD buttons of `buttonsConfig` go while this popup is open; null for the HUD's own
    // front layer.
    Node* guiFrontRect = nullptr;
    std::vector<std::function<void()>> _callOnClose;

    // Open from the intro until the outro has slid it away; closing while it slides.
    bool IsOpen() const { return rect != nullptr && rect->visible; }
    bool IsClosing() const { return IsOpen() && !rect->takesTouches; }
    PopUpManager* Manager() const { return manager_; }

    virtual void Intro(POPUPANIMATION pAnimation);
    virtual void OnIntroAnimationEnded() {}
    virtual void OnOutroAnimationEnded() {}
    virtual void Outro();
    virtual void InitializePopUp() {}

    // Runs the close list once and empties it; actions added meanwhile wait for the next close.
    void RunCloseActions();
    void StopAnimations();

  protected:
    // Fills the popup's subtree under `animationRect` (or `rect` when it has none); called once
    // when the manager takes the popup.
    virtual void Build() {}
    // Popups that never move say so before they are added: they then have no animation part.
    bool hasAnimationPart_ = true;

  private:
    friend class PopUpManager;

    platform::Scheduler::Id moveTween_ = 0;
    platform::Scheduler::Id scaleTween_ = 0;
    platform::Scheduler::Id rotateTween_ = 0;
    PopUpManager* manager_ = nullptr;
};

}  // namespace ferro::ui
