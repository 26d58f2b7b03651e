// A recording stand-in for the GL, GLU and GLUT functions the program calls.
// The unit tests link the program's sources against it instead of the real
// libraries: every call is appended to a log that tests compare with tables.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct Call {
    Call(std::string fn_, std::vector<double> args_ = {}, std::string text_ = {},
         std::uintptr_t target_ = 0)
        : fn(std::move(fn_)), args(std::move(args_)), text(std::move(text_)), target(target_) {}

    std::string fn;             // function name, e.g. "glVertex3f"
    std::vector<double> args;   // numeric arguments in order; pointed-to arrays expanded
    std::string text;           // string argument (window title), if any
    std::uintptr_t target = 0;  // callback or pointer argument, if any

    bool operator==(const Call& other) const {
        return fn == other.fn && args == other.args && text == other.text && target == other.target;
    }
};

void PrintTo(const Call& call, std::ostream* os);

// The calls made since the last clearCalls().
const std::vector<Call>& recordedCalls();
void clearCalls();

// What the stand-ins answer: glGetIntegerv(GL_VIEWPORT) and
// glutGet(GLUT_ELAPSED_TIME). clearCalls puts back 640x480 and 0.
void setViewportAnswer(int width, int height);
void setElapsedTimeAnswer(int milliseconds);

// Records a call of a test's own stand-in (a host's callback, say) in the
// same stream, so its place among the GL and GLUT calls can be checked.
void recordCall(const std::string& fn);

// Address of a callback as the recorder stores it.
template <typename F>
std::uintptr_t addressOf(F* fn) {
    return reinterpret_cast<std::uintptr_t>(fn);
}
