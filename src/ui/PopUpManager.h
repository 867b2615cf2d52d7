#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Easing.h"
#include "platform/Event.h"
#include "ui/ButtonVisibilityPopUp.h"
#include "ui/Node.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {

// Opens and closes the game's panels by name: one full popup at a time over a dimmed background,
// and one overlay at a time above everything. The popups are added once, in the list order that
// decides the order in which they are closed; each gets its own subtree in the manager's layer:
//
//   PopUps                      the layer (drawn above the HUD)
//     PopUpBackground           dims the world; a tap closes the popup when it may be closed
//     <popup name>/Animation    one per popup, hidden until opened
//     PopUpOverlayBackground
//     <overlay name>/Animation  one per overlay
class PopUpManager {
  public:
    static constexpr const char* kTypeName = "PopUpManager";
    // A name no popup carries: opening it closes the whole layer.
    static constexpr const char* kNoPopUpName = "NONE";
    static constexpr const char* kQuitOverlayName = "QuitOverlayPopUp";
    // Draw layer of the popup layer, above the HUD's buttons and the world-anchored buttons.
    static constexpr int kLayer = 100;

    // The layer is made under `pParent` (the interface's root) or, without one, under a root of
    // the manager's own.
    explicit PopUpManager(Node* pParent = nullptr);
    ~PopUpManager();
    PopUpManager(const PopUpManager&) = delete;
    PopUpManager& operator=(const PopUpManager&) = delete;

    std::vector<std::unique_ptr<PopUpBase>> allPopUps;
    std::vector<std::unique_ptr<PopUpOverlayBase>> allOverlayPopUps;
    Node* popUpBackground = nullptr;
    Node* popUpOverlayBackground = nullptr;
    bool _canClose = true;
    PopUpBase* currentPopUp = nullptr;
    PopUpOverlayBase* currentOverlayPopUp = nullptr;
    platform::EASE introCurve = platform::EASE::OUT_SINE;
    platform::EASE outroCurve = platform::EASE::IN_SINE;

    // Read by the HUD: camera and back key stay still while these are set.
    bool showingPopUp = false;
    bool showingOverlayPopUp = false;

    // The HUD's button focus, applied by every popup as it opens.
    std::function<void(const ButtonVisibilityPopUp&, Node*)> applyButtonFocus;
    // Raised when the popup layer was closed, so that waiting toasts can start again.
    platform::Event<> OnPopUpsRemoved;

    Node& Layer() { return *layer_; }
    // The root the layer hangs under: the given parent's root, or the manager's own.
    Node& Root();

    // Takes a popup into the list, makes its nodes and lets it build its content.
    PopUpBase& AddPopUp(std::unique_ptr<PopUpBase> pPopUp);
    PopUpOverlayBase& AddPopUpOverlay(std::unique_ptr<PopUpOverlayBase> pOverlay);
    template <typename T, typename... Args>
    T& AddPopUp(Args&&... pArgs) {
        static_assert(std::is_base_of_v<PopUpBase, T>);
        return static_cast<T&>(AddPopUp(std::make_unique<T>(std::forward<Args>(pArgs)...)));
    }
    template <typename T, typename... Args>
    T& AddPopUpOverlay(Args&&... pArgs) {
        static_assert(std::is_base_of_v<PopUpOverlayBase, T>);
        return static_cast<T&>(AddPopUpOverlay(std::make_unique<T>(std::forward<Args>(pArgs)...)));
    }

    // Once per world, after the factory area has started.
    void Init();

    void MakePopUp(const std::string& pName, POPUPANIMATION pAnimation, bool pCanClose, bool pBackground);
    void MakePopUpOverlay(const std::string& pName, bool pBackground);

    PopUpBase* GetPopUp(const std::string& pName) const;
    PopUpOverlayBase* GetPopUpOverlay(const std::string& pName) const;
    template <typename T>
    T* GetPopUpAs(const std::string& pName) const {
        return dynamic_cast<T*>(GetPopUp(pName));
    }
    template <typename T>
    T* GetPopUpOverlayAs(const std::string& pName) const {
        return dynamic_cast<T*>(GetPopUpOverlay(pName));
    }

    // Appends to the named popup's close list; an unknown name is ignored.
    void PopUpSetCallOnClose(const std::string& pName, std::function<void()> pAction);
    void PopUpOverlaySetCallOnClose(const std::string& pName, std::function<void()> pAction);

    void RemovePopUps();
    void RemovePopUpsOverlay();

    void PopUpBackgroundButton();
    void PopUpOverlayBackgroundButton();

    // The phone's back key: asks whether to quit, unless an overlay is already open.
    void BackKey();

  private:
    std::unique_ptr<Node> ownRoot_;
    Node* layer_ = nullptr;
};

}  // namespace ferro::ui
