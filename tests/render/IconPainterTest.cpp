/*
 * Guards the icon pictures against unintended change by hashing the painted bytes and comparing
 * them with a stored table. One painter is reused for all icons of a size, so the table only holds
 * if Paint clears the tile first, which the second test checks on its own.
 */
#include "render/IconPainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace ferro::render {
namespace {

// 64-bit FNV-1a: xor the byte in, then multiply, in that order. The product wraps modulo 2^64,
// which unsigned arithmetic defines. The result depends on byte order, so moved pixels alter it
// too.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& pBytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t b : pBytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

std::string Hex(std::uint64_t pValue) {
    // The text needs 22 bytes: 2 for the prefix, 16 digits, 3 for the suffix and the terminator.
    // Zero padding keeps the width fixed, so 5 becomes 0x0000000000000005ull.
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(pValue));
    return text;
}

// Fingerprints of every icon as painted at the atlas's tile size and at a small one that does not
// divide the design grid. A change of any pixel shows here; when a picture is redrawn on purpose,
// the new fingerprint is printed for copying in.
TEST(IconPainter, PaintsEveryIconPixelForPixelAsBefore) {
    struct Expected {
        int size;
        // Indexed by the icon's numeric value, hence one more slot than WORKER's. An icon inserted
        // before WORKER shifts the later hashes, and slots left without a value are zero.
        std::uint64_t hashes[static_cast<int>(ui::ICON::WORKER) + 1];
    };
    const Expected expected[] = {
        {96, {0xbe7134315f056325ull, 0xeb33002cba68c475ull, 0x24fa1f79bb618fb0ull, 0xd762fba8c7ed5639ull,
              0x05c8635490d56259ull, 0x8e05b04036521fe5ull, 0x97a2348065a40a95ull, 0x525be95a88cb41d1ull,
              0xb0c262364278ccd5ull, 0x2afc57caf43cea55ull, 0x1cfc42ceabe5ece4ull, 0x9052d7d70996d6acull,
              0x45210cbf5bc5076dull, 0xa28518a4ec1554c3ull, 0x7b6344300a31311dull, 0xeb65d41099263f05ull,
              0x1597d38d783ec260ull, 0x5b9cc1304c36f409ull, 0x622ba689e7a97925ull, 0x43d239a4f3465a2aull,
              0x24bb8889377153b8ull, 0xb94842da61c2e0afull, 0xfb955f41915b4965ull, 0x94aa89517bb7287eull,
              0xc2bbcd7e92106b4dull, 0xacc559c27606f13dull, 0x8f0bceab9cf41dd5ull, 0xf2cdc29a06120ebdull,
              0x62976945e7f1c265ull}},
        {40, {0x7501636cb8119725ull, 0x31475231fb531499ull, 0x1338ce763fc1d7f7ull, 0xcd1c500edcceea5dull,
              0x79e6adeafdc42a65ull, 0x480589b550290b23ull, 0xbc16404794ddaad5ull, 0x11f78c9f0d83d3ffull,
              0xd240f21df7ca2965ull, 0x57cfa0c6790a3c45ull, 0x0458d0117d973b2dull, 0x75d375599b70b895ull,
              0x203b2d2a05eebc0dull, 0xcb61a1ffd99df78cull, 0x57f2af76162c22adull, 0x1e6f4390b89f18ccull,
              0xae9d6885cc88ad26ull, 0xca25ba38652c7a15ull, 0xc3d3abc9e90fdc75ull, 0xe699c76ac4d95b36ull,
              0xd596b6993003b667ull, 0xf69c073a48d93e0cull, 0x5b6424a55fd9f44dull, 0x7a79e996f2472152ull,
              0xe66b1d9605ccfff3ull, 0xb7ab4406261e7cadull, 0xb51e9beabf02c789ull, 0x0ba9521b19d75988ull,
              0xbec823434e580005ull}},
    };
    for (const Expected& e : expected) {
        IconPainter painter(e.size);
        for (int i = 0; i <= static_cast<int>(ui::ICON::WORKER); ++i) {
            painter.Paint(static_cast<ui::ICON>(i));
            const std::uint64_t hash = Fnv1a(painter.Pixels());
            // Compared as text so that a failure prints a literal ready for the table. EXPECT lets
            // the loop go on, so one run lists all changed icons.
            EXPECT_EQ(Hex(hash), Hex(e.hashes[i])) << "icon " << i << " at " << e.size << " pixels";
        }
    }
}

// Paint starts from an empty tile whatever was painted before.
TEST(IconPainter, PaintingClearsTheTileFirst) {
    IconPainter fresh(40);
    fresh.Paint(ui::ICON::CHECK);
    IconPainter reused(40);
    // A different icon goes first, so any pixel it left behind would make the buffers differ.
    reused.Paint(ui::ICON::WORLD);
    reused.Paint(ui::ICON::CHECK);
    EXPECT_EQ(reused.Pixels(), fresh.Pixels());
    // NONE draws nothing but still clears: all 6400 bytes, colour as well as alpha, must be zero.
    reused.Paint(ui::ICON::NONE);
    EXPECT_EQ(reused.Pixels(), std::vector<std::uint8_t>(40 * 40 * 4, 0));
}

}  // namespace
}  // namespace ferro::render
