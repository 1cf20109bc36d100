#pragma once

#include <QString>

namespace Model {
namespace Materials {

// CatalogueFile: where the catalogue files live and how they are replaced.
// Both catalogues keep one XML file in the folder "Fabrisca" of a home
// folder; reading falls back to the home folder itself when that folder is
// missing, writing creates it. A file that is about to be replaced by the
// built-in contents because it could not be loaded is first copied aside,
// so the user's edits are never lost to a damaged file.
class CatalogueFile
{
public:
    static QString getFolderName() { return QStringLiteral("Fabrisca"); }

    // The path to read: home/Fabrisca/fileName, or home/fileName when the
    // folder does not exist.
    static QString getReadPath(const QString& homePath, const QString& fileName);
    // The path to write, creating the folder first (an existing one is fine).
    static QString getWritePath(const QString& homePath, const QString& fileName);

    // Copies the file at path to path + ".bak", or to ".bak1", ".bak2" and so
    // on when older backups exist. True when there was nothing to copy or the
    // copy was made; false when an existing file could not be copied.
    static bool backUp(const QString& path);

    CatalogueFile() = delete;
};

} // namespace Materials
} // namespace Model
