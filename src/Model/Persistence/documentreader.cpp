#include "Model/Persistence/documentreader.h"

#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/objectarchiver.h"
#include "Model/document.h"
#include "Model/object.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Model {
namespace Persistence {

namespace {

// Moves to the next start element anywhere below the current position;
// false at the end of the data or on an XML error.
bool readToStartElement(QXmlStreamReader* reader)
{
    while (!reader->atEnd()) {
        if (reader->readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

} // namespace

DocumentReader::DocumentReader(ArchiverFactory& archiverFactory) : archiverFactory(archiverFactory)
{
}

void DocumentReader::setMaterialHandler(MaterialHandler handler)
{
    materialHandler = std::move(handler);
}

bool DocumentReader::loadFromFile(const QString& path, Document& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        materialIdMap.clear();
        warnings.clear();
        leftOutObjects = 0;
        errorMessage = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamReader reader(&file);
    if (!readDocument(&reader, document))
        return false;
    if (leftOutObjects == 0)
        document.setFileName(path);
    return true;
}

bool DocumentReader::fail(QXmlStreamReader* reader, const QString& message)
{
    if (reader->hasError())
        errorMessage = QStringLiteral("%1 (line %2, column %3)")
                           .arg(reader->errorString())
                           .arg(reader->lineNumber())
                           .arg(reader->columnNumber());
    else
        errorMessage = message;
    return false;
}

bool DocumentReader::readDocument(QXmlStreamReader* reader, Document& document)
{
    materialIdMap.clear();
    warnings.clear();
    errorMessage.clear();
    leftOutObjects = 0;
    const QString notADocument =
        QStringLiteral("The file is not a Fabrisca document: it does not begin with a "
                       "\"Document\" element holding a \"Header\".");

    if (!readToStartElement(reader) || reader->name() != QLatin1String("Document"))
        return fail(reader, notADocument);
    if (!readToStartElement(reader) || reader->name() != QLatin1String("Header"))
        return fail(reader, notADocument);

    // Objects are kept aside until the whole file has been read, so a file
    // broken half-way delivers nothing.
    std::list<boost::shared_ptr<Object>> objects;
    while (readToStartElement(reader)) {
        const QStringRef name = reader->name();
        if (name == QLatin1String("Object")) {
            boost::shared_ptr<Object> object;
            readObject(reader, object);
            if (object)
                objects.push_back(object);
            else
                ++leftOutObjects;
        } else if (name == QLatin1String("Material")) {
            if (materialHandler)
                materialHandler(reader, materialIdMap, warnings);
        }
    }
    if (reader->hasError())
        return fail(reader, QString());

    for (const boost::shared_ptr<Object>& object : objects)
        document.addObject(object);
    return true;
}

void DocumentReader::readObject(QXmlStreamReader* reader, boost::shared_ptr<Object>& object)
{
    bool ok = false;
    const unsigned type = reader->attributes().value(QLatin1String("object-type")).toUInt(&ok, 10);
    const boost::shared_ptr<ObjectArchiver> archiver =
        ok ? archiverFactory.getArchiver(type) : boost::shared_ptr<ObjectArchiver>();
    if (!archiver) {
        warnings.append(
            ok ? QStringLiteral("WARNING: An object of type %1 was not loaded: there is no "
                                "reader for that type.")
                     .arg(type)
               : QStringLiteral("WARNING: An object without a valid \"object-type\" was not "
                                "loaded."));
        reader->skipCurrentElement();
        return;
    }
    archiver->setReader(reader);
    archiver->setMaterialIdMap(&materialIdMap);
    archiver->setWarningList(&warnings);
    object = archiver->read();
    // The archiver keeps these pointers; none of them outlives this read.
    archiver->setReader(nullptr);
    archiver->setMaterialIdMap(nullptr);
    archiver->setWarningList(nullptr);
}

} // namespace Persistence
} // namespace Model
