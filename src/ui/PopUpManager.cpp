/*
 * Opens and closes panels by walking a whole list: the entry with the wanted name is opened, and
 * other open entries are closed and their close actions run. Closing everything is the same walk
 * with a name that matches nothing. Popups and overlays have separate lists, backgrounds and
 * flags, so an overlay can open above a popup without closing it. Panels have to be added before
 * they can be opened, since adding is what makes their nodes.
 */
#include "ui/PopUpManager.h"

#include "core/App.h"

namespace ferro::ui {

namespace {
// Draw layers inside the popup layer.
constexpr int kBackgroundLayer = 0;
constexpr int kPopUpLayer = 1;
constexpr int kOverlayBackgroundLayer = 2;
constexpr int kOverlayLayer = 3;

const Color kDimColor{0, 0, 0, 160};

// Without a running app the sound is skipped and the rest of the manager still works.
void PlaySound(const char* pCue) {
    if (core::App* app = core::App::Current()) app->audio().PlaySound(pCue);
}

Node& MakeFullScreen(Node& pParent, std::string pName, int pLayer) {
    Node& node = pParent.AddChild(std::move(pName));
    node.fillParent = true;
    node.layer = pLayer;
    return node;
}
}  // namespace

PopUpManager::PopUpManager(Node* pParent) {
    if (pParent == nullptr) {
        ownRoot_ = std::make_unique<Node>("Canvas");
        pParent = ownRoot_.get();
    }
    // The node tree owns the layer; this pointer only refers to it.
    layer_ = &MakeFullScreen(*pParent, "PopUps", kLayer);

    popUpBackground = &MakeFullScreen(*layer_, "PopUpBackground", kBackgroundLayer);
    popUpBackground->fill = kDimColor;
    popUpBackground->visible = false;
    popUpBackground->pressable = true;
    popUpBackground->onPress = [this]() { PopUpBackgroundButton(); };

    popUpOverlayBackground = &MakeFullScreen(*layer_, "PopUpOverlayBackground", kOverlayBackgroundLayer);
    popUpOverlayBackground->fill = kDimColor;
    popUpOverlayBackground->visible = false;
    popUpOverlayBackground->pressable = true;
    popUpOverlayBackground->onPress = [this]() { PopUpOverlayBackgroundButton(); };
}

PopUpManager::~PopUpManager() {
    // Popups first: their running animations point into the nodes.
    allPopUps.clear();
    allOverlayPopUps.clear();
    // A root of the manager's own takes the layer down with it. Under a given parent the layer
    // would stay behind, with press handlers that still point to this manager, so it is removed by
    // hand.
    if (ownRoot_ == nullptr && layer_->Parent() != nullptr) layer_->Parent()->RemoveChild(layer_);
}

Node& PopUpManager::Root() {
    Node* root = layer_;
    while (root->Parent() != nullptr) root = root->Parent();
    return *root;
}

PopUpBase& PopUpManager::AddPopUp(std::unique_ptr<PopUpBase> pPopUp) {
    // Taken before the pointer is moved into the list. It stays valid when the list grows, because
    // the popup itself lives on the heap.
    PopUpBase& popUp = *pPopUp;
    popUp.manager_ = this;
    popUp.rect = &MakeFullScreen(*layer_, popUp.name, kPopUpLayer);
    popUp.rect->visible = false;
    if (popUp.hasAnimationPart_) {
        popUp.animationRect = &MakeFullScreen(*popUp.rect, "Animation", 0);
        popUp.startPosition = popUp.animationRect->offset;
    }
    allPopUps.push_back(std::move(pPopUp));
    // Comes last, so that Build finds the manager and the nodes already set.
    popUp.Build();
    return popUp;
}

PopUpOverlayBase& PopUpManager::AddPopUpOverlay(std::unique_ptr<PopUpOverlayBase> pOverlay) {
    PopUpOverlayBase& overlay = *pOverlay;
    overlay.manager_ = this;
    overlay.rect = &MakeFullScreen(*layer_, overlay.name, kOverlayLayer);
    overlay.rect->visible = false;
    if (overlay.hasAnimationPart_) overlay.animationRect = &MakeFullScreen(*overlay.rect, "Animation", 0);
    allOverlayPopUps.push_back(std::move(pOverlay));
    overlay.Build();
    return overlay;
}

void PopUpManager::Init() {
    for (auto& popUp : allPopUps) popUp->InitializePopUp();
    for (auto& overlay : allOverlayPopUps) overlay->InitializePopUp();
}

// The list order decides what happens first. With A open and the list A, B, opening B closes A and
// then shows B; with the list B, A, B is shown before A is closed. A name that matches nothing
// closes what is open and leaves the flags and the background as they were.
void PopUpManager::MakePopUp(const std::string& pName, POPUPANIMATION pAnimation, bool pCanClose,
                             bool pBackground) {
    // By index: a close action may add popups to the list.
    for (std::size_t i = 0; i < allPopUps.size(); ++i) {
        PopUpBase& popUp = *allPopUps[i];
        if (popUp.name == pName) {
            _canClose = pCanClose;
            showingPopUp = true;
            // False leaves the dimming as it was, so it stays on when one popup follows another.
            // RemovePopUps is what hides it.
            if (pBackground) popUpBackground->visible = true;
            popUp.Intro(pAnimation);
            currentPopUp = &popUp;
        } else if (popUp.IsOpen()) {
            popUp.Outro();
            popUp.RunCloseActions();
        }
    }
}

void PopUpManager::MakePopUpOverlay(const std::string& pName, bool pBackground) {
    for (std::size_t i = 0; i < allOverlayPopUps.size(); ++i) {
        PopUpOverlayBase& overlay = *allOverlayPopUps[i];
        if (overlay.name == pName) {
            showingOverlayPopUp = true;
            // Unlike the popup background, this one follows the argument both ways.
            popUpOverlayBackground->visible = pBackground;
            overlay.Intro();
            currentOverlayPopUp = &overlay;
        } else if (overlay.IsOpen()) {
            overlay.rect->visible = false;
            overlay.Outro();
            overlay.RunCloseActions();
        }
    }
}

// Gives the first match in list order, or null for an unknown name.
PopUpBase* PopUpManager::GetPopUp(const std::string& pName) const {
    for (const auto& popUp : allPopUps) {
        if (popUp->name == pName) return popUp.get();
    }
    return nullptr;
}

PopUpOverlayBase* PopUpManager::GetPopUpOverlay(const std::string& pName) const {
    for (const auto& overlay : allOverlayPopUps) {
        if (overlay->name == pName) return overlay.get();
    }
    return nullptr;
}

void PopUpManager::PopUpSetCallOnClose(const std::string& pName, std::function<void()> pAction) {
    if (PopUpBase* popUp = GetPopUp(pName)) popUp->_callOnClose.push_back(std::move(pAction));
}

void PopUpManager::PopUpOverlaySetCallOnClose(const std::string& pName, std::function<void()> pAction) {
    if (PopUpOverlayBase* overlay = GetPopUpOverlay(pName))
        overlay->_callOnClose.push_back(std::move(pAction));
}

// The flag and the background are reset before the close actions run inside MakePopUp, while
// currentPopUp is cleared only after them. The event comes last, when the walk is over.
void PopUpManager::RemovePopUps() {
    PlaySound("ButtonClick");
    popUpBackground->visible = false;
    showingPopUp = false;
    MakePopUp(kNoPopUpName, POPUPANIMATION::NONE, _canClose, false);
    currentPopUp = nullptr;
    OnPopUpsRemoved.Raise();
}

void PopUpManager::RemovePopUpsOverlay() {
    PlaySound("ButtonClick");
    popUpOverlayBackground->visible = false;
    showingOverlayPopUp = false;
    MakePopUpOverlay(kNoPopUpName, false);
    currentOverlayPopUp = nullptr;
}

void PopUpManager::PopUpBackgroundButton() {
    // Holds the choice made for the popup opened last.
    if (_canClose) RemovePopUps();
}

// Overlays have no counterpart to _canClose, so a tap beside one closes it without a check.
void PopUpManager::PopUpOverlayBackgroundButton() {
    RemovePopUpsOverlay();
}

void PopUpManager::BackKey() {
    if (!showingOverlayPopUp) MakePopUpOverlay(kQuitOverlayName, true);
}

}  // namespace ferro::ui
