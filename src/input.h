// Keyboard and pointer handlers. They change the scene state or end the
// program; they never draw and never ask for a frame (the next timer tick does).
#pragma once

// GLUT keyboard callback: Enter pauses and resumes the turning, A/a and Z/z
// move the view down and up; Esc and every other character key end the program.
void handleKeypress(unsigned char key, int x, int y);

// GLUT special-key callback: the arrows move the table group along the
// scene's x and z axes; other special keys do nothing.
void processSpecialKeys(int key, int x, int y);

// The pointer rule, the same in every window that takes the pointer (the
// scene's, and the screen saver's black monitors): a move of more than this
// many pixels on either axis between two consecutive events is a jump.
constexpr int kMaxPointerStep = 5;

// Whether the pointer jumped from (lastX, lastY) to (x, y), in one window's
// client pixels. A last position of 0 or below on either axis is no usable
// position (the start, or the window's edge): nothing is a jump from there.
bool pointerJumped(int lastX, int lastY, int x, int y);

// GLUT passive-motion callback: a jump (pointerJumped) between two
// consecutive events ends the program.
void processMousePassiveMotion(int x, int y);
