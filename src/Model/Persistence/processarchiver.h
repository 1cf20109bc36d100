#pragma once

#include "Model/Process/process.h"

#include <list>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Persistence {

// ProcessArchiver: writes one process as a "Process" element holding a
// "CompatibleMaterials" child with the material ids joined by ";", and reads
// it back. Used by the process catalogue file on streams it owns; it keeps
// no state.
class ProcessArchiver
{
public:
    void write(const Process::Process& process, QXmlStreamWriter* writer);
    void writeCompatibleMaterials(const Process::Process& process, QXmlStreamWriter* writer);

    // Reads the "Process" element the reader has just entered, with its
    // child; the reader is left inside the child after its text. *valid
    // (when given) tells whether the element had good numbers, a non-zero id
    // and a name, and was read without a stream error.
    Process::Process read(QXmlStreamReader* reader, bool* valid);
    // Reads the next child, which must be "CompatibleMaterials"; ids that do
    // not convert are skipped.
    std::list<int> readCompatibleMaterials(QXmlStreamReader* reader);
};

} // namespace Persistence
} // namespace Model
