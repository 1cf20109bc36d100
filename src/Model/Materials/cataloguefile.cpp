#include "Model/Materials/cataloguefile.h"

#include <QDir>
#include <QFile>
#include <QMessageLogger>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Model {
namespace Materials {

QString CatalogueFile::getReadPath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

QString CatalogueFile::getWritePath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    dir.mkdir(getFolderName());
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

bool CatalogueFile::backUp(const QString& path)
{
    if (!QFile::exists(path))
        return true;
    QString backupPath = path + QStringLiteral(".bak");
    for (int n = 1; QFile::exists(backupPath); ++n)
        backupPath = path + QStringLiteral(".bak") + QString::number(n);
    if (QFile::copy(path, backupPath))
        return true;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
        .warning("Could not copy %s to %s", qUtf8Printable(path), qUtf8Printable(backupPath));
    return false;
}

bool CatalogueFile::read(const QString& path, const QString& rootName,
                         const std::function<void(QXmlStreamReader*)>& readElement)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != rootName)
        return false;

    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            readElement(&reader);
    }
    if (reader.hasError()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Reading %s failed: %s", qUtf8Printable(file.fileName()),
                   qUtf8Printable(reader.errorString()));
        return false;
    }
    return true;
}

void CatalogueFile::write(const QString& path, const QString& rootName,
                          const std::function<void(QXmlStreamWriter*)>& writeElements)
{
    // Written to a temporary file and renamed over the old one, so a failed
    // write never leaves a half-written catalogue.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;

    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(rootName);
    writeElements(&writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // QSaveFile would commit a file cut short at its last flush (a full
    // disk, a file size limit), so the flush is checked and the bytes that
    // reached the file are counted before it takes the old file's place.
    if (writer.hasError() || !file.flush() || file.size() != file.pos()) {
        file.cancelWriting();
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed", qUtf8Printable(file.fileName()));
        return;
    }
    if (!file.commit())
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed", qUtf8Printable(file.fileName()));
}

void CatalogueFile::replaceByBuiltIn(const QString& homePath, const QString& fileName,
                                     const std::function<void()>& takeBuiltIn,
                                     const std::function<void()>& save)
{
    takeBuiltIn();
    if (!backUp(getWritePath(homePath, fileName)))
        return;
    save();
}

} // namespace Materials
} // namespace Model
