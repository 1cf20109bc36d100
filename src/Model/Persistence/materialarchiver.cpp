/*
 * Converts a material to and from the attributes of one XML element. write turns numbers into
 * short text and the colour into hex digits; read starts from defaults, overwrites what the
 * attributes supply and reports through the valid flag whether the result has an id and a name.
 */
#include "Model/Persistence/materialarchiver.h"

#include <QColor>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Model {
namespace Persistence {

namespace {

// Six significant digits: 0.1234567 is written as 0.123457, so digits beyond the sixth do not
// survive a save.
QString generalNumber(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

// Expects 0 to 1 and cuts the fraction off: 0.5 gives 127.5, then 127 and "7f". The padding keeps
// small values at two digits, as 0.02 gives 5 and "05".
QString hexByte(float component)
{
    return QString::number(static_cast<int>(component * 255.0f), 16).rightJustified(2, '0');
}

// "#AARRGGBB" in upper case.
QString colorToText(const float* rgba)
{
    // The array holds red, green, blue, alpha, but alpha goes first, the order QColor expects of
    // an eight-digit name in read.
    return QStringLiteral("#%1%2%3%4")
        .arg(hexByte(rgba[3]), hexByte(rgba[0]), hexByte(rgba[1]), hexByte(rgba[2]))
        .toUpper();
}

} // namespace

bool MaterialArchiver::write(QXmlStreamWriter* writer, const Materials::Material& material)
{
    if (!writer)
        return false;
    writer->writeEmptyElement(QStringLiteral("Material"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writer->writeAttribute(QStringLiteral("name"), material.getName());
    writer->writeAttribute(QStringLiteral("material-id"),
                           QString::number(static_cast<unsigned>(material.getId())));
    writer->writeAttribute(QStringLiteral("density"), generalNumber(material.getDensity()));
    writer->writeAttribute(QStringLiteral("poisson-ratio"),
                           generalNumber(material.getPoissonRatio()));
    writer->writeAttribute(QStringLiteral("young-modulus"),
                           generalNumber(material.getYoungModulus()));
    writer->writeAttribute(QStringLiteral("color"), colorToText(material.getColor()));
    return !writer->hasError();
}

Materials::Material MaterialArchiver::read(QXmlStreamReader* reader, bool* valid)
{
    if (!reader || reader->name() != QLatin1String("Material")) {
        if (valid)
            *valid = false;
        return Materials::Material();
    }

    QString name;
    unsigned id = 0;
    float density = 0.0f, youngModulus = 0.0f, poissonRatio = 0.0f;
    // An element without a color attribute keeps this opaque mid grey.
    float color[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Malformed numbers read as 0, which toUInt and toFloat already return.
    const QXmlStreamAttributes attributes = reader->attributes();
    // Attributes may come in any order, and unknown ones, as well as version, are passed over.
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef key = attribute.name();
        const QStringRef value = attribute.value();
        if (key == QLatin1String("name")) {
            name = value.toString();
        } else if (key == QLatin1String("material-id")) {
            id = value.toUInt(nullptr, 10);
        } else if (key == QLatin1String("density")) {
            density = value.toFloat();
        } else if (key == QLatin1String("poisson-ratio")) {
            poissonRatio = value.toFloat();
        } else if (key == QLatin1String("young-modulus")) {
            youngModulus = value.toFloat();
        } else if (key == QLatin1String("color")) {
            QColor parsed;
            parsed.setNamedColor(value.toString());
            color[0] = static_cast<float>(parsed.redF());
            color[1] = static_cast<float>(parsed.greenF());
            color[2] = static_cast<float>(parsed.blueF());
            color[3] = static_cast<float>(parsed.alphaF());
        }
    }

    // A material is returned even when the flag is false, so callers must test it; a material-id
    // of "abc" reads as 0 and is not valid.
    if (valid)
        *valid = id != 0 && !name.isEmpty();
    return Materials::Material(static_cast<int>(id), name, density, youngModulus, poissonRatio,
                               color);
}

} // namespace Persistence
} // namespace Model
