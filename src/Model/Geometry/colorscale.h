#pragma once

#include <boost/shared_ptr.hpp>

// ColorScale: maps a number between a minimum and a maximum to one of 256
// colours of a ramp (mode 0 black to white, 2 yellow to blue, any other red
// to blue; alpha always 1). Copies share their ramp; changing the mode of a
// copy gives that copy a ramp of its own, so no other copy changes with it.
class ColorScale
{
public:
    static const int entryCount = 256;

    ColorScale(float minimum, float maximum, int mode);

    // The four floats (RGBA) of the entry for value. Values outside the range
    // take the end entries; an empty range or a value that is not a number
    // takes entry 0.
    const float* colorAt(float value) const;
    void setMode(int newMode);
    int getMode() const { return mode; }
    void setMin(float value) { minimum = value; }
    void setMax(float value) { maximum = value; }
    float getMin() const { return minimum; }
    float getMax() const { return maximum; }
    void build();

private:
    struct Ramp
    {
        float entries[entryCount][4];
    };

    int indexOf(float value) const;

    float minimum;
    float maximum;
    int mode;
    boost::shared_ptr<const Ramp> ramp;
};
