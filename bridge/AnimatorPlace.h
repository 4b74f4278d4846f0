#pragma once
// Where the scene last put the animator's window, so an export that renders
// at another size can give the window its place back.
struct AnimatorPlace {
    int x = 0, y = 0, width = 0, height = 0;
};
AnimatorPlace& LastAnimatorPlace();
