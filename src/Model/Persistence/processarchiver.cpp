/*
 * Turns one process into a "Process" element and back in two mirrored pairs: write puts out the
 * attributes and hands the material list to writeCompatibleMaterials, while read checks the
 * attributes and lets readCompatibleMaterials step into the child. Nothing is kept between calls,
 * so the position of the caller's stream is all that links them. After a read the caller has to
 * move the reader out of the element itself.
 */
#include "Model/Persistence/processarchiver.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Model {
namespace Persistence {

void ProcessArchiver::write(const Process::Process& process, QXmlStreamWriter* writer)
{
    if (!writer)
        return;
    writer->writeStartElement(QStringLiteral("Process"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writer->writeAttribute(QStringLiteral("name"), process.getName());
    // The cast to unsigned matches toUInt in read: an id of -1 goes out as 4294967295 and comes
    // back as -1.
    writer->writeAttribute(QStringLiteral("process-id"),
                           QString::number(static_cast<unsigned>(process.getId())));
    writeCompatibleMaterials(process, writer);
    writer->writeEndElement();
}

void ProcessArchiver::writeCompatibleMaterials(const Process::Process& process,
                                               QXmlStreamWriter* writer)
{
    if (!writer)
        return;
    QStringList ids;
    for (int id : process.getCompatibleMaterialIds())
        ids.append(QString::number(static_cast<unsigned>(id)));
    writer->writeStartElement(QStringLiteral("CompatibleMaterials"));
    writer->writeCharacters(ids.join(QLatin1Char(';')));
    writer->writeEndElement();
}

Process::Process ProcessArchiver::read(QXmlStreamReader* reader, bool* valid)
{
    if (valid)
        *valid = false;
    if (!reader || reader->name() != QLatin1String("Process"))
        return Process::Process();

    bool numbersGood = true;
    unsigned id = 0;
    QString name;
    const QXmlStreamAttributes attributes = reader->attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef key = attribute.name();
        bool ok = true;
        if (key == QLatin1String("process-id")) {
            id = attribute.value().toUInt(&ok, 10);
        } else if (key == QLatin1String("name")) {
            name = attribute.value().toString();
        } else if (key == QLatin1String("version")) {
            // The version only has to be a number; its value is not used.
            attribute.value().toUInt(&ok, 10);
        }
        if (!ok)
            numbersGood = false;
    }
    // Returns before any child is read, so the reader still stands on the start of "Process".
    if (!numbersGood || id == 0 || name.isEmpty())
        return Process::Process();

    const std::list<int> ids = readCompatibleMaterials(reader);
    if (valid)
        *valid = !reader->hasError();
    return Process::Process(name, static_cast<int>(id), ids);
}

std::list<int> ProcessArchiver::readCompatibleMaterials(QXmlStreamReader* reader)
{
    std::list<int> ids;
    if (!reader || !reader->readNextStartElement() ||
        reader->name() != QLatin1String("CompatibleMaterials"))
        return ids;
    // An empty list is written as an element without text, so the next token is then its end tag
    // and the result is an empty list.
    reader->readNext();
    if (!reader->isCharacters())
        return ids;
    const QVector<QStringRef> parts = reader->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QStringRef& part : parts) {
        // Qt's conversion would skip surrounding blanks; the list format has
        // none, so a part with one is not a number.
        if (part.trimmed().size() != part.size())
            continue;
        // A part that does not convert is dropped and the order of the rest kept: "3;x;;7" gives 3
        // and 7.
        bool ok = false;
        const unsigned id = part.toUInt(&ok, 10);
        if (ok)
            ids.push_back(static_cast<int>(id));
    }
    return ids;
}

} // namespace Persistence
} // namespace Model
