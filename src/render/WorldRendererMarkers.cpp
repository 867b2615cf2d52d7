/*
 * Paints what floats above the map: locks and prices over closed factories, progress bars over
 * working ones, and money texts that rise and fade. One pass over the factories is followed by one
 * over money_, so the money lies on top of the markers. ToCanvas turns map points into canvas
 * points, while most sizes are multiples of pixelsPerScene_. The price labels are kept in labels_
 * between frames, matched by index to the world's factory list. The age and active flag of a money
 * text are read here but not changed.
 */
#include "render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/ToolCollection.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "render/WorldRendererHelpers.h"

namespace ferro::render {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::WorldDefinition;
using platform::Vec2;
using platform::Vec3;
using ui::Color;
using world::kMoneySeconds;
using world::WithAlpha;

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// ---- Markers over the factories and the rising money -------------------------------------------

void WorldRenderer::DrawMarkers(Painter& pPainter, const WorldDefinition& pWorld) {
    const float unit = pixelsPerScene_;
    // Slot i belongs to factory i. Resizing keeps the existing slots, so their parsed text
    // survives from frame to frame.
    labels_.resize(pWorld.factories.size());
    for (std::size_t i = 0; i < pWorld.factories.size(); ++i) {
        const FactoryController& f = *pWorld.factories[i];
        if (f.isHarbour || !OnScreen(f.position, 3)) continue;
        if (f.state != FACTORYSTATE::UNLOCKED) {
            const bool next = f.view.isNextFactory;
            const float bob = next ? std::sin(time_ * 3.0f) * 0.08f : 0.0f;
            const Vec2 at = ToCanvas({f.position.x, f.position.y, 2.1f + bob});
            const float side = (next ? 0.95f : 0.6f) * unit;
            if (next) {
                // A glowing ring on the ground marks the offer.
                const float pulse = 0.5f + 0.5f * std::sin(time_ * 4.0f);
                // Pulse swings between 0 and 1, which moves the outer radius from 2.1 to 2.25 and
                // the alpha from 0.55 to 0.9; the inner radius stays at 1.9.
                const Vec3 c = f.position;
                const int segments = 28;
                for (int k = 0; k < segments; ++k) {
                    const float a0 = 2 * kPi * static_cast<float>(k) / segments;
                    const float a1 = 2 * kPi * static_cast<float>(k + 1) / segments;
                    const float r0 = 1.9f, r1 = 2.1f + 0.15f * pulse;
                    const Vec2 q[4] = {ToCanvas({c.x + std::cos(a0) * r0, c.y + std::sin(a0) * r0, 0.02f}),
                                       ToCanvas({c.x + std::cos(a1) * r0, c.y + std::sin(a1) * r0, 0.02f}),
                                       ToCanvas({c.x + std::cos(a1) * r1, c.y + std::sin(a1) * r1, 0.02f}),
                                       ToCanvas({c.x + std::cos(a0) * r1, c.y + std::sin(a0) * r1, 0.02f})};
                    pPainter.Quad(q, WithAlpha(Color::Rgb(0xFFD23F), 0.55f + 0.35f * pulse));
                }
                // Drawn before the icon, so that the white lock stands out against it.
                pPainter.FillDisc(at, side * 0.62f, WithAlpha(Color::Rgb(0x1E2A38), 0.55f));
            }
            pPainter.Icon(ui::ICON::LOCK, {at.x - side * 0.5f, at.y - side * 0.5f, side, side},
                          Color::Rgb(0xFFFFFF));
            if (next && f.unlockCost > 0) {
                FactoryLabel& label = labels_[i];
                // Formatting and parsing happen only when the cost changes. The cost is the whole
                // key, so a slot that passes to another factory still shows the right price.
                if (label.cost != f.unlockCost) {
                    label.cost = f.unlockCost;
                    label.text = "<sprite=0>" + core::ToolCollection::GetNumberString(f.unlockCost);
                    ui::ParseRichText(label.text, label.runs);
                }
                ui::TextStyle style;
                style.fontSize = 0.42f * unit;
                style.bold = true;
                const ui::Rect box{at.x - 2 * unit, at.y + side * 0.55f, 4 * unit, 0.55f * unit};
                const Vec2 size = text_.Measure(label.runs, style, 1.0f, 0.0f);
                // The pill follows the measured text with 0.15 units of padding at each end, while
                // the text itself is laid out in the wider fixed box.
                pPainter.FillRoundedRect(
                    {at.x - size.x * 0.5f - 0.15f * unit, box.y, size.x + 0.3f * unit, box.height},
                    box.height * 0.5f, WithAlpha(Color::Rgb(0x1E2A38), 0.8f));
                text_.Draw(pPainter, label.runs, box, style, 1.0f, false);
            }
            continue;
        }
        if (!f.isResource && f.inputSets.empty()) continue;
        const float progress = f.view.timerBarProgress;
        // The bar stays up at zero progress while the factory produces, and also while progress is
        // left after it stopped.
        if (progress <= 0 && !f.isProducing) continue;
        const Vec2 at = ToCanvas({f.position.x, f.position.y, 2.5f});
        const float w = 1.5f * unit;
        const float h = 0.2f * unit;
        const ui::Rect back{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
        // This rim is a fixed 3 canvas units on each side and doesn't scale with the map.
        pPainter.FillRoundedRect({back.x - 3, back.y - 3, back.width + 6, back.height + 6}, h,
                                 WithAlpha(Color::Rgb(0x1E2A38), 0.75f));
        // Clamped so that progress above 1 can't run past the frame. At 0.5 the fill is 0.75 units
        // of the 1.5 wide.
        pPainter.FillRoundedRect(
            {back.x, back.y, back.width * std::min(1.0f, std::max(0.0f, progress)), back.height}, h * 0.5f,
            Color::Rgb(0x38D436));
    }
    for (FloatingText& m : money_) {
        if (!m.active) continue;
        // Goes from 0 to 1 over the text's life; halfway, at 0.65 seconds, it has risen 0.7.
        const float t = m.age / kMoneySeconds;
        const Vec2 at = ToCanvas({m.point.x, m.point.y, m.point.z + t * 1.4f});
        ui::TextStyle style;
        style.fontSize = 0.5f * unit;
        style.bold = true;
        style.color = Color::Rgb(0xFFFFFF);
        const float old = pPainter.opacity;
        // Full until t is 0.6, then a straight fade: 0.5 at t = 0.8 and 0 from t = 1 on.
        pPainter.opacity = t < 0.6f ? 1.0f : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
        ui::TextStyle shadow = style;
        shadow.color = Color{0, 0, 0, 150};
        const float s = 0.04f * unit;
        text_.Draw(pPainter, m.runs, {at.x - 3 * unit + s, at.y - 0.4f * unit + s, 6 * unit, 0.8f * unit},
                   shadow, 1.0f, false);
        text_.Draw(pPainter, m.runs, {at.x - 3 * unit, at.y - 0.4f * unit, 6 * unit, 0.8f * unit}, style,
                   1.0f, false);
        // The painter is shared, so without this the fade would carry over to whatever is drawn
        // next.
        pPainter.opacity = old;
    }
}

}  // namespace ferro::render
