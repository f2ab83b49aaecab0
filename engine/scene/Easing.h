#pragma once

// The easing curves: each maps a normalised time t (normally 0 to 1) to the time an eased
// action passes its inner action. Single precision throughout. The back and elastic curves
// overshoot the 0..1 range.

namespace e2d::easing {

// t raised to rate.
float easeIn(float t, float rate);
// t raised to 1 / rate; rate 0 gives the limit (0 below t = 1, 1 from there).
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

// Exactly t at 0 and 1. A period of 0 stands for 0.45.
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);

float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

// The four-piece bounce shape the bounce curves are built from.
float bounceTime(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

} // namespace e2d::easing
