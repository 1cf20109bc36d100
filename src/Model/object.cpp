/*
 * Holds the state shared by all drawable objects: colours, selection and an id taken at
 * construction.
 */
#include "Model/object.h"

#include "Util/colorpalette.h"

#include <atomic>

namespace Model {

namespace {
std::atomic<int>& objectCounter()
{
    // Atomic, so objects built on several threads still get distinct ids. fetch_add returns the
    // old value: the first object gets 0, the next 1.
    static std::atomic<int> counter{0};
    return counter;
}
} // namespace

Object::Object()
    : color(Util::ColorPalette::getColor(Util::ColorPalette::ObjectColor, 0)),
      outlineColor(Util::ColorPalette::getColor(Util::ColorPalette::OutlineColor, 0)),
      id(objectCounter().fetch_add(1)), moving(false), moveOffset(0, 0, 0), selected(false)
{
}

Object::~Object() = default;

Util::Vector4D Object::getColor() const
{
    return color;
}

Util::Vector3D Object::getOutlineColor() const
{
    // Converted from the four-component colour that setOutlineColor stores.
    return Util::Vector3D(outlineColor);
}

void Object::setColor(Util::Vector4D newColor)
{
    color = newColor;
}

void Object::setOutlineColor(Util::Vector4D newColor)
{
    outlineColor = newColor;
}

void Object::setSelected(bool value)
{
    selected = value;
}

bool Object::isSelected() const
{
    return selected;
}

} // namespace Model
