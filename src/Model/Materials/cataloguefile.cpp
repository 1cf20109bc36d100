/*
 * Finds, reads, backs up and replaces XML files that hold one root element with entries below it.
 * Reading streams the elements to a callback, and composing lets a callback fill the root, so the
 * entry format stays with the caller. Both ways of replacing a file copy the old one aside first
 * and give up the replacement when that copy fails. What happened is queued in a message list
 * guarded by a mutex, until a caller takes the whole list.
 */
#include "Model/Materials/cataloguefile.h"

#include "Util/writabletarget.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageLogger>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <mutex>

namespace Model {
namespace Materials {

namespace {

std::mutex& messageMutex()
{
    // A local static is built on first use, so messages can be added even while other static
    // objects are still being initialised.
    static std::mutex mutex;
    return mutex;
}

QStringList& startupMessages()
{
    // Callers must hold messageMutex() for as long as they use the returned reference.
    static QStringList messages;
    return messages;
}

QString readerError(const QXmlStreamReader& reader)
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(reader.errorString())
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString CatalogueFile::getReadPath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    // When the folder is missing, cd fails and leaves dir at the home folder, which gives the
    // fallback path.
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

QString CatalogueFile::getWritePath(const QString& homePath, const QString& fileName)
{
    QDir dir(homePath);
    // mkdir also returns false when the folder already exists, so its result says nothing useful
    // here. If the folder could not be made, cd leaves dir unchanged and the path points into the
    // home folder itself.
    dir.mkdir(getFolderName());
    dir.cd(getFolderName());
    return dir.absoluteFilePath(fileName);
}

bool CatalogueFile::backUp(const QString& path, QString* madeBackupPath)
{
    // Cleared first, so that after a failure, or when there was nothing to copy, the caller finds
    // an empty path and not a stale one.
    if (madeBackupPath)
        madeBackupPath->clear();
    if (!QFile::exists(path))
        return true;
    QString backupPath = path + QStringLiteral(".bak");
    // Takes the first free name: with .bak and .bak1 present, the copy becomes .bak2. QFile::copy
    // does not overwrite, so an older backup stays as it is even if the name is taken in the
    // meantime.
    for (int n = 1; QFile::exists(backupPath); ++n)
        backupPath = path + QStringLiteral(".bak") + QString::number(n);
    if (QFile::copy(path, backupPath)) {
        if (madeBackupPath)
            *madeBackupPath = backupPath;
        return true;
    }
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
        .warning("Could not copy %s to %s", qUtf8Printable(path), qUtf8Printable(backupPath));
    return false;
}

bool CatalogueFile::read(const QString& path, const QString& rootName,
                         const std::function<void(QXmlStreamReader*)>& readElement, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        setError(error, QStringLiteral("there is no such file"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setError(error, file.errorString());
        return false;
    }
    const bool ok = read(&file, rootName, readElement, error);
    // The reason is read back from error, so a failure is logged only when the caller passed a
    // place for it.
    if (!ok && error)
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Reading %s failed: %s", qUtf8Printable(path), qUtf8Printable(*error));
    return ok;
}

bool CatalogueFile::read(QIODevice* device, const QString& rootName,
                         const std::function<void(QXmlStreamReader*)>& readElement, QString* error)
{
    // The size of a sequential device tells only what is waiting to be read, so the test for an
    // empty file is limited to devices with random access.
    if (!device->isSequential() && device->size() == 0) {
        setError(error, QStringLiteral("the file is empty"));
        return false;
    }
    QXmlStreamReader reader(device);
    if (!reader.readNextStartElement()) {
        setError(error, reader.hasError()
                            ? readerError(reader)
                            : QStringLiteral("it holds no element \"%1\"").arg(rootName));
        return false;
    }
    if (reader.name() != rootName) {
        setError(error, QStringLiteral("its root element is \"%1\", not \"%2\"")
                            .arg(reader.name().toString(), rootName));
        return false;
    }

    // Every start element reached here goes to readElement, at whatever depth. The callback may
    // read on, for instance to the end of its entry, and the loop continues from where it left the
    // reader; if it stops on another start element, that one is not reported.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            readElement(&reader);
    }
    // Malformed text may show up only after earlier elements were delivered, so on false the
    // caller may already hold some entries and has to discard them or replace them.
    if (reader.hasError()) {
        setError(error, readerError(reader));
        return false;
    }
    return true;
}

QByteArray CatalogueFile::compose(const QString& rootName,
                                  const std::function<void(QXmlStreamWriter*)>& writeElements)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(rootName);
    // The callback must close each element it opens, because the next writeEndElement is meant for
    // the root.
    writeElements(&writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    buffer.close();
    return text;
}

void CatalogueFile::write(const QString& path, const QByteArray& text)
{
    // Written to a temporary file and renamed over the old one, so a failed
    // write never leaves a half-written catalogue.
    const QString problem = Util::WritableTarget::problem(path);
    if (!problem.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed: %s", qUtf8Printable(path), qUtf8Printable(problem));
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    // QSaveFile would commit a file cut short at its last flush (a full
    // disk, a file size limit), so the flush is checked and the bytes that
    // reached the file are counted before it takes the old file's place.
    if (file.write(text) != text.size() || !file.flush() || file.size() != file.pos()) {
        // After cancelWriting the temporary file is discarded and the old file stays in place.
        file.cancelWriting();
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed", qUtf8Printable(file.fileName()));
        return;
    }
    // Only commit renames the temporary file over the target; until it succeeds, the old contents
    // are what a reader finds.
    if (!file.commit())
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .debug("Writing %s failed", qUtf8Printable(file.fileName()));
}

void CatalogueFile::replaceByBuiltIn(const QString& homePath, const QString& fileName,
                                     const QString& catalogueName, const QString& reason,
                                     const std::function<void()>& takeBuiltIn,
                                     const std::function<void()>& save)
{
    // Runs before any file work, so the built-in contents are in use even when the copy fails and
    // the method returns early.
    takeBuiltIn();
    const QString path = getWritePath(homePath, fileName);
    // Noted before save(), which may create the file; afterwards a missing file could not be told
    // from one that was replaced, and a first start would produce a warning.
    const bool existed = QFile::exists(path);
    QString backupPath;
    if (!backUp(path, &backupPath)) {
        addStartupMessage(QStringLiteral("WARNING: The %1 file %2 could not be read (%3). It "
                                         "could not be copied aside either, so it was left as it "
                                         "is and the built-in %1 is used for now.")
                              .arg(catalogueName, QDir::toNativeSeparators(path), reason));
        return;
    }
    save();
    if (existed)
        addStartupMessage(QStringLiteral("WARNING: The %1 file %2 could not be read (%3). It was "
                                         "copied to %4 and replaced by the built-in %1.")
                              .arg(catalogueName, QDir::toNativeSeparators(path), reason,
                                   QDir::toNativeSeparators(backupPath)));
}

void CatalogueFile::rewrite(const QString& homePath, const QString& fileName,
                            const QString& catalogueName, const QByteArray& text)
{
    const QString path = getWritePath(homePath, fileName);
    QFile old(path);
    if (old.exists()) {
        // A file that cannot be opened counts as different and goes on to the backup step, which
        // decides whether it may be replaced.
        const bool same = old.open(QIODevice::ReadOnly) && old.readAll() == text;
        old.close();
        // Identical text ends here, so repeated starts pile up neither backups nor messages.
        if (same)
            return;
        QString backupPath;
        if (!backUp(path, &backupPath)) {
            addStartupMessage(QStringLiteral("WARNING: The %1 file %2 was not brought up to date, "
                                             "since it could not be copied aside first.")
                                  .arg(catalogueName, QDir::toNativeSeparators(path)));
            return;
        }
        addStartupMessage(QStringLiteral("The %1 file %2 was rewritten to complete or tidy its "
                                         "entries; the file as it was is kept as %3.")
                              .arg(catalogueName, QDir::toNativeSeparators(path),
                                   QDir::toNativeSeparators(backupPath)));
    }
    write(path, text);
}

void CatalogueFile::addStartupMessage(const QString& message)
{
    const std::lock_guard<std::mutex> lock(messageMutex());
    startupMessages().append(message);
}

QStringList CatalogueFile::takeStartupMessages()
{
    const std::lock_guard<std::mutex> lock(messageMutex());
    QStringList messages;
    // Swapping under the lock hands over the list and empties the shared one in one step, so a
    // message added by another thread is either in this list or kept for the next call.
    messages.swap(startupMessages());
    return messages;
}

} // namespace Materials
} // namespace Model
