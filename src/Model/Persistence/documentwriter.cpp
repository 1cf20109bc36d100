/*
 * Writes a document through a temporary file and swaps it in at the end. saveToFile checks the
 * target, lets writeDocument stream the header, the catalogue and the objects, then flushes,
 * compares sizes and commits; a failure at one of these steps returns false and leaves the
 * document's file name alone. writeObject lends the writer to the archiver of the object's type
 * for one call.
 */
#include "Model/Persistence/documentwriter.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/materialarchiver.h"
#include "Model/Persistence/objectarchiver.h"
#include "Model/document.h"
#include "Model/object.h"
#include "Util/writabletarget.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace Model {
namespace Persistence {

DocumentWriter::DocumentWriter(ArchiverFactory& archiverFactory,
                               Materials::MaterialFactory& catalogue)
    : archiverFactory(archiverFactory), catalogue(catalogue)
{
}

bool DocumentWriter::saveToFile(const QString& path, Document& document)
{
    errorMessage.clear();
    const QString problem = Util::WritableTarget::problem(path);
    if (!problem.isEmpty()) {
        errorMessage = QStringLiteral("Cannot write %1: %2").arg(path, problem);
        return false;
    }
    // The document goes to a temporary file that replaces the target only
    // once everything has been written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        errorMessage =
            QStringLiteral("Cannot open %1 for writing: %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    // If writeDocument fails, the flush is not tried; either failure discards the temporary file,
    // so the target keeps its old contents.
    if (!writeDocument(&writer, document) || !Util::WritableTarget::flush(file)) {
        errorMessage = QStringLiteral("Cannot write %1: %2")
                           .arg(path, Util::WritableTarget::failureReason(file));
        file.cancelWriting();
        return false;
    }
    // QSaveFile passes over a short write (a full disk, a file size limit)
    // and would commit the truncated file, so the bytes that reached the
    // file are counted too.
    if (file.size() != file.pos()) {
        errorMessage = QStringLiteral("Cannot write %1: only %2 of %3 bytes reached the file")
                           .arg(path)
                           .arg(file.size())
                           .arg(file.pos());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        errorMessage = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    document.setFileName(path);
    return true;
}

bool DocumentWriter::writeDocument(QXmlStreamWriter* writer, Document& document)
{
    writer->setAutoFormatting(false);
    writer->writeStartDocument();
    writer->writeStartElement(QStringLiteral("Document"));
    // Must be the first child of Document: readDocument refuses a file whose second start element
    // is not Header.
    writer->writeEmptyElement(QStringLiteral("Header"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

    MaterialArchiver materialArchiver;
    // Materials precede objects because the reader fills its id map in file order and an object
    // needs the entries already there.
    for (const Materials::Material& material : catalogue.getMaterials())
        materialArchiver.write(writer, material);

    for (const boost::shared_ptr<Object>& object : document.getObjects())
        writeObject(writer, object);

    writer->writeEndElement();
    writer->writeEndDocument();
    return !writer->hasError();
}

void DocumentWriter::writeObject(QXmlStreamWriter* writer, boost::shared_ptr<Object> object)
{
    const boost::shared_ptr<ObjectArchiver> archiver =
        archiverFactory.getArchiver(static_cast<unsigned>(object->getObjectType()));
    // An object without an archiver is left out and no error is raised; with just the default
    // archivers that happens to an ExtractedModel, whose type is 2.
    if (!archiver)
        return;
    archiver->setWriter(writer);
    archiver->write(object);
    archiver->setWriter(nullptr);
}

} // namespace Persistence
} // namespace Model
