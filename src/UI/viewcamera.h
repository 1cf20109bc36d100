#pragma once

#include <QMatrix4x4>

#include <functional>
#include <vector>

// ViewCamera: the view transform of the 3-D view: rotation angles about x, y
// and z (degrees), a pan on the screen and a translation of the scene
// relative to the axes. The matrices are computed here in software; every
// change loads the resulting modelview matrix into OpenGL through the
// context binder, which first makes the owning view's context current (and
// says no while the view has no context yet). Without a binder the camera
// touches no OpenGL state at all.
class ViewCamera
{
public:
    ViewCamera();

    // Makes the OpenGL context the camera loads into current; false when
    // there is none to load into yet.
    using ContextBinder = std::function<bool()>;
    void setContextBinder(ContextBinder binder) { contextBinder = std::move(binder); }

    // Recomputes the modelview Rx(rx) Ry(ry) Rz(rz) T(axis) T(worldPan) and
    // loads it into OpenGL through the binder.
    void applyTransform();
    // Loads the last computed modelview into the current context.
    void loadTransform() const;

    void setRotation(int rx, int ry, int rz);
    void setRotationVector(float rx, float ry, float rz);
    void setRotationVector(const std::vector<float>& angles);
    // Turns the scene by an angle (degrees) about an axis given in eye
    // coordinates, after the current rotation.
    void rotateAboutAxis(const float axis[3], float angle);
    void updateAnglesFromMatrix();

    void setViewPosition(float x, float y);
    void setViewPosition(const std::vector<float>& position);
    void translateViewPosition(float dx, float dy);
    void setAxisPosition(float x, float y, float z);
    void setAxisPosition(const std::vector<float>& position);
    void translateAxisPosition(float dx, float dy, float dz);
    // Moves the axis position by a displacement given on the screen.
    void moveAxisPositionOnScreen(float dx, float dy);

    std::vector<float> getViewPosition() const;
    std::vector<float> getAxisPosition() const;
    std::vector<float> getRotation() const;
    void getViewPosition(std::vector<float>& out) const { out = getViewPosition(); }
    void getAxisPosition(std::vector<float>& out) const { out = getAxisPosition(); }
    void getRotation(std::vector<float>& out) const { out = getRotation(); }

    // The matrix of the last angle change, whose rotation part maps world to
    // eye axes.
    const QMatrix4x4& getRotationMatrix() const { return modelview; }
    // The full modelview the scene is drawn with.
    const QMatrix4x4& getTransform() const { return transform; }

private:
    static QMatrix4x4 rotationMatrix(float rx, float ry, float rz);
    void setAngles(float rx, float ry, float rz);
    void updateWorldPan();

    float viewPosition[2];
    float worldPan[3];
    QMatrix4x4 modelview;
    float rotation[3];
    float axisPosition[3];
    QMatrix4x4 transform;
    ContextBinder contextBinder;
};
