#pragma once
#include <string>

#include "ui/PopUpSimple.h"

namespace ferro::ui {

class AddressOpener;

// "SettingsPopUp": music, sound and notifications switches that take effect and are saved at
// once, the version, the feedback mail and the store page.
class PopUpSettings : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "SettingsPopUp";
    static constexpr const char* kMailSubject = "Ferrodale Contact";
    static constexpr const char* kMailPlatform = " (Android)";

    explicit PopUpSettings(AddressOpener* pOpener);

    // Each switch shows one of its two variants: <name>On or <name>Off.
    Node* musicOn = nullptr;
    Node* musicOff = nullptr;
    Node* soundOn = nullptr;
    Node* soundOff = nullptr;
    Node* notificationsOn = nullptr;
    Node* notificationsOff = nullptr;
    Node* versionText = nullptr;

    void Init();
    void ToggleMusic();
    void ToggleSound();
    void ToggleNotifications();
    void FeedBackButton();
    void RateButton();
    void Intro(POPUPANIMATION pAnimation) override;

    void SetAddressOpener(AddressOpener* pOpener) { opener_ = pOpener; }

    // "mailto:" + address + "?subject=" + ... with every part escaped as below.
    static std::string FeedbackAddress(const std::string& pContactMail, const std::string& pVersion);
    // URL form encoding (letters, digits and "*-._" stay, a space becomes "+", every other byte
    // "%XX"), then every "+" as "%20", which mail programs read as a space.
    static std::string Escape(const std::string& pText);

  protected:
    void Build() override;

  private:
    void ShowStates();
    void Save();

    AddressOpener* opener_;
};

}  // namespace ferro::ui
