#pragma once
#include <string>

#include "core/Singleton.h"
#include "platform/Scheduler.h"
#include "ui/Node.h"

namespace ferro::ui {

// Small helpers the interface's parts share.

// The loaded scene's frame-time scheduler, or none outside a scene.
inline platform::Scheduler* SceneScheduler() {
    return core::Singleton<platform::Scheduler>::KeptFind();
}

// Cancels a pending scheduler entry, if any, and forgets its id.
inline void CancelEntry(platform::Scheduler::Id& pId) {
    if (pId == 0) return;
    if (platform::Scheduler* scheduler = SceneScheduler()) scheduler->Cancel(pId);
    pId = 0;
}

inline void SetVisible(Node* pNode, bool pVisible) {
    if (pNode != nullptr) pNode->visible = pVisible;
}

// Frame by frame the texts seldom change; comparing first keeps their buffers untouched.
inline void SetText(Node* pNode, const std::string& pText) {
    if (pNode != nullptr && pNode->text != pText) pNode->text = pText;
}
// The same for a fixed text, compared without making a string of it.
inline void SetText(Node* pNode, const char* pText) {
    if (pNode != nullptr && pNode->text != pText) pNode->text = pText;
}

}  // namespace ferro::ui
