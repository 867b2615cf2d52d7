/*
 * Moves a popup panel in and out and tracks whether it is open through its node's flags. Intro
 * shows the root node and starts the tweens for the chosen animation; Outro slides the panel away
 * and hides the root only when the slide ends. Both stop running tweens first, so one animation at
 * a time writes to the panel. Without a scene scheduler each animation jumps to its end state and
 * still reports completion.
 */
#include "ui/PopUpBase.h"

#include <utility>

#include "core/App.h"
#include "core/Singleton.h"
#include "ui/PopUpManager.h"
#include "ui/Rect.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
void PlaySound(const char* pCue) {
    if (core::App* app = core::App::Current()) app->audio().PlaySound(pCue);
}

// A tween on the scene's scheduler; without one the end state is reached at once.
platform::Scheduler::Id Animate(float pFrom, float pTo, float pSeconds, platform::EASE pEase,
                                std::function<void(float)> pOnUpdate,
                                std::function<void()> pOnComplete = {}) {
    if (platform::Scheduler* scheduler = SceneScheduler())
        return scheduler->Tween(pFrom, pTo, pSeconds, pEase, std::move(pOnUpdate), std::move(pOnComplete));
    pOnUpdate(pTo);
    if (pOnComplete) pOnComplete();
    // Zero stands for "no tween", which is why StopAnimations skips it.
    return 0;
}
}  // namespace

PopUpBase::PopUpBase(std::string pName) : name(std::move(pName)) {}

// The tween callbacks capture this popup and its panel node, so they must not fire after it is
// gone.
PopUpBase::~PopUpBase() {
    StopAnimations();
}

void PopUpBase::StopAnimations() {
    if (platform::Scheduler* scheduler = SceneScheduler()) {
        for (platform::Scheduler::Id id : {moveTween_, scaleTween_, rotateTween_}) {
            if (id != 0) scheduler->Cancel(id);
        }
    }
    moveTween_ = scaleTween_ = rotateTween_ = 0;
}

void PopUpBase::RunCloseActions() {
    // The list is moved out before it runs, so an action may append to `_callOnClose` without
    // disturbing this loop.
    std::vector<std::function<void()>> actions = std::move(_callOnClose);
    _callOnClose.clear();
    for (auto& action : actions) {
        if (action) action();
    }
}

void PopUpBase::Intro(POPUPANIMATION pAnimation) {
    if (manager_ != nullptr && manager_->applyButtonFocus)
        manager_->applyButtonFocus(buttonsConfig, guiFrontRect);
    if (rect != nullptr) {
        rect->visible = true;
        rect->takesTouches = true;
    }
    // Needed when a popup is reopened while it slides away: the old outro would otherwise finish
    // later and hide the panel just shown.
    StopAnimations();

    Node* part = animationRect;
    if (part == nullptr) {
        OnIntroAnimationEnded();
    } else if (pAnimation == POPUPANIMATION::TWIST) {
        part->rotation = kTwistStartDegrees;
        part->offset = startPosition;
        part->scale = {0, 0};
        rotateTween_ = Animate(kTwistStartDegrees, 0, kTwistSeconds, platform::EASE::OUT_ELASTIC,
                               [part](float pDegrees) { part->rotation = pDegrees; });
        // Both twist tweens last equally long, but only this one reports the end, so
        // OnIntroAnimationEnded runs once.
        scaleTween_ = Animate(
            0, 1, kTwistSeconds, platform::EASE::OUT_ELASTIC,
            [part](float pScale) {
                part->scale = {pScale, pScale};
            },
            [this]() {
                scaleTween_ = 0;
                OnIntroAnimationEnded();
            });
    } else if (pAnimation == POPUPANIMATION::SLIDEBOTTOM) {
        part->rotation = 0;
        part->scale = {1, 1};
        const platform::Vec2 start = startPosition;
        // The panel starts one canvas height off its resting place; only the vertical offset is
        // animated afterwards.
        part->offset = {start.x, start.y + kCanvasHeight};
        const platform::EASE curve = manager_ != nullptr ? manager_->introCurve : platform::EASE::OUT_SINE;
        moveTween_ = Animate(
            start.y + kCanvasHeight, start.y, kSlideInSeconds, curve,
            [part](float pY) { part->offset.y = pY; },
            [this]() {
                moveTween_ = 0;
                OnIntroAnimationEnded();
            });
    } else {
        // A twist cut short must not leave the panel turned or half grown.
        part->rotation = 0;
        part->scale = {1, 1};
        part->offset = {0, 0};
        OnIntroAnimationEnded();
    }

    PlaySound("PopUpOpen");
    PlaySound("ButtonClick");
}

void PopUpBase::Outro() {
    if (!IsOpen()) return;
    if (animationRect == nullptr) {
        rect->visible = false;
        return;
    }
    StopAnimations();
    // Still drawn while it slides away, but a finger on it reaches what lies below.
    rect->takesTouches = false;
    Node* part = animationRect;
    // Read after the tweens stop, so a popup closed halfway through its intro leaves from where it
    // stands instead of jumping.
    const platform::Vec2 from = part->offset;
    const platform::Vec2 to{startPosition.x, startPosition.y + kCanvasHeight};
    const platform::EASE curve = manager_ != nullptr ? manager_->outroCurve : platform::EASE::IN_SINE;
    moveTween_ = Animate(
        0, 1, kSlideOutSeconds, curve,
        [part, from, to](float pT) {
            part->offset = {from.x + (to.x - from.x) * pT, from.y + (to.y - from.y) * pT};
        },
        [this]() {
            moveTween_ = 0;
            // Runs while the root is still visible, so IsOpen() is still true inside the hook.
            OnOutroAnimationEnded();
            rect->visible = false;
            // Restored for the next opening, since Outro switched touches off.
            rect->takesTouches = true;
        });
}

}  // namespace ferro::ui
