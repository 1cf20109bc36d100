/*
 * Keeps the lamps' radii, angles and enabled flags and mirrors them into OpenGL lights when the
 * context binder succeeds. A new radius or angle is stored, turned into a Cartesian position by
 * updatePosition and then sent by uploadPositions. A failed bind skips just the OpenGL step, so a
 * later setLampCount with a working context sends the stored flags and positions again.
 */
#include "UI/lightset.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// The braces fill the first lamp's values; the other seven start with zero radius and angles, at
// the origin and disabled.
LightSet::LightSet(float firstRadius, float firstTheta, float firstPhi)
    : lampCount(1), radius{firstRadius}, phi{firstPhi}, theta{firstTheta},
      enabled(maximumLampCount, false), activeLamp(1)
{
    for (auto& p : position) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 1;
    }
    enabled[0] = true;
    updatePosition(1);
}

void LightSet::setLampCount(unsigned count)
{
    lampCount = std::min(count, maximumLampCount);
    if (!bind())
        return;
    // The loop runs past the new count so that lights dropped from the set go dark. Their stored
    // flags stay, and raising the count again restores them.
    for (unsigned lamp = 1; lamp <= maximumLampCount; ++lamp)
        switchLight(lamp, lamp <= lampCount && enabled[lamp - 1]);
    uploadPositions();
}

bool LightSet::setActiveLamp(int lamp)
{
    if (lamp < 0 || lamp > int(maximumLampCount))
        return false;
    activeLamp = lamp;
    return true;
}

float LightSet::getRadius(unsigned lamp) const
{
    return inSet(lamp) ? radius[lamp - 1] : 0.0f;
}

float LightSet::getTheta(unsigned lamp) const
{
    return inSet(lamp) ? theta[lamp - 1] : 0.0f;
}

float LightSet::getPhi(unsigned lamp) const
{
    return inSet(lamp) ? phi[lamp - 1] : 0.0f;
}

float LightSet::getPositionX(unsigned lamp) const
{
    return inSet(lamp) ? position[lamp - 1][0] : 0.0f;
}

float LightSet::getPositionY(unsigned lamp) const
{
    return inSet(lamp) ? position[lamp - 1][1] : 0.0f;
}

float LightSet::getPositionZ(unsigned lamp) const
{
    return inSet(lamp) ? position[lamp - 1][2] : 0.0f;
}

bool LightSet::setRadius(unsigned lamp, float newRadius)
{
    if (!inSet(lamp))
        return false;
    radius[lamp - 1] = newRadius;
    updatePosition(lamp);
    uploadPositions();
    return true;
}

bool LightSet::setAngles(unsigned lamp, float newTheta, float newPhi)
{
    if (!inSet(lamp))
        return false;
    theta[lamp - 1] = newTheta;
    phi[lamp - 1] = newPhi;
    updatePosition(lamp);
    uploadPositions();
    return true;
}

void LightSet::updatePosition(unsigned lamp)
{
    if (lamp < 1 || lamp > maximumLampCount)
        return;
    const unsigned i = lamp - 1;
    // With radius 2 and both angles 0 the lamp sits at (2, 0, 0); phi = pi/2 moves it to about (0,
    // 0, 2).
    position[i][0] = std::cos(theta[i]) * std::cos(phi[i]) * radius[i];
    position[i][1] = std::sin(theta[i]) * std::cos(phi[i]) * radius[i];
    position[i][2] = std::sin(phi[i]) * radius[i];
    position[i][3] = 1;
}

bool LightSet::isEnabled(unsigned lamp) const
{
    return inSet(lamp) && enabled[lamp - 1];
}

bool LightSet::enableLamp(unsigned lamp)
{
    if (!inSet(lamp))
        return false;
    enabled[lamp - 1] = true;
    if (bind())
        switchLight(lamp, true);
    return true;
}

bool LightSet::disableLamp(unsigned lamp)
{
    if (!inSet(lamp))
        return false;
    enabled[lamp - 1] = false;
    if (bind())
        switchLight(lamp, false);
    return true;
}

void LightSet::switchLight(unsigned lamp, bool on)
{
    const GLenum light = GL_LIGHT0 + lamp - 1;
    if (on)
        glEnable(light);
    else
        glDisable(light);
}

void LightSet::setDefaultColors()
{
    if (!bind())
        return;
    static const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const float full[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, half);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, half);
    glLightfv(GL_LIGHT0, GL_SPECULAR, full);
    // OpenGL gives lights other than GL_LIGHT0 a black diffuse colour by default, so without this
    // loop they would add no light when enabled.
    for (unsigned lamp = 2; lamp <= maximumLampCount; ++lamp)
        glLightfv(GL_LIGHT0 + lamp - 1, GL_DIFFUSE, half);
}

void LightSet::uploadPositions()
{
    if (!bind())
        return;
    // glLightfv transforms a position by the modelview current at the call. The caller's matrix is
    // restored below, but the matrix mode stays GL_MODELVIEW.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (unsigned lamp = 1; lamp <= lampCount; ++lamp)
        glLightfv(GL_LIGHT0 + lamp - 1, GL_POSITION, position[lamp - 1]);
    glPopMatrix();
}
