#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Materials {

// CatalogueFile: where the catalogue files live, how they are read and
// written, and how they are replaced. Both catalogues keep one XML file in
// the folder "Fabrisca" of a home folder, a root element holding one element
// per entry; reading falls back to the home folder itself when that folder
// is missing, writing creates it. A file that is about to be replaced by the
// built-in contents because it could not be loaded, or rewritten in another
// form than it has, is first copied aside, so the user's edits are never lost
// without a copy. What start-up did to a file is kept as a message for the
// console of the first window, which does not exist yet while the catalogues
// load.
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
    // copy was made (backupPath, when given, then names the copy or is
    // empty); false when an existing file could not be copied.
    static bool backUp(const QString& path, QString* backupPath = nullptr);

    // Reads the file at path: readElement gets the reader at every start
    // element below the root. False when the file is missing or unreadable,
    // its root is not rootName, or it is not well-formed; error, when given,
    // then says why.
    static bool read(const QString& path, const QString& rootName,
                     const std::function<void(QXmlStreamReader*)>& readElement,
                     QString* error = nullptr);
    // The same on an open device.
    static bool read(QIODevice* device, const QString& rootName,
                     const std::function<void(QXmlStreamReader*)>& readElement,
                     QString* error = nullptr);
    // The file text: the declaration and the root element rootName with what
    // writeElements puts inside, nested elements indented.
    static QByteArray compose(const QString& rootName,
                              const std::function<void(QXmlStreamWriter*)>& writeElements);
    // Writes text to the file at path through a temporary file, so a failed
    // write leaves the old file as it was.
    static void write(const QString& path, const QByteArray& text);

    // For a catalogue whose file could not be loaded (reason says why):
    // takes the built-in contents and saves them, once the file is copied
    // aside; when it cannot be copied, the file is left for the user and
    // nothing is saved. A file that exists leaves a start-up message.
    static void replaceByBuiltIn(const QString& homePath, const QString& fileName,
                                 const QString& catalogueName, const QString& reason,
                                 const std::function<void()>& takeBuiltIn,
                                 const std::function<void()>& save);
    // For a catalogue that was loaded and is written back at start-up: a
    // file whose text differs from the new text is copied aside first (and
    // left alone when it cannot be), with a start-up message.
    static void rewrite(const QString& homePath, const QString& fileName,
                        const QString& catalogueName, const QByteArray& text);

    // Messages about the catalogue files, kept until the first window takes
    // them for its console; each call hands out and forgets those so far.
    static void addStartupMessage(const QString& message);
    static QStringList takeStartupMessages();

    CatalogueFile() = delete;
};

} // namespace Materials
} // namespace Model
