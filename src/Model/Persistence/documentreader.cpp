/*
 * Turns a document file into objects in two passes over the same data. loadFromFile first lets a
 * scan add up the memory the objects need, compares the sum with the limit, rewinds and then has
 * readDocument build them. During that second pass Material elements fill the id map and each
 * Object goes to the archiver of its type, which borrows the reader, the map and the warning list
 * for the length of one read. Finished objects wait in a local list and enter the document only
 * after the XML has ended without an error.
 */
#include "Model/Persistence/documentreader.h"

#include "Model/Persistence/archiverfactory.h"
#include "Model/Persistence/objectarchiver.h"
#include "Model/document.h"
#include "Model/object.h"
#include "Util/largepages.h"
#include "Util/physicalmemory.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace Model {
namespace Persistence {

namespace {

// Moves to the next start element anywhere below the current position;
// false at the end of the data or on an XML error.
bool readToStartElement(QXmlStreamReader* reader)
{
    // atEnd also becomes true after an XML error, so false alone does not tell a finished file
    // from a broken one; readDocument asks hasError for that.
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

void DocumentReader::setMemoryLimit(std::uint64_t bytes)
{
    memoryLimitSet = true;
    memoryLimit = bytes;
}

std::uint64_t DocumentReader::bytesToRead(QXmlStreamReader* reader)
{
    // The same walk as readDocument, passing over every object's contents.
    std::uint64_t total = 0;
    while (readToStartElement(reader)) {
        if (reader->name() != QLatin1String("Object"))
            continue;
        bool ok = false;
        const unsigned type =
            reader->attributes().value(QLatin1String("object-type")).toUInt(&ok, 10);
        const boost::shared_ptr<ObjectArchiver> archiver =
            ok ? archiverFactory.getArchiver(type) : boost::shared_ptr<ObjectArchiver>();
        if (archiver) {
            archiver->setReader(reader);
            const std::uint64_t bytes = archiver->getBytesToRead();
            archiver->setReader(nullptr);
            // The sum stops at the 64-bit maximum instead of wrapping to a small number that would
            // pass the limit: with 10 left below the maximum, an object of 20 gives the maximum.
            total = bytes > std::numeric_limits<std::uint64_t>::max() - total
                        ? std::numeric_limits<std::uint64_t>::max()
                        : total + bytes;
        }
        // Moves on to the element's end, so that start elements nested in an object are not taken
        // for further objects.
        reader->skipCurrentElement();
    }
    return total;
}

bool DocumentReader::loadFromFile(const QString& path, Document& document)
{
    materialIdMap.clear();
    warnings.clear();
    leftOutObjects = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errorMessage = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Each object is checked against the memory on its own as it is read;
    // the file as a whole is checked here, before any of them is built.
    // A broken file is left to the read below to report.
    std::uint64_t limit = memoryLimitSet ? memoryLimit : Util::PhysicalMemory::getAvailableBytes();
    // Zero means no bound, so the scan and the rewind are both skipped and the file is read once.
    if (limit != 0) {
        QXmlStreamReader scan(&file);
        const std::uint64_t needed = bytesToRead(&scan);
        if (needed > limit && !memoryLimitSet && Util::LargePages::keptBytes() != 0) {
            // Blocks kept for reuse count as taken; give them back first.
            Util::LargePages::releaseKept();
            limit = Util::PhysicalMemory::getAvailableBytes();
        }
        if (needed > limit) {
            const QLocale locale = QLocale::c();
            // formattedDataSize takes a signed number; without the clamp a sum at the 64-bit
            // maximum would turn into -1.
            const auto size = [&locale](std::uint64_t bytes) {
                return locale.formattedDataSize(static_cast<qint64>(
                    std::min<std::uint64_t>(bytes, std::numeric_limits<qint64>::max())));
            };
            errorMessage = QStringLiteral("%1 was not loaded: its objects need %2 of memory, "
                                          "more than the %3 this machine can give now.")
                               .arg(path, size(needed), size(limit));
            return false;
        }
        // The scan has consumed the file; without the rewind the second reader would start behind
        // the data and find no Document element.
        if (!file.seek(0)) {
            errorMessage = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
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
    // A parser error wins over the given message, since broken XML can be the reason why an
    // expected element was not found.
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
    // The next start element after the root is its first child, so a Header further down does not
    // count.
    if (!readToStartElement(reader) || reader->name() != QLatin1String("Header"))
        return fail(reader, notADocument);

    // Objects are kept aside until the whole file has been read, so a file
    // broken half-way delivers nothing.
    std::list<boost::shared_ptr<Object>> objects;
    // Elements of other names are entered, not skipped, so an Object below one of them is found
    // too. Material elements must come before the objects using them: an archiver sees just the
    // map entries made so far.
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
    // A missing attribute reads as empty text, which toUInt rejects, so ok separates it from a
    // valid number without an archiver.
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
