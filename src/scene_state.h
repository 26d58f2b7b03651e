// The scene state: all of the program's mutable data. The input handlers
// and the rotation timer write it; the display callback reads it.
#pragma once

// NOLINTBEGIN(bugprone-dynamic-static-initializers): declarations, not
// initialisations; scene_state.cpp gives each a constant. The check reports
// them where statics are not thread-safe (the browser build).
extern float kamerayukseklik;  // scene units: vertical offset of the whole view
extern bool animate;           // whether the timer advances the rotation
extern float konumx;           // scene units: x of the table group's centre
extern float konumz;           // scene units: z of the table group's centre
extern int mousex;             // window pixels: pointer x at the last passive motion
extern int mousey;             // window pixels: pointer y at the last passive motion
extern float _angle;           // NOLINT(bugprone-reserved-identifier): degrees about +y
// NOLINTEND(bugprone-dynamic-static-initializers)
