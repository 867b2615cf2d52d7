/*
 * Finds a text by a linear scan over the keys and converts its break codes on a copy, so the
 * stored entry stays as authored.
 */
#include "ui/ContentManager.h"

namespace ferro::ui {

std::string ContentManager::GetExplanationText(const std::string& pTranslationKey) const {
    for (const ExplanationText& entry : explanationTexts) {
        if (entry.translationKey != pTranslationKey) continue;
        std::string text = entry.explanationText;
        static const std::string kBreak = "<br>";
        // The search resumes just past the newline it wrote, so codes standing back to back are
        // each replaced.
        for (std::size_t at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, at + 1))
            text.replace(at, kBreak.size(), "\n");
        return text;
    }
    return kKeyNotFound;
}

}  // namespace ferro::ui
