/*
 * Sets up a lit, fixed-function OpenGL scene in a frame buffer; the constructor leaves its context
 * current, which the static paint relies on, so paint only while an object with ok() true is
 * alive.
 */
#include "offscreenframe.h"

#include "Model/Automaton/totalvolumepainter.h"
#include "Util/vector3d.h"

#include <GL/gl.h>
#include <QCoreApplication>
#include <QGuiApplication>

OffscreenFrame::OffscreenFrame(benchmark::State& state, const View& view)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a display for OpenGL");
        return;
    }
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    frameBuffer.reset(
        new QOpenGLFramebufferObject(view.width, view.height, QOpenGLFramebufferObject::Depth));
    frameBuffer->bind();
    glViewport(0, 0, view.width, view.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-view.halfWidth, view.halfWidth, -view.halfHeight, view.halfHeight, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Vertices meet these calls in reverse: the translation first takes the box centre (128, 128,
    // 64) to the origin, so both turns are about it.
    glRotatef(-60, 1, 0, 0);
    glRotatef(30, 0, 0, 1);
    glTranslatef(-128, -128, -64);
    glEnable(GL_DEPTH_TEST);
    if (view.cullFaces)
        glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    ready = true;
}

OffscreenFrame::~OffscreenFrame()
{
    if (frameBuffer)
        frameBuffer->release();
    // Freed before doneCurrent, as deleting its GL objects needs the context current.
    frameBuffer.reset();
    if (ready)
        context.doneCurrent();
}

void OffscreenFrame::paint(Model::Automaton::TotalVolumePainter* painter)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter->paintVolume(true, false, Util::Vector3D(0, 0, 1000));
    // Blocks until the frame is drawn, so timing covers rendering, not just queued commands.
    glFinish();
}
