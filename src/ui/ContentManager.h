#pragma once
#include <string>
#include <vector>

namespace ferro::ui {

struct ExplanationText {
    std::string translationKey;
    std::string explanationText;
};

// The scene's authored texts for the interface.
class ContentManager {
  public:
    static constexpr const char* kTypeName = "ContentManager";
    static constexpr const char* kKeyNotFound = "Key not found";

    std::vector<ExplanationText> explanationTexts;

    // The first text with that key, with its "<br>" codes as line breaks.
    std::string GetExplanationText(const std::string& pTranslationKey) const;
};

}  // namespace ferro::ui
