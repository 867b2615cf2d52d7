#include "ui/TapRecognizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/TouchInput.h"

namespace ferro::ui {
namespace {

enum class FINGER { DOWN, MOVE, UP };

struct FingerEvent {
    FINGER what;
    int id;
    float x = 0;
    float y = 0;
};

// One entry per frame: what the fingers did since the last frame.
using FingerScript = std::vector<std::vector<FingerEvent>>;

struct TapCase {
    std::string name;
    FingerScript script;
    std::vector<platform::Vec2> taps;
};

void PrintTo(const TapCase& pCase, std::ostream* pOut) {
    *pOut << pCase.name;
}

constexpr float kFrameSeconds = 0.1f;

// A finger held still for pFrames frames.
std::vector<std::vector<FingerEvent>> Hold(int pFrames) {
    return std::vector<std::vector<FingerEvent>>(static_cast<std::size_t>(pFrames));
}

FingerScript Join(std::initializer_list<FingerScript> pParts) {
    FingerScript script;
    for (const FingerScript& part : pParts) script.insert(script.end(), part.begin(), part.end());
    return script;
}

// The script played frame by frame as the session does: the fingers' events, the recognizer,
// then the next frame's touches.
std::vector<platform::Vec2> Play(const FingerScript& pScript) {
    TouchInput touches;
    TapRecognizer recognizer;
    std::vector<platform::Vec2> taps;
    for (const std::vector<FingerEvent>& frame : pScript) {
        for (const FingerEvent& e : frame) {
            if (e.what == FINGER::DOWN) touches.Begin(e.id, {e.x, e.y});
            if (e.what == FINGER::MOVE) touches.Move(e.id, {e.x, e.y});
            if (e.what == FINGER::UP) {
                touches.Move(e.id, {e.x, e.y});
                touches.End(e.id);
            }
        }
        const std::vector<platform::Vec2>& lifted = recognizer.Recognize(touches, kFrameSeconds);
        taps.insert(taps.end(), lifted.begin(), lifted.end());
        touches.NextFrame();
    }
    return taps;
}

class TapRecognizerTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapRecognizerTest, FingerScriptsTapOnlyWhereAPlayerMeantIt) {
    const TapCase& c = GetParam();
    const std::vector<platform::Vec2> taps = Play(c.script);
    ASSERT_EQ(taps.size(), c.taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        EXPECT_FLOAT_EQ(taps[i].x, c.taps[i].x) << "tap " << i;
        EXPECT_FLOAT_EQ(taps[i].y, c.taps[i].y) << "tap " << i;
    }
}

const FINGER D = FINGER::DOWN;
const FINGER M = FINGER::MOVE;
const FINGER U = FINGER::UP;

INSTANTIATE_TEST_SUITE_P(
    Scripts, TapRecognizerTest,
    ::testing::Values(
        TapCase{"Tap", {{{D, 1, 100, 200}}, {}, {{U, 1, 100, 200}}}, {{100, 200}}},
        // The tap lands where the finger lifted.
        TapCase{"WanderUnderTheLimit",
                {{{D, 1, 100, 200}}, {{M, 1, 110, 200}}, {{U, 1, 120, 200}}},
                {{120, 200}}},
        TapCase{"Drag", {{{D, 1, 100, 200}}, {{M, 1, 115, 200}}, {{U, 1, 130, 200}}}, {}},
        // The whole way counts, not the distance from start to end.
        TapCase{"DragThereAndBack", {{{D, 1, 100, 200}}, {{M, 1, 115, 200}}, {{U, 1, 100, 200}}}, {}},
        TapCase{"ShortHold", Join({{{{D, 1, 50, 60}}}, Hold(4), {{{U, 1, 50, 60}}}}), {{50, 60}}},
        TapCase{"LongPress", Join({{{{D, 1, 50, 60}}}, Hold(6), {{{U, 1, 50, 60}}}}), {}},
        TapCase{
            "Pinch", {{{D, 1, 100, 200}, {D, 2, 300, 400}}, {}, {{U, 1, 100, 200}, {U, 2, 300, 400}}}, {}},
        // A second finger that comes and goes still spoils the first one's tap.
        TapCase{"SecondFingerSpoilsTheFirst",
                {{{D, 1, 100, 200}}, {{D, 2, 300, 400}}, {{U, 2, 300, 400}}, {{U, 1, 100, 200}}},
                {}},
        TapCase{"QuickDownUpWithinAFrame", {{{D, 1, 100, 200}, {U, 1, 100, 200}}}, {{100, 200}}},
        TapCase{"TwoTapsOneAfterTheOther",
                {{{D, 1, 100, 200}}, {{U, 1, 100, 200}}, {{D, 2, 500, 600}}, {{U, 2, 500, 600}}},
                {{100, 200}, {500, 600}}}),
    [](const ::testing::TestParamInfo<TapCase>& pInfo) { return pInfo.param.name; });

}  // namespace
}  // namespace ferro::ui
