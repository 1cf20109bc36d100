#pragma once

#include <QString>
#include <QStringList>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <map>

class QXmlStreamReader;

namespace Model {

class Document;
class Object;

namespace Persistence {

class ArchiverFactory;

// DocumentReader: reads a document file ("Document" with a "Header", then
// "Material" and "Object" elements) through the archivers of one context.
// A read either succeeds as a whole, and only then are its objects added to
// the document, or fails with a message (not a document, broken XML, a file
// that cannot be opened) and leaves the document untouched. Objects that had
// to be left out and material problems are reported as warning lines; a
// document read without some of its objects does not take the file's name,
// so that a plain save cannot replace the whole file by the part.
class DocumentReader
{
public:
    // Resolves one "Material" element, on whose start the reader stands,
    // against the catalogue: enters file id -> catalogue id into the map
    // (empty at the start of every read) and may append warning lines. It
    // must leave the reader on the element's start.
    using MaterialHandler = std::function<void(
        QXmlStreamReader* reader, std::map<int, int>& materialIdMap, QStringList& warnings)>;

    explicit DocumentReader(ArchiverFactory& archiverFactory);

    // Without a handler, "Material" elements are passed over and the ids of
    // the file are kept as they are.
    void setMaterialHandler(MaterialHandler handler);

    // Opens the file and reads it; on success the document's file name
    // becomes the path, unless objects were left out. Before any object is
    // built, what all objects of the file need is added up; a file that
    // needs more memory than the limit is refused as a whole.
    bool loadFromFile(const QString& path, Document& document);
    // Bytes all objects of a file may take together: by default what the
    // machine can give when the read starts; 0 for no bound.
    void setMemoryLimit(std::uint64_t bytes);
    bool readDocument(QXmlStreamReader* reader, Document& document);
    // Reads the "Object" element the reader stands on through the archiver
    // of its "object-type"; object stays empty when no archiver serves it.
    void readObject(QXmlStreamReader* reader, boost::shared_ptr<Object>& object);

    // Why the last read failed.
    QString getErrorMessage() const { return errorMessage; }
    // Lines for the console, collected by the last read.
    QStringList getWarnings() const { return warnings; }
    // "Object" elements of the last read that gave no object.
    int getLeftOutObjectCount() const { return leftOutObjects; }
    const std::map<int, int>& getMaterialIdMap() const { return materialIdMap; }

private:
    bool fail(QXmlStreamReader* reader, const QString& message);
    // What the objects of the document on the reader need, added up
    // without building any.
    std::uint64_t bytesToRead(QXmlStreamReader* reader);

    ArchiverFactory& archiverFactory;
    MaterialHandler materialHandler;
    std::map<int, int> materialIdMap;
    QString errorMessage;
    QStringList warnings;
    int leftOutObjects = 0;
    bool memoryLimitSet = false;
    std::uint64_t memoryLimit = 0;
};

} // namespace Persistence
} // namespace Model
