#pragma once

#include <QString>
#include <boost/shared_ptr.hpp>

class QXmlStreamWriter;

namespace Model {

class Document;
class Object;

namespace Materials {
class MaterialFactory;
}

namespace Persistence {

class ArchiverFactory;

// DocumentWriter: writes a document as one XML file without line breaks:
// "Document" holding a "Header", every material of the catalogue in
// ascending id, then one "Object" per document object whose type has an
// archiver. Files are replaced only by a complete document, so a failed
// save leaves an earlier file as it was.
class DocumentWriter
{
public:
    DocumentWriter(ArchiverFactory& archiverFactory, Materials::MaterialFactory& catalogue);

    // Writes the document to the path; on success the document's file name
    // becomes the path, on failure getErrorMessage tells why. Something at
    // the path that is not a regular file (a device, a pipe, a folder) is
    // never replaced.
    bool saveToFile(const QString& path, Document& document);
    // False when the stream reports an error once the document is written.
    bool writeDocument(QXmlStreamWriter* writer, Document& document);
    void writeObject(QXmlStreamWriter* writer, boost::shared_ptr<Object> object);

    QString getErrorMessage() const { return errorMessage; }

private:
    ArchiverFactory& archiverFactory;
    Materials::MaterialFactory& catalogue;
    QString errorMessage;
};

} // namespace Persistence
} // namespace Model
