#pragma once

class StudioLayer;

// The eyes' entrance on the screens with a face (the mould, the lollipop, the candy box): "eye0" and "eye1" leave
// their places for the right edge of the screen, small, below or above their places, and spring back (the second
// one 0.1 s later); once in place they follow the finger. Missing eyes are skipped.
namespace EyesEntrance {
// How far from its place an eye starts, upwards.
constexpr float kFromBelow = -60; // the freezing and decoration screens
constexpr float kFromAbove = 60;  // the candy box and the eating screen
void popInFromRight(StudioLayer* scene, float startRise);
} // namespace EyesEntrance
