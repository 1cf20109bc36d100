#include "Model/Geometry/colorscale.h"

ColorScale::ColorScale(float minimum, float maximum, int mode)
    : minimum(minimum), maximum(maximum), mode(mode)
{
    build();
}

int ColorScale::indexOf(float value) const
{
    if (maximum == minimum)
        return 0;
    const float scaled = (value - minimum) / (maximum - minimum) * 255.0f;
    // Clamp while still a float: converting a value outside int's range (or
    // not a number) to int is undefined.
    if (!(scaled == scaled) || scaled <= 0.0f)
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<int>(scaled);
}

const float* ColorScale::colorAt(float value) const
{
    return ramp->entries[indexOf(value)];
}

void ColorScale::setMode(int newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    build();
}

void ColorScale::build()
{
    // A fresh ramp, so that copies sharing the old one keep their colours.
    boost::shared_ptr<Ramp> fresh(new Ramp);
    for (int i = 0; i < entryCount; ++i) {
        const float t = static_cast<float>(i) / 255.0f;
        float* entry = fresh->entries[i];
        switch (mode) {
        case 0:
            entry[0] = t;
            entry[1] = t;
            entry[2] = t;
            break;
        case 2:
            entry[0] = 1.0f - t;
            entry[1] = 1.0f - t;
            entry[2] = t;
            break;
        default:
            entry[0] = 1.0f - t;
            entry[1] = 0.0f;
            entry[2] = t;
            break;
        }
        entry[3] = 1.0f;
    }
    ramp = fresh;
}
