#pragma once

#include <QString>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Materials {

// CatalogueFile: where the catalogue files live, how they are read and
// written, and how they are replaced. Both catalogues keep one XML file in
// the folder "Fabrisca" of a home folder, a root element holding one element
// per entry; reading falls back to the home folder itself when that folder
// is missing, writing creates it. A file that is about to be replaced by the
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

    // Reads the file at path: readElement gets the reader at every start
    // element below the root. False when the file is missing or unreadable,
    // its root is not rootName, or it is not well-formed.
    static bool read(const QString& path, const QString& rootName,
                     const std::function<void(QXmlStreamReader*)>& readElement);
    // Writes the root element rootName, with what writeElements puts inside,
    // to the file at path. A failed write leaves the old file as it was.
    static void write(const QString& path, const QString& rootName,
                      const std::function<void(QXmlStreamWriter*)>& writeElements);

    // For a catalogue whose file could not be loaded: takes the built-in
    // contents and saves them, once the file is copied aside; when it cannot
    // be copied, the file is left for the user and nothing is saved.
    static void replaceByBuiltIn(const QString& homePath, const QString& fileName,
                                 const std::function<void()>& takeBuiltIn,
                                 const std::function<void()>& save);

    CatalogueFile() = delete;
};

} // namespace Materials
} // namespace Model
