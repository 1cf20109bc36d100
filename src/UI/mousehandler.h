#pragma once

// The ways a mouse drag in the 3-D view is read.
enum ParametersTypes
{
    // The two angles of a lamp direction on a sphere around the view centre.
    LampSphere = 0,
    // A pan delta in view units.
    Pan = 1,
    // A rotation on the sphere through the press point.
    SphereRotation = 2,
    // A rotation on an ellipsoid spanning the viewport.
    EllipsoidRotation = 3
};

// MouseHandler: keeps the press position and the last two mouse positions
// of a drag in coordinates centred on the viewport (y upwards), each with a
// z the mode computes, and turns them into a rotation axis and angle, a pan
// delta or the angles of a lamp direction. Also holds the view's wheel rules
// for the zoom factor and the active lamp's radius.
class MouseHandler
{
public:
    MouseHandler();

    void setViewportSize(float width, float height);
    void setScale(float scale);

    void setFirtPosition(float x, float y, ParametersTypes mode);
    void setSecondPosition(float x, float y);
    // Writes the result of the given mode into out: (axis x, y, z, angle in
    // degrees) for the rotations, (dx, dy) for a pan, (theta, phi) in
    // radians for a lamp. Leaves out alone when it is null or the mode is
    // not the one of the last press.
    void getResult(float* out, ParametersTypes mode) const;

    // The angle between two vectors in degrees, from 0 to 90; 0 when either
    // has no length.
    static float angleBetween(const float a[3], const float b[3]);
    // (p3 - p2) x (p2 - p1), normalised unless its length is 0.
    static void planeNormal(const float p1[3], const float p2[3], const float p3[3],
                            float normal[3]);

    // The zoom factor after a wheel turn by delta (120 per notch), kept
    // within [minimumZoom, maximumZoom].
    static float zoomAfterWheel(float zoom, int delta);
    static float clampZoom(float zoom);
    static constexpr float minimumZoom = 1e-4f;
    static constexpr float maximumZoom = 1e4f;
    // A lamp's radius after a Shift + wheel turn by delta.
    static float lampRadiusAfterWheel(float radius, int delta);

    const float* getStartPoint() const { return startPoint; }
    const float* getCurrentPoint() const { return current; }
    const float* getPreviousPoint() const { return previous; }
    ParametersTypes getMode() const { return mode; }

private:
    void centre(float x, float y, float point[3]) const;
    float lampSphereZ(float xc, float yc) const;
    float ellipsoidZ(float xc, float yc, float axisFactor) const;
    float laterZ(float xc, float yc) const;

    float startPoint[3];
    float current[3];
    float previous[3];
    float centrePoint[3];
    float width;
    float height;
    float radius;
    float scale;
    ParametersTypes mode;
};
