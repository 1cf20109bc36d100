/*
 * Both constructors end in setColor, which copies four floats into the object's own array, so the
 * array a caller passes as the colour need not outlive the call.
 */
#include "Model/Materials/material.h"

#include <algorithm>
#include <utility>

namespace Model {
namespace Materials {

namespace {
const float defaultColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
}

Material::Material() : Material(0, QStringLiteral("Empty"), 0.0f, 0.0f, 0.0f, nullptr) {}

Material::Material(int id, QString name, float density, float youngModulus, float poissonRatio,
                   const float* color)
    : id(id), name(std::move(name)), density(density), youngModulus(youngModulus),
      poissonRatio(poissonRatio)
{
    setColor(color ? color : defaultColor);
}

void Material::setColor(const float* rgba)
{
    std::copy(rgba, rgba + 4, color);
}

} // namespace Materials
} // namespace Model
