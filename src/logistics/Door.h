#pragma once

namespace ferro::logistics {

// A factory door, animated on frame time: open at visible height 0, closed at `closedHeight`.
class Door {
  public:
    static constexpr float kOpenAndCloseDelay = 1.25f;

    float closedHeight = 1;
    float duration = 0.25f;
    bool isOpen = false;
    // The drawn door's visible height.
    float height = 1;

    // Nothing happens when the door is already (or already going) that way; otherwise it moves
    // over `duration` with a sine in-out ease after pDelay seconds, or at once when direct.
    void SetDoor(bool pOpen, bool pDirect, float pDelay);
    // A truck leaving: open now, close again 1.25 s later.
    void OpenAndClose();
    void Update(float pFrameSeconds);
    bool IsAnimating() const { return count_ > 0; }

  private:
    struct Move {
        bool open = false;
        bool started = false;
        float startAt = 0;  // on the door's own clock
        float from = 0;
    };
    static constexpr int kMaxMoves = 4;
    void Push(const Move& pMove);
    void PopFront();

    Move moves_[kMaxMoves];
    int count_ = 0;
    float time_ = 0;  // seconds since the queue was last empty
};

}  // namespace ferro::logistics
