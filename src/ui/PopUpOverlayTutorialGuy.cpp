/*
 * Types a list of texts into a speech bubble, one visible character at a time. Init loads the list
 * and starts the first text, Update reveals more of it as frame time adds up, and a tap goes
 * through Next, which completes, advances or ends. The index moves on only when a text is fully
 * shown, so while revealing is true it names the text being typed.
 */
#include "ui/PopUpOverlayTutorialGuy.h"

#include <algorithm>
#include <utility>

#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

namespace {
std::string WithLineBreaks(std::string pText) {
    const std::string br = "<br>";
    for (std::size_t at = pText.find(br); at != std::string::npos; at = pText.find(br, at + 1))
        pText.replace(at, br.size(), "\n");
    return pText;
}

// The length of a formatting code starting at `pAt`, or 0 when the '<' there starts none.
std::size_t CodeLength(const std::string& pText, std::size_t pAt) {
    if (pText[pAt] != '<') return 0;
    const std::size_t close = pText.find('>', pAt);
    if (close == std::string::npos) return 0;
    const std::string code = pText.substr(pAt + 1, close - pAt - 1);
    static const char* const kCodes[] = {"b", "/b", "/size", "/color", "br"};
    for (const char* known : kCodes)
        if (code == known) return close - pAt + 1;
    // Codes with a value match by their start, whatever follows: a size code with the value 40 is
    // 9 bytes long, both brackets counted.
    for (const char* prefix : {"size=", "color=", "sprite="})
        if (code.rfind(prefix, 0) == 0) return close - pAt + 1;
    return 0;
}

// A UTF-8 character's byte count from its first byte.
std::size_t CharacterBytes(unsigned char pLead) {
    // Tested from the highest down, since each lower bound also admits the longer forms: 0xE2
    // gives 3, 0xC3 gives 2, and plain ASCII gives 1.
    if (pLead >= 0xF0) return 4;
    if (pLead >= 0xE0) return 3;
    if (pLead >= 0xC0) return 2;
    return 1;
}
}  // namespace

PopUpOverlayTutorialGuy::PopUpOverlayTutorialGuy() : PopUpOverlayBase(kPopUpName) {}

void PopUpOverlayTutorialGuy::Build() {
    Node& catcher = animationRect->AddChild("TutorialGuyTouchCatcher");
    catcher.fillParent = true;
    catcher.pressable = true;
    catcher.onPress = [this]() { Next(); };
    touchCatcher = &catcher;

    Node& guide = animationRect->AddChild("TutorialGuyFigure");
    guide.anchor = {0, 1};
    guide.pivot = {0, 1};
    guide.offset = {40, -60};
    guide.size = {300, 420};
    guide.icon = ICON::WORKER;

    Node& bubble = animationRect->AddChild("TutorialGuyBubble");
    bubble.anchor = {0, 1};
    bubble.pivot = {0, 1};
    bubble.offset = {300, -380};
    bubble.size = {720, 360};
    bubble.fill = Color::Rgb(0xFFFFFF);
    bubble.cornerRadius = 40;
    bubble.outline = Color::Rgb(0x5B3A1E);
    bubble.outlineWidth = 5;
    speechText = &PopUpLayout::Text(bubble, "TutorialGuyText", 30, {660, 300}, 46);

    collectPoint = &bubble.AddChild("TutorialGuyCollectPoint");
    collectPoint->anchor = {0.5f, 1};
}

void PopUpOverlayTutorialGuy::Intro() {
    // The guide appears without the overlays' scale-in.
    if (rect != nullptr) rect->visible = true;
}

void PopUpOverlayTutorialGuy::Init(std::vector<std::string> pTexts, std::function<void()> pCallback) {
    texts = std::move(pTexts);
    callback_ = std::move(pCallback);
    index = 0;
    revealing = false;
    // Starts the first text; with an empty list this calls back and closes right away.
    Next();
}

void PopUpOverlayTutorialGuy::Next() {
    // When the player never waits for the typing, two texts take four taps: complete the first,
    // start the second, complete it, end.
    if (index >= texts.size()) {
        revealing = false;
        // Moved out and cleared before the call, so a further tap cannot call back again.
        std::function<void()> callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
        if (PopUpManager* manager = Manager()) manager->RemovePopUpsOverlay();
        return;
    }
    if (revealing) {
        ShowAll();
        return;
    }
    current_ = WithLineBreaks(texts[index]);
    shown_ = 0;
    typeSeconds_ = 0;
    revealing = true;
    speechText->text.clear();
    // A text of codes alone, or an empty one, has nothing to type and counts as shown at once.
    if (VisibleLength(current_) == 0) ShowAll();
}

void PopUpOverlayTutorialGuy::ShowAll() {
    speechText->text = current_;
    revealing = false;
    ++index;
}

void PopUpOverlayTutorialGuy::Update(float pFrameSeconds) {
    if (!revealing) return;
    typeSeconds_ += pFrameSeconds;
    const std::size_t total = VisibleLength(current_);
    // The small addition stops float rounding from losing a character: 0.06 seconds over 0.02 must
    // give 3, even if the division lands just below.
    const auto due = static_cast<std::size_t>(typeSeconds_ / kSecondsPerCharacter + 1e-4f);
    if (due >= total) {
        ShowAll();
        return;
    }
    if (due != shown_) {
        shown_ = due;
        speechText->text = RevealedPrefix(current_, shown_);
    }
}

std::size_t PopUpOverlayTutorialGuy::VisibleLength(const std::string& pText) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < pText.size();) {
        if (const std::size_t code = CodeLength(pText, at)) {
            at += code;
            continue;
        }
        at += CharacterBytes(static_cast<unsigned char>(pText[at]));
        ++count;
    }
    return count;
}

std::string PopUpOverlayTutorialGuy::RevealedPrefix(const std::string& pText,
                                                    std::size_t pVisibleCharacters) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < pText.size()) {
        if (const std::size_t code = CodeLength(pText, at)) {
            at += code;
            continue;
        }
        // Checked after the codes, so a closing code right behind the last shown character is
        // still taken: two characters of a bold "Hi" followed by a plain "!" include the end of
        // the bold.
        if (count == pVisibleCharacters) break;
        at += CharacterBytes(static_cast<unsigned char>(pText[at]));
        ++count;
    }
    // A text cut off inside a multi-byte character can push the position past its end.
    return pText.substr(0, std::min(at, pText.size()));
}

}  // namespace ferro::ui
