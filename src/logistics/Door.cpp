#include "logistics/Door.h"

#include <algorithm>

#include "platform/Easing.h"

namespace ferro::logistics {

void Door::SetDoor(bool pOpen, bool pDirect, float pDelay) {
    if (isOpen == pOpen) return;
    isOpen = pOpen;
    if (pDirect) {
        count_ = 0;
        time_ = 0;
        height = pOpen ? 0.0f : closedHeight;
        return;
    }
    if (count_ == 0) time_ = 0;
    Move move;
    move.open = pOpen;
    // Delays count from the call, so a close asked for together with an open starts on time
    // rather than after the opening has finished.
    move.startAt = time_ + std::max(0.0f, pDelay);
    Push(move);
}

void Door::OpenAndClose() {
    SetDoor(true, false, 0);
    SetDoor(false, false, kOpenAndCloseDelay);
}

void Door::Update(float pFrameSeconds) {
    if (count_ == 0) return;
    time_ += pFrameSeconds;
    // A later move that is due takes over from wherever the door is.
    while (count_ > 1 && moves_[1].startAt <= time_) PopFront();
    Move& move = moves_[0];
    if (move.startAt > time_) return;
    if (!move.started) {
        move.started = true;
        move.from = height;
    }
    const float target = move.open ? 0.0f : closedHeight;
    const float p = duration > 0 ? std::min(1.0f, (time_ - move.startAt) / duration) : 1.0f;
    height = move.from + (target - move.from) * platform::Evaluate(platform::EASE::IN_OUT_SINE, p);
    if (p >= 1.0f) PopFront();
}

void Door::Push(const Move& pMove) {
    if (count_ == kMaxMoves) PopFront();
    // Kept in order of start.
    int at = count_;
    while (at > 0 && moves_[at - 1].startAt > pMove.startAt) {
        moves_[at] = moves_[at - 1];
        --at;
    }
    moves_[at] = pMove;
    ++count_;
}

void Door::PopFront() {
    for (int i = 1; i < count_; ++i) moves_[i - 1] = moves_[i];
    if (count_ > 0) --count_;
}

}  // namespace ferro::logistics
