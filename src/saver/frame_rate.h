// The frame rate a screen saver shows over its scene when asked (XScreenSaver's
// --fps, the Windows saver's "Show frame rate"), as stock XScreenSaver hacks
// show it: "FPS: 40.0" in the lower-left corner, counted over whole seconds.
#pragma once

// Counts one frame drawn at now (milliseconds since start); the rate shown
// changes once a second has passed since it last changed.
void countFrame(int nowMilliseconds);

// The text shown: "FPS: -" until the first second is over, then "FPS: 39.8".
const char* frameRateText();

// The overlay (scene.h's setOverlay): counts the frame and draws the text
// over it, leaving GL's state as it found it.
void drawFrameRate();

// Starts the count afresh (a test's fixture).
void resetFrameRate();
