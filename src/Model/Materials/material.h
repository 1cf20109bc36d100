#pragma once

#include <QString>

namespace Model {
namespace Materials {

// Material: what one material id stands for, the name, three mechanical
// constants and the RGBA colour the view draws it in. A plain value record,
// copied freely; the default material (id 0, "Empty") is what every
// catalogue lookup returns when it finds nothing.
class Material
{
public:
    Material();
    // A null colour pointer gives the default grey 0.5, 0.5, 0.5, 1.
    Material(int id, QString name, float density, float youngModulus, float poissonRatio,
             const float* color);
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    int getId() const { return id; }
    void setId(int value) { id = value; }
    QString getName() const { return name; }
    void setName(const QString& value) { name = value; }
    float getDensity() const { return density; }
    void setDensity(float value) { density = value; }
    float getYoungModulus() const { return youngModulus; }
    void setYoungModulus(float value) { youngModulus = value; }
    float getPoissonRatio() const { return poissonRatio; }
    void setPoissonRatio(float value) { poissonRatio = value; }
    // Red, green, blue and alpha, 0 to 1; ready for glColor4fv.
    const float* getColor() const { return color; }
    // Copies four floats.
    void setColor(const float* rgba);

private:
    int id;
    QString name;
    float density;
    float youngModulus;
    float poissonRatio;
    float color[4];
};

} // namespace Materials
} // namespace Model
