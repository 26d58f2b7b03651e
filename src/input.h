// Keyboard and pointer handlers. They change the scene state or end the
// program; they never draw and never ask for a frame (the next timer tick does).
#pragma once

// GLUT keyboard callback: Enter pauses and resumes the turning, A/a and Z/z
// move the view down and up; Esc and every other character key end the program.
void handleKeypress(unsigned char key, int x, int y);

// GLUT special-key callback: the arrows move the table group along the
// scene's x and z axes; other special keys do nothing.
void processSpecialKeys(int key, int x, int y);

// GLUT passive-motion callback: a jump of more than 5 pixels on either axis
// between two consecutive events ends the program.
void processMousePassiveMotion(int x, int y);
