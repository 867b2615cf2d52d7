#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/Node.h"

namespace ferro::session {

// The intro scene: the version text, the one-time consent dialog, the choice of the world to
// open and the loading bar.
//
// Node names: "IntroRoot" with "IntroSky", "TitleText", "VersionText", "LoadingBar",
// "PercentText", "ErrorText" (shown only when the world cannot be loaded), "ConsentShade" (dims
// the scene behind the dialog) and the centred "ConsentDialog" (holding "ConsentTitle",
// "ConsentText", "AcceptButton", "PrivacyButton", "QuitButton"). The tree is laid out after
// every change, so that it is drawn and hit-tested where the player sees it.
//
// Our scenes load synchronously, between frames, so the progress is modelled: after the 0.5
// second wait the intro asks for the world (`LoadRequested`); whoever builds it reports the
// loading progress, the bar shows it on the next frame, and the world scene replaces the intro
// after that frame.
class IntroManager {
  public:
    static constexpr const char* kTypeName = "IntroManager";
    static constexpr float LOAD_READY_PERCENTAGE = 0.9f;
    static constexpr float kConsentDelaySeconds = 1.0f;
    static constexpr float kLoadWaitSeconds = 0.5f;

    IntroManager();
    ~IntroManager();
    IntroManager(const IntroManager&) = delete;
    IntroManager& operator=(const IntroManager&) = delete;

    int frameRate = 60;
    int world = 1;
    int level = 1;

    // Platform doors: opening an address in the browser, and the analytics start-up.
    std::function<void(const std::string&)> openAddress;
    std::function<void()> initAnalytics;

    // Shows the version, picks the world from the general record and asks for consent when it
    // was never given. The intro scene must be active.
    void Start();
    // One rendered frame of frame time.
    void Frame(float pFrameSeconds);

    void AcceptButton();
    void OpenPrivacy();
    void QuitButton();

    // The loading progress as the engine reports it, 0 to 1; ready at 0.9.
    void SetLoadingProgress(float pProgress);
    // Shown when the world cannot be opened.
    void ShowError(const std::string& pMessage);

    // The wait is over: the world scene should be loaded now.
    bool LoadRequested() const { return loadRequested_; }
    bool QuitRequested() const { return quitRequested_; }
    bool ConsentShown() const;
    std::string TargetSceneName() const;

    ui::Node& root() { return *root_; }
    ui::Node* versionText = nullptr;
    ui::Node* consentDialog = nullptr;
    ui::Node* loadingBar = nullptr;
    ui::Node* percentText = nullptr;
    ui::Node* errorText = nullptr;

  private:
    void Continue();
    void ShowConsent(bool pShown);
    void ShowProgress();

    std::unique_ptr<ui::Node> root_;
    ui::Node* consentShade_ = nullptr;
    bool awaitingConsent_ = false;
    float consentWait_ = 0;
    bool continuing_ = false;
    float loadWait_ = 0;
    bool loadRequested_ = false;
    bool quitRequested_ = false;
    float progress_ = 0;
};

}  // namespace ferro::session
