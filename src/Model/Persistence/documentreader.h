#pragma once

#include <QString>
#include <QStringList>
#include <boost/shared_ptr.hpp>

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
    // becomes the path, unless objects were left out.
    bool loadFromFile(const QString& path, Document& document);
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

    ArchiverFactory& archiverFactory;
    MaterialHandler materialHandler;
    std::map<int, int> materialIdMap;
    QString errorMessage;
    QStringList warnings;
    int leftOutObjects = 0;
};

} // namespace Persistence
} // namespace Model
