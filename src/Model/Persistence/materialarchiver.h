#pragma once

#include "Model/Materials/material.h"

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Persistence {

// MaterialArchiver: writes one material as a self-closing "Material" element
// and reads it back. Used by the material catalogue file, documents and
// process lists on streams they own and have positioned; it keeps no state.
class MaterialArchiver
{
public:
    // Writes the element at the writer's position; true when the writer
    // reports no error afterwards, false (and nothing written) without one.
    bool write(QXmlStreamWriter* writer, const Materials::Material& material);

    // Reads the attributes of the element the reader has just entered; the
    // reader does not move. An element of another name, or no reader, gives
    // the default material. *valid (when given) tells whether the element
    // carried a non-zero id and a name.
    Materials::Material read(QXmlStreamReader* reader, bool* valid);
};

} // namespace Persistence
} // namespace Model
