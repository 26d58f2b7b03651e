#include "scene_state.h"

// Static initial values: nothing assigns these at run time before main.
float kamerayukseklik = -1.0F;
bool animate = true;
float konumx = 0.0F;
float konumz = 0.0F;
// 0 means "no usable previous position": the first pointer event only records.
int mousex = 0;
int mousey = 0;
float _angle = 0.0F;  // NOLINT(bugprone-reserved-identifier)
