#include "Model/Persistence/persistenceregistry.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QtGlobal>

namespace Model {
namespace Persistence {

namespace {

// Creates the file only when no file of that name exists yet, so two
// registries (or two program instances) never share a scratch file.
bool createNewEmptyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Text | QIODevice::NewOnly))
        return false;
    file.close();
    return true;
}

} // namespace

PersistenceRegistry::PersistenceRegistry()
{
    archiverFactory.registerDefaultArchivers();
    createTempFiles();
}

PersistenceRegistry::~PersistenceRegistry()
{
    if (!undoFilePath.isEmpty())
        QFile::remove(undoFilePath);
    if (!redoFilePath.isEmpty())
        QFile::remove(redoFilePath);
}

void PersistenceRegistry::createTempFiles()
{
    // Seeded once from the clock; a retry takes the generator's next number
    // rather than reseeding, so a second registry made in the same second
    // moves on to another name at once instead of waiting for the clock.
    QRandomGenerator generator(
        static_cast<quint32>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));
    for (int attempt = 0; attempt < maxTempFileAttempts; ++attempt) {
        const QString number = QString::number(generator.bounded(32768));
        const QString redo = QStringLiteral("redo") + number + QStringLiteral(".temp");
        const QString undo = QStringLiteral("undo") + number + QStringLiteral(".temp");
        if (QFile::exists(redo) || QFile::exists(undo))
            continue;
        if (!createNewEmptyFile(redo))
            continue;
        if (!createNewEmptyFile(undo)) {
            QFile::remove(redo);
            continue;
        }
        redoFilePath = redo;
        undoFilePath = undo;
        return;
    }
    qWarning("Could not create the undo and redo scratch files in the working directory; "
             "continuing without them.");
}

} // namespace Persistence
} // namespace Model
