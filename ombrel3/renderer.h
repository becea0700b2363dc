// Draws the world through a view with OpenGL and reads the image back.
#pragma once

#include "camera_frame.h"

#include <cstdint>

namespace ombrel {

// The views of one render call share one walk over the groups, gathered at its
// first view: nothing in the world changes between them, and at ten thousand
// groups the walk costs a view more than drawing it. One lives at a time.
class SharedWalk {
public:
    SharedWalk();
    ~SharedWalk();
    SharedWalk(const SharedWalk&) = delete;
    SharedWalk& operator=(const SharedWalk&) = delete;

    struct Kept;
    Kept& kept();
};

// Renders into rgba (rows top to bottom, stride bytes apart, view.width x
// view.height). Throws with the reason when the view cannot be drawn as it is:
// no GL context can be made, the GL or memory ran out. What the GL could not
// take is built and uploaded again at the next render, and a context that could
// not be made is tried again.
void renderWorld(const View& view, uint8_t* rgba, int stride, SharedWalk& walk);

// Fills rgba with the view's clear colour (fog colour when fog is on).
void clearImage(uint8_t* rgba, int width, int height, int stride);

}  // namespace ombrel
