// The saver's other monitors: every monitor but the primary, where the scene
// runs, is covered by a black window that takes the scene's keys and pointer
// rule.
#pragma once

// Covers every monitor but the primary in black. The windows belong to the
// calling thread, so GLUT's message loop, once it runs there, serves them.
void blackOutOtherMonitors();
