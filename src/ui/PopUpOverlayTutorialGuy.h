#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/PopUpOverlayBase.h"

namespace ferro::ui {

// The tutorial guide talking: a speech bubble that types its texts one after the other. A tap
// anywhere shows the text being typed at once, or goes on to the next one; after the last text
// the overlay closes and calls back once.
class PopUpOverlayTutorialGuy : public PopUpOverlayBase {
  public:
    static constexpr const char* kPopUpName = "TutorialGuyOverlayPopUp";
    static constexpr float kSecondsPerCharacter = 0.02f;

    PopUpOverlayTutorialGuy();

    Node* touchCatcher = nullptr;
    Node* speechText = nullptr;
    // Where rewards announced by the guide fly from.
    Node* collectPoint = nullptr;

    std::vector<std::string> texts;
    std::size_t index = 0;
    bool revealing = false;

    void Init(std::vector<std::string> pTexts, std::function<void()> pCallback);
    void Next();
    // Frame time: types the current text.
    void Update(float pFrameSeconds);
    void Intro() override;

    // The text cut after that many visible characters; formatting codes are kept whole, so a
    // half-typed text never shows a broken code.
    static std::string RevealedPrefix(const std::string& pText, std::size_t pVisibleCharacters);
    static std::size_t VisibleLength(const std::string& pText);

  protected:
    void Build() override;

  private:
    void ShowAll();

    std::function<void()> callback_;
    std::string current_;
    std::size_t shown_ = 0;
    float typeSeconds_ = 0;
};

}  // namespace ferro::ui
