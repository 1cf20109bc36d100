#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// LightSet: the lamps of the 3-D view, up to eight point lamps numbered from
// 1, lamp i being the OpenGL light GL_LIGHT0 + i - 1. Each lamp is a radius
// and two angles (theta azimuth in the screen plane, phi elevation towards
// the viewer, radians); positions are uploaded under an identity modelview,
// so the lamps stay fixed to the screen while the scene turns. The active
// lamp is the one mouse and keys act on (0 for none). OpenGL is reached only
// through the context binder, which first makes the owning view's context
// current; without one the set keeps its values and touches no OpenGL state.
class LightSet
{
public:
    static constexpr unsigned maximumLampCount = 8;

    LightSet(float radius, float theta, float phi);

    // Makes the OpenGL context of the lamps current; false when there is
    // none yet.
    using ContextBinder = std::function<bool()>;
    void setContextBinder(ContextBinder binder) { contextBinder = std::move(binder); }

    unsigned getLampCount() const { return lampCount; }
    // Stores the count, at most eight; the lights of lamps beyond it are
    // switched off, those within it follow their enabled flags.
    void setLampCount(unsigned count);
    int getActiveLamp() const { return activeLamp; }
    // Accepts 0 (none) to 8; false for anything else.
    bool setActiveLamp(int lamp);

    float getRadius(unsigned lamp) const;
    float getTheta(unsigned lamp) const;
    float getPhi(unsigned lamp) const;
    float getPositionX(unsigned lamp) const;
    float getPositionY(unsigned lamp) const;
    float getPositionZ(unsigned lamp) const;

    bool setRadius(unsigned lamp, float radius);
    bool setAngles(unsigned lamp, float theta, float phi);
    void updatePosition(unsigned lamp);

    bool isEnabled(unsigned lamp) const;
    bool enableLamp(unsigned lamp);
    bool disableLamp(unsigned lamp);

    void setDefaultColors();
    void uploadPositions();

private:
    bool inSet(unsigned lamp) const { return lamp >= 1 && lamp <= lampCount; }
    bool bind() const { return contextBinder && contextBinder(); }
    void switchLight(unsigned lamp, bool on);

    std::uint32_t lampCount;
    float radius[maximumLampCount];
    float phi[maximumLampCount];
    float theta[maximumLampCount];
    float position[maximumLampCount][4];
    std::vector<bool> enabled;
    int activeLamp;
    ContextBinder contextBinder;
};
