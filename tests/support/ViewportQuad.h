#pragma once

#include <GL/gl.h>

namespace zestrons::testing {

// Draws the bound texture over the whole viewport with the current matrices left at identity:
// the texture's first row at the bottom, as an offscreen frame's is. The display tests' own
// reference, kept apart from the renderer's code under test.
inline void DrawViewportQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

}  // namespace zestrons::testing
