#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <memory>

namespace Model {
namespace Automaton {
class TotalVolumePainter;
} // namespace Automaton
} // namespace Model

// An offscreen context drawing into a frame buffer with depth, lit, looking
// down at an angle on a 256 x 256 x 128 box (orthographic, `halfWidth` by
// `halfHeight` of the scene either side of the centre), for the scope of a
// benchmark; ok() is false (and the benchmark skipped) without OpenGL.
class OffscreenFrame
{
public:
    struct View
    {
        int width;
        int height;
        double halfWidth;
        double halfHeight;
        bool cullFaces;
    };

    OffscreenFrame(benchmark::State& state, const View& view);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    bool ok() const { return ready; }

    // One frame of the painter's volume, finished.
    static void paint(Model::Automaton::TotalVolumePainter* painter);

private:
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frameBuffer;
    bool ready = false;
};
