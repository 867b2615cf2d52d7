// The rich-text parser takes any text the game or a world file hands it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    ferro::ui::ParseRichText(std::string_view(reinterpret_cast<const char*>(pData), pSize));
    return 0;
}
