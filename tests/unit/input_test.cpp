#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_recorder.h"
#include "input.h"
#include "scene_fixture.h"

namespace {

// ---------------------------------------------------------------- character keys

struct KeyEffect {
    bool exits;
    bool togglesAnimate;
    float offsetChange;
};

KeyEffect effectOf(int code) {
    switch (code) {
        case 13:  // Enter
            return {false, true, 0.0F};
        case 'A':
        case 'a':
            return {false, false, -1.0F};
        case 'Z':
        case 'z':
            return {false, false, +1.0F};
        default:  // Esc, space, Tab, Backspace, Delete, digits, letters, ...
            return {true, false, 0.0F};
    }
}

class KeypressDeathTest : public SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(KeypressDeathTest, EveryCharacterCodeHasItsEffect) {
    const int code = GetParam();
    const unsigned char key = static_cast<unsigned char>(code);
    const KeyEffect want = effectOf(code);
    if (want.exits) {
        EXPECT_EXIT(handleKeypress(key, 10, 20), ::testing::ExitedWithCode(0), "");
        return;
    }
    handleKeypress(key, 10, 20);
    EXPECT_EQ(animate, !want.togglesAnimate);
    EXPECT_EQ(kamerayukseklik, -1.0F + want.offsetChange);
    EXPECT_EQ(konumx, 0.0F);
    EXPECT_EQ(konumz, 0.0F);
    EXPECT_EQ(_angle, 0.0F);
    EXPECT_TRUE(recordedCalls().empty()) << "a key handler drew or asked for a frame";
}

INSTANTIATE_TEST_SUITE_P(AllCodes, KeypressDeathTest, ::testing::Range(0, 256));

using KeySequenceTest = SceneFixture;

TEST_F(KeySequenceTest, TwentyZPressesRaiseTheOffsetFromMinusOneTo19) {
    for (int i = 0; i < 20; ++i) {
        handleKeypress('Z', 0, 0);
    }
    EXPECT_EQ(kamerayukseklik, 19.0F);
}

TEST_F(KeySequenceTest, UpperAndLowerCaseAreTheSameAndUnbounded) {
    for (int i = 0; i < 30; ++i) {
        handleKeypress(i % 2 ? 'a' : 'A', 0, 0);
    }
    EXPECT_EQ(kamerayukseklik, -31.0F);
    handleKeypress('z', 0, 0);
    EXPECT_EQ(kamerayukseklik, -30.0F);
}

TEST_F(KeySequenceTest, EnterTwiceLeavesAnimateAsItWas) {
    handleKeypress(13, 0, 0);
    EXPECT_FALSE(animate);
    handleKeypress(13, 0, 0);
    EXPECT_TRUE(animate);
}

// ---------------------------------------------------------------- special keys

struct SpecialKey {
    const char* name;
    int code;
    float dx, dz;
};

void PrintTo(const SpecialKey& k, std::ostream* os) { *os << k.name; }

// Every code GLUT delivers to the special-key callback, freeglut's own
// additions included, and a few it never sends.
const SpecialKey kSpecialKeys[] = {
    {"Left", GLUT_KEY_LEFT, -1, 0},
    {"Right", GLUT_KEY_RIGHT, +1, 0},
    {"Up", GLUT_KEY_UP, 0, -1},
    {"Down", GLUT_KEY_DOWN, 0, +1},
    {"F1", GLUT_KEY_F1, 0, 0},
    {"F2", GLUT_KEY_F2, 0, 0},
    {"F3", GLUT_KEY_F3, 0, 0},
    {"F4", GLUT_KEY_F4, 0, 0},
    {"F5", GLUT_KEY_F5, 0, 0},
    {"F6", GLUT_KEY_F6, 0, 0},
    {"F7", GLUT_KEY_F7, 0, 0},
    {"F8", GLUT_KEY_F8, 0, 0},
    {"F9", GLUT_KEY_F9, 0, 0},
    {"F10", GLUT_KEY_F10, 0, 0},
    {"F11", GLUT_KEY_F11, 0, 0},
    {"F12", GLUT_KEY_F12, 0, 0},
    {"PageUp", GLUT_KEY_PAGE_UP, 0, 0},
    {"PageDown", GLUT_KEY_PAGE_DOWN, 0, 0},
    {"Home", GLUT_KEY_HOME, 0, 0},
    {"End", GLUT_KEY_END, 0, 0},
    {"Insert", GLUT_KEY_INSERT, 0, 0},
    {"NumLock", GLUT_KEY_NUM_LOCK, 0, 0},
    {"Begin", GLUT_KEY_BEGIN, 0, 0},
    {"Delete", GLUT_KEY_DELETE, 0, 0},
    {"ShiftL", GLUT_KEY_SHIFT_L, 0, 0},
    {"ShiftR", GLUT_KEY_SHIFT_R, 0, 0},
    {"CtrlL", GLUT_KEY_CTRL_L, 0, 0},
    {"CtrlR", GLUT_KEY_CTRL_R, 0, 0},
    {"AltL", GLUT_KEY_ALT_L, 0, 0},
    {"AltR", GLUT_KEY_ALT_R, 0, 0},
    {"SuperL", GLUT_KEY_SUPER_L, 0, 0},
    {"SuperR", GLUT_KEY_SUPER_R, 0, 0},
    {"Zero", 0, 0, 0},
    {"Enter", 13, 0, 0},
    {"Escape", 27, 0, 0},
    {"BelowLeft", 99, 0, 0},
    {"LetterA", 'A', 0, 0},
    {"Negative", -1, 0, 0},
    {"Large", 1000, 0, 0},
};

class SpecialKeyTest : public SceneFixture, public ::testing::WithParamInterface<SpecialKey> {};

TEST_P(SpecialKeyTest, ArrowsMoveTheTableByOneAndOtherKeysDoNothing) {
    const SpecialKey& k = GetParam();
    konumx = 2.0F;
    konumz = -3.0F;
    _angle = 90.0F;
    processSpecialKeys(k.code, 5, 5);
    EXPECT_EQ(konumx, 2.0F + k.dx);
    EXPECT_EQ(konumz, -3.0F + k.dz);
    EXPECT_EQ(kamerayukseklik, -1.0F);
    EXPECT_TRUE(animate);
    EXPECT_EQ(_angle, 90.0F);
    EXPECT_TRUE(recordedCalls().empty()) << "a key handler drew or asked for a frame";
}

INSTANTIATE_TEST_SUITE_P(GlutCodes, SpecialKeyTest, ::testing::ValuesIn(kSpecialKeys),
                         [](const ::testing::TestParamInfo<SpecialKey>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- pointer

struct Point {
    int x, y;
};

struct PointerCase {
    const char* name;
    std::vector<Point> events;
    bool exits;  // on the last event; none before it may
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

std::vector<Point> creep(Point from, int dx, int dy, int steps) {
    std::vector<Point> out;
    for (int i = 0; i <= steps; ++i) {
        out.push_back({from.x + i * dx, from.y + i * dy});
    }
    return out;
}

const PointerCase kPointerCases[] = {
    {"FirstEventNeverExits", {{1900, 1000}}, false},
    {"FirstEventAtTheOriginNeverExits", {{0, 0}}, false},
    {"JumpOfFiveOnBothAxesStays", {{100, 100}, {105, 95}}, false},
    {"JumpOfSixRightExits", {{100, 100}, {106, 100}}, true},
    {"JumpOfSixLeftExits", {{100, 100}, {94, 100}}, true},
    {"JumpOfSixUpExits", {{100, 100}, {100, 94}}, true},
    {"JumpOfSixDownExits", {{100, 100}, {100, 106}}, true},
    {"LongJumpExits", {{100, 100}, {1800, 1000}}, true},
    {"StoredXZeroDisarmsTheNextCheck", {{0, 300}, {900, 900}}, false},
    {"StoredYZeroDisarmsTheNextCheck", {{300, 0}, {900, 900}}, false},
    {"StoredNegativeDisarmsTheNextCheck", {{-4, 300}, {900, 900}}, false},
    {"CheckResumesAfterADisarmedEvent", {{0, 300}, {900, 900}, {906, 900}}, true},
    {"CreepingByFiveNeverExits", creep({10, 2000}, 5, -5, 390), false},
    {"CreepingThenOneJumpExits",
     [] {
         std::vector<Point> e = creep({10, 10}, 5, 5, 100);
         e.push_back({e.back().x + 6, e.back().y});
         return e;
     }(),
     true},
};

class PointerDeathTest : public SceneFixture, public ::testing::WithParamInterface<PointerCase> {};

void moveThrough(const std::vector<Point>& events, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        processMousePassiveMotion(events[i].x, events[i].y);
    }
}

TEST_P(PointerDeathTest, SequenceEndsAsExpected) {
    const PointerCase& c = GetParam();
    // Every event but the last stays in the process and is stored.
    moveThrough(c.events, c.events.size() - 1);
    if (c.exits) {
        EXPECT_EXIT(moveThrough({c.events.back()}, 1), ::testing::ExitedWithCode(0), "");
        return;
    }
    moveThrough({c.events.back()}, 1);
    EXPECT_EQ(mousex, c.events.back().x);
    EXPECT_EQ(mousey, c.events.back().y);
    EXPECT_TRUE(recordedCalls().empty()) << "the pointer handler drew or asked for a frame";
}

INSTANTIATE_TEST_SUITE_P(Sequences, PointerDeathTest, ::testing::ValuesIn(kPointerCases),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- pointer rule

// The rule itself, as the screen saver's black monitors use it with their own
// last position: it only answers, whatever the positions, and ends nothing.
static_assert(kMaxPointerStep == 5, "more than 5 pixels on either axis is a jump");

struct JumpCase {
    const char* name;
    int lastX, lastY, x, y;
    bool jumped;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

const JumpCase kJumps[] = {
    {"FromOneOneTheRuleHolds", 1, 1, 7, 1, true},
    {"FromOneOneFiveIsNoJump", 1, 1, 6, 6, false},
    {"FromTheOriginNothingIsAJump", 0, 0, 1900, 1000, false},
    {"FromTheLeftEdgeNothingIsAJump", 0, 500, 1900, 500, false},
    {"FromTheTopEdgeNothingIsAJump", 500, 0, 500, 1000, false},
    {"OntoTheEdgeIsAJump", 100, 100, 0, 100, true},
    {"OutOfTheWindowIsAJump", 100, 100, 100, -20, true},
    {"OutOfTheWindowByFiveIsNoJump", 3, 100, -2, 100, false},
};

class PointerRuleTest : public SceneFixture, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(PointerRuleTest, AnswersAndChangesNothing) {
    const JumpCase& c = GetParam();
    EXPECT_EQ(pointerJumped(c.lastX, c.lastY, c.x, c.y), c.jumped);
    EXPECT_EQ(mousex, 0);
    EXPECT_EQ(mousey, 0);
    EXPECT_TRUE(recordedCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Moves, PointerRuleTest, ::testing::ValuesIn(kJumps),
                         [](const ::testing::TestParamInfo<JumpCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
