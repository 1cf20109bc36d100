#pragma once

#include <QStringList>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {

class Object;

namespace Persistence {

// ObjectArchiver: how one kind of document object writes itself to, and
// reads itself from, an XML stream. The document writer and reader hand an
// archiver its stream (and, for reading, the load's material-id map and a
// list for warnings) before each call; the archiver owns none of them.
class ObjectArchiver
{
public:
    virtual ~ObjectArchiver() = default;
    virtual void setWriter(QXmlStreamWriter* writer) = 0;
    virtual void setReader(QXmlStreamReader* reader) = 0;
    // Map from material ids in the file to ids in the catalogue, or none.
    virtual void setMaterialIdMap(std::map<int, int>* map) = 0;
    virtual bool write(boost::shared_ptr<Object> object) = 0;
    // Reads the "Object" element the reader stands on; empty when nothing
    // could be read. The reader is left at the element's end.
    virtual boost::shared_ptr<Object> read() = 0;
    // Where read() appends one line per object it had to skip, or none.
    virtual void setWarningList(QStringList* warnings) = 0;
    // Memory that reading the "Object" element the reader stands on would
    // take, told from its attributes alone (the reader does not move); 0
    // for an element that would be left out or takes next to nothing.
    virtual std::uint64_t getBytesToRead() const { return 0; }
};

} // namespace Persistence
} // namespace Model
