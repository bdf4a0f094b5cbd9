#pragma once

class StudioLayer;

// The lollipop face's entrance on the freezing and decoration screens: its eyes "eye0" and "eye1" leave their places
// for the right edge of the screen, small and 60 below, and spring back (the second one 0.1 s later); once in place
// they follow the finger. Missing eyes are skipped.
namespace EyesEntrance {
void popInFromRight(StudioLayer* scene);
}
