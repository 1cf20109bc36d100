#pragma once

#include "Model/Persistence/archiverfactory.h"

#include <QString>

namespace Model {
namespace Persistence {

// PersistenceRegistry: what one application context needs to store things:
// its archivers by object type, and the undo and redo scratch files in the
// working directory ("undoN.temp", "redoN.temp" with one random N). The two
// files are created empty with the registry and removed with it.
class PersistenceRegistry
{
public:
    PersistenceRegistry();
    ~PersistenceRegistry();
    PersistenceRegistry(const PersistenceRegistry&) = delete;
    PersistenceRegistry& operator=(const PersistenceRegistry&) = delete;

    ArchiverFactory& getArchiverFactory() { return archiverFactory; }
    // Relative paths of the scratch files; both empty when they could not
    // be created.
    QString getUndoFilePath() const { return undoFilePath; }
    QString getRedoFilePath() const { return redoFilePath; }

    // How many numbers createTempFiles draws before it gives up.
    static constexpr int maxTempFileAttempts = 100;

private:
    void createTempFiles();

    ArchiverFactory archiverFactory;
    QString undoFilePath;
    QString redoFilePath;
};

} // namespace Persistence
} // namespace Model
