/*
 * Plays the HUD's short animations (touch rings, flying texts, icon bursts) and pays the rewards
 * that go with them. The two run on separate paths: the currency animations hand their callback to
 * ScheduleCallback, so a full node pool or a source outside the view costs the picture but not the
 * reward. Animations borrow nodes from the pools flyIns_ and touchRings_, and the completion
 * callback of a tween gives its node back. Tweens hold raw pointers into these vectors, so the
 * vectors must not be resized while one runs.
 */
#include "ui/Hud.h"

#include <string>
#include <utility>

#include "core/App.h"
#include "core/ToolCollection.h"
#include "ui/Camera.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
// Straight-line blend: t = 0 gives a, t = 1 gives b, and t is not clamped. From {0, 0} to {100,
// 40}, t = 0.25 gives {25, 10}.
platform::Vec2 Lerp(platform::Vec2 a, platform::Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
}  // namespace

// ---- Touch rings -------------------------------------------------------------------------------

void Hud::TouchFeedback(platform::Vec2 pCanvasPoint) {
    FlyIn* ring = nullptr;
    for (FlyIn& candidate : touchRings_) {
        if (!candidate.busy) {
            ring = &candidate;
            break;
        }
    }
    // All rings busy: the oldest-started one is reused.
    if (ring == nullptr) ring = &touchRings_.front();
    // A reused ring may still have a running tween, which would go on writing to the same node and
    // then mark it free in the middle of the new animation.
    CancelEntry(ring->tween);
    Node* node = ring->node;
    ring->busy = true;
    node->visible = true;
    node->offset = pCanvasPoint;
    node->scale = {0.3f, 0.3f};
    node->opacity = 1;
    platform::Scheduler* scheduler = SceneScheduler();
    // Without a scheduler nothing would ever fade the ring out or free it, so it is put back at
    // once.
    if (scheduler == nullptr) {
        node->visible = false;
        ring->busy = false;
        return;
    }
    ring->tween = scheduler->Tween(
        0, 1, kTouchRingSeconds, platform::EASE::OUT_SINE,
        [node](float v) {
            // The ring grows from 0.3 to full size while it fades: at v = 0.5 its scale is 0.65
            // and its opacity 0.5.
            const float s = 0.3f + 0.7f * v;
            node->scale = {s, s};
            node->opacity = 1 - v;
        },
        [ring]() {
            ring->node->visible = false;
            ring->busy = false;
            ring->tween = 0;
        });
}

// ---- Reward fly-ins ----------------------------------------------------------------------------

void Hud::ScheduleCallback(float pSeconds, Callback pCallback) {
    // Runs pCallback after pSeconds and keeps it in pendingRewards_ until then, so that
    // PayPendingRewards can pay it early. An empty callback is dropped; without a scheduler the
    // callback runs immediately, so the reward is not lost.
    if (!pCallback) return;
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) {
        pCallback();
        return;
    }
    // The delayed call carries a ticket and not an index, because the position of an entry in the
    // vector shifts when an earlier reward is paid and erased.
    const std::uint64_t ticket = ++lastRewardTicket_;
    pendingRewards_.push_back(PendingReward{ticket, 0, std::move(pCallback)});
    pendingRewards_.back().call =
        scheduler->DelayedCall(pSeconds, [this, ticket]() { CreditReward(ticket); });
}

// Pays the reward with this ticket. A ticket that is no longer listed has already been paid, so
// nothing happens and no reward is credited twice.
void Hud::CreditReward(std::uint64_t pTicket) {
    for (std::size_t i = 0; i < pendingRewards_.size(); ++i) {
        if (pendingRewards_[i].ticket != pTicket) continue;
        // The callback is moved out and its entry erased before the call, because the callback may
        // itself schedule a reward and so change or reallocate pendingRewards_.
        Callback credit = std::move(pendingRewards_[i].credit);
        pendingRewards_.erase(pendingRewards_.begin() + static_cast<std::ptrdiff_t>(i));
        credit();
        return;
    }
}

// Pays the waiting rewards now, in the order they were scheduled, without waiting for their
// delays.
void Hud::PayPendingRewards() {
    std::vector<PendingReward> due;
    // The swap empties the member first. A reward scheduled by one of the callbacks lands in the
    // fresh pendingRewards_ and keeps its own delay, and the loop below stays valid.
    due.swap(pendingRewards_);
    platform::Scheduler* scheduler = SceneScheduler();
    for (PendingReward& reward : due) {
        // Cancelled before paying, so that the delayed call does not come back for a reward that
        // is already settled.
        if (scheduler != nullptr) scheduler->Cancel(reward.call);
        reward.credit();
    }
}

// The edges count as on the canvas, so a point at exactly {0, 0} or {canvasWidth, canvasHeight}
// passes.
bool Hud::OnCanvas(platform::Vec2 pPoint) const {
    return pPoint.x >= 0 && pPoint.x <= camera_.canvasWidth && pPoint.y >= 0 &&
           pPoint.y <= camera_.canvasHeight;
}

// Hands out the first free node, or nullptr when the pool is used up; callers then skip the
// animation. Scale, opacity, icon and text are reset here because the previous user may have left
// a faded or shrunken node. The offset is left for the caller to set.
Hud::FlyIn* Hud::TakeFlyIn() {
    for (FlyIn& flyIn : flyIns_) {
        if (!flyIn.busy) {
            flyIn.busy = true;
            flyIn.node->visible = true;
            flyIn.node->scale = {1, 1};
            flyIn.node->opacity = 1;
            flyIn.node->icon = ICON::NONE;
            flyIn.node->text.clear();
            return &flyIn;
        }
    }
    return nullptr;
}

// Ends a loan from TakeFlyIn. Clearing the tween id matters because the finished tween's id must
// not be taken for a running one.
void Hud::Release(FlyIn& pFlyIn) {
    pFlyIn.busy = false;
    pFlyIn.tween = 0;
    pFlyIn.node->visible = false;
}

int Hud::ActiveFlyIns() const {
    int count = 0;
    for (const FlyIn& flyIn : flyIns_) count += flyIn.busy ? 1 : 0;
    return count;
}

void Hud::FlyText(const std::string& pText, platform::Vec2 pFrom, platform::Vec2 pTo, float pSeconds) {
    platform::Scheduler* scheduler = SceneScheduler();
    // The scheduler is checked before a node is taken: a node taken without a tween would stay
    // busy, since only the tween's end releases it.
    FlyIn* flyIn = scheduler != nullptr ? TakeFlyIn() : nullptr;
    if (flyIn == nullptr) return;
    Node* node = flyIn->node;
    node->text = pText;
    node->offset = pFrom;
    flyIn->tween = scheduler->Tween(
        0, 1, pSeconds, platform::EASE::IN_SINE,
        [node, pFrom, pTo](float v) { node->offset = Lerp(pFrom, pTo, v); },
        [this, flyIn]() { Release(*flyIn); });
}

// Shows a text that climbs 120 canvas units in one second while it fades out.
void Hud::RiseText(const std::string& pText, platform::Vec2 pAt) {
    platform::Scheduler* scheduler = SceneScheduler();
    FlyIn* flyIn = scheduler != nullptr ? TakeFlyIn() : nullptr;
    if (flyIn == nullptr) return;
    Node* node = flyIn->node;
    node->text = pText;
    node->offset = pAt;
    flyIn->tween = scheduler->Tween(
        0, 1, 1.0f, platform::EASE::OUT_SINE,
        [node, pAt](float v) {
            // Canvas y grows downwards, so rising means subtracting. Starting at y = 500, v = 0.5
            // puts the text at y = 440 with half opacity.
            node->offset = {pAt.x, pAt.y - 120 * v};
            node->opacity = 1 - v;
        },
        [this, flyIn]() { Release(*flyIn); });
}

// Throws up to kFlyInIcons icons out from pSource to random points, then flies them to pTarget.
// Each icon runs two tweens in turn, the second started by the end of the first, and keeps its
// pool node through both.
void Hud::IconBurst(ICON pIcon, platform::Vec2 pSource, Node* pTarget, float pBurst, float pFlight) {
    platform::Scheduler* scheduler = SceneScheduler();
    core::App* app = core::App::Current();
    if (scheduler == nullptr || app == nullptr) return;
    for (int i = 0; i < kFlyInIcons; ++i) {
        FlyIn* flyIn = TakeFlyIn();
        // An exhausted pool only makes the burst smaller; the icons already started carry on.
        if (flyIn == nullptr) return;
        Node* node = flyIn->node;
        node->icon = pIcon;
        node->offset = pSource;
        node->scale = {kFlyInStartScale, kFlyInStartScale};
        // UI units run up, canvas units down.
        const platform::Vec2 burst{pSource.x + app->random().Range(-kBurstRange, kBurstRange),
                                   pSource.y - app->random().Range(-kBurstRange, kBurstRange)};
        flyIn->tween = scheduler->Tween(
            0, 1, pBurst, platform::EASE::OUT_SINE,
            [node, pSource, burst](float v) { node->offset = Lerp(pSource, burst, v); },
            [this, flyIn, node, burst, pTarget, pFlight]() {
                // Looked up again because this runs pBurst seconds later, when the scheduler found
                // above may be gone.
                platform::Scheduler* inner = SceneScheduler();
                // A hidden target was not laid out; its nearest shown holder stands in.
                const Node* shown = pTarget;
                while (shown != nullptr && !shown->IsEffectivelyVisible()) shown = shown->Parent();
                // The target is read when the burst ends, not when it starts, so a layout change
                // in between is followed. With no visible holder, the icon grows in place at its
                // burst point.
                const platform::Vec2 target = shown != nullptr ? shown->rect.Center() : burst;
                if (inner == nullptr) {
                    Release(*flyIn);
                    return;
                }
                flyIn->tween = inner->Tween(
                    0, 1, pFlight, platform::EASE::OUT_SINE,
                    [node, burst, target](float v) {
                        node->offset = Lerp(burst, target, v);
                        const float s = kFlyInStartScale + (1 - kFlyInStartScale) * v;
                        node->scale = {s, s};
                    },
                    [this, flyIn]() { Release(*flyIn); });
            });
    }
}

// The text's flight lasts as long as the reward's delay, so it reaches the cash icon about when
// the money is credited. Without a cash icon, target equals source and the text stays where it is.
void Hud::MakeCashAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kCashCallbackSeconds, std::move(pCallback));
    if (core::App* app = core::App::Current()) app->visuals().Spawn("MoneyParticles", pCanvasSource);
    const platform::Vec2 target = cashIcon_ != nullptr ? cashIcon_->rect.Center() : pCanvasSource;
    FlyText("+" + core::ToolCollection::GetNumberString(pAmount), pCanvasSource, target,
            kCashCallbackSeconds);
}

// Converts a map point and passes on to the canvas version. A point out of view gets no animation,
// only the delayed reward. The callback is scheduled on exactly one of the two paths, so it is not
// paid twice.
void Hud::MakeCashAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kCashCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeCashAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeMegaCoinAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kMegaCoinCallbackSeconds, std::move(pCallback));
    // The reward is already scheduled at this point; leaving here skips only the icons and the
    // text.
    if (!OnCanvas(pCanvasSource)) return;
    // The burst takes its nodes before the text does, so when the pool runs short it is the text
    // that is missing.
    IconBurst(ICON::DIAMOND, pCanvasSource, diamondIcon_, kMegaCoinBurstSeconds, kMegaCoinFlightSeconds);
    RiseText(core::ToolCollection::GetNumberString(pAmount), pCanvasSource);
}

void Hud::MakeMegaCoinAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kMegaCoinCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeMegaCoinAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeStarAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kStarCallbackSeconds, std::move(pCallback));
    if (!OnCanvas(pCanvasSource)) return;
    // The stars aim at the skill button's badge. While that badge is hidden, IconBurst climbs to
    // its parent and the stars land in the middle of the skill button.
    IconBurst(ICON::STAR, pCanvasSource, skillNoticationIcon, kStarBurstSeconds, kStarFlightSeconds);
    RiseText(core::ToolCollection::GetNumberString(pAmount), pCanvasSource);
}

void Hud::MakeStarAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kStarCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeStarAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeHappyParticles() {
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    // Half the canvas width and height: the particles start at the centre of the screen.
    app->visuals().Spawn("HappyParticles", {camera_.canvasWidth * 0.5f, camera_.canvasHeight * 0.5f});
    app->audio().PlaySound("HappyStars");
}

}  // namespace ferro::ui
