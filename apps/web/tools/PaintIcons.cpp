// Paints the home-screen icons of the web build with the game's own icon painter: the factory
// icon on a rounded tile of the harbour's water, inside the safe zone of a maskable icon.
// Built for the host by scripts/web.sh: paint-icons OUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "render/IconPainter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using ferro::render::IconPainter;

// pTop over pBottom, both straight RGBA of the same size, pTop placed at pAt.
void Over(std::vector<std::uint8_t>& pBottom, int pSize, const std::vector<std::uint8_t>& pTop, int pTopSize,
          int pAt) {
    for (int y = 0; y < pTopSize; ++y)
        for (int x = 0; x < pTopSize; ++x) {
            const std::uint8_t* s = &pTop[static_cast<std::size_t>((y * pTopSize + x) * 4)];
            std::uint8_t* d = &pBottom[static_cast<std::size_t>(((y + pAt) * pSize + x + pAt) * 4)];
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * da * (1 - sa)) / oa + 0.5f);
            d[3] = static_cast<std::uint8_t>(oa * 255 + 0.5f);
        }
}

bool PaintIcon(int pSize, const std::string& pPath) {
    IconPainter tile(pSize);
    const float half = pSize * 0.5f;
    // A maskable icon fills its square; launchers cut their own shape out of it.
    tile.Box({half, half}, {half, half}, 0, ferro::ui::Color::Rgb(0x16323C));
    tile.Circle({half, half}, pSize * 0.36f, ferro::ui::Color::Rgb(0x2A6F7F));
    const int inner = pSize * 3 / 5;
    IconPainter factory(inner);
    factory.Paint(ferro::ui::ICON::FACTORY);
    std::vector<std::uint8_t> pixels = tile.Pixels();
    Over(pixels, pSize, factory.Pixels(), inner, (pSize - inner) / 2);
    if (stbi_write_png(pPath.c_str(), pSize, pSize, 4, pixels.data(), pSize * 4) == 0) {
        std::fprintf(stderr, "paint-icons: cannot write %s\n", pPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: paint-icons OUT_FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    return PaintIcon(192, folder + "/icon-192.png") && PaintIcon(512, folder + "/icon-512.png") ? 0 : 1;
}
