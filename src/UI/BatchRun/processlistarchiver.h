#pragma once

#include "UI/BatchRun/processdata.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <list>
#include <map>

class QIODevice;

namespace Model {
namespace Materials {
class MaterialFactory;
}
} // namespace Model

namespace Ui {

class ProcessListPrompts;

// ProcessListArchiver: writes a process list as a "Process-List" XML file
// (with every catalogue material, since steps name materials by id) and
// reads one back, matching the stored materials against the catalogue and
// rewriting every material reference of the steps through the resulting id
// remap. One archiver serves one save or one load.
class ProcessListArchiver
{
public:
    // The catalogue defaults to the program's one; prompts may be null, in
    // which case a material conflict adds the loaded material under a new id
    // and the old-format notice is only kept in getWarnings.
    explicit ProcessListArchiver(const std::list<ProcessData>& list,
                                 Model::Materials::MaterialFactory* catalogue = nullptr,
                                 ProcessListPrompts* prompts = nullptr);

    // Replaces the file only once the whole list was written.
    bool writeProcessList(const QString& fileName);
    bool writeProcessList(QIODevice* device);

    // Appends the steps read to out; false when the file cannot be opened,
    // is no process list or is not well-formed XML to its end (the steps
    // read so far then stay in out, not updated).
    bool readProcessList(const QString& fileName, std::list<ProcessData>& out);
    bool readProcessList(QIODevice* device, std::list<ProcessData>& out);

    // Why the last write or read failed.
    QString getErrorMessage() const { return errorMessage; }
    // What a successful read changed or could not settle: the old-format
    // update, material ids the file did not describe, unknown step types.
    QStringList getWarnings() const { return warnings; }
    // A line for each side of a photolithography step whose mask file is
    // gone, naming the step and the file; such a step keeps its mask bits.
    static QStringList missingMaskFiles(const std::list<ProcessData>& steps);

    // Type name and text of a parameter value as the file stores them.
    static void encodeValue(const QVariant& value, QString* typeName, QString* text);
    // The value of a stored text; invalid for an unknown type name.
    static QVariant parseParameterValue(const QString& text, const QString& typeName);

private:
    void writeProcessData(const ProcessData& step);
    void readMaterials();
    ProcessData readProcessData();
    void upgradeProcessList(std::list<ProcessData>& steps);
    // Moves on to the next start element (or the end of the document).
    void moveToNextStartElement();

    std::list<ProcessData> list;
    Model::Materials::MaterialFactory* catalogue;
    ProcessListPrompts* prompts;
    QXmlStreamWriter writer;
    QXmlStreamReader reader;
    std::map<unsigned, unsigned> materialIdRemap;
    int version;
    QString errorMessage;
    QStringList warnings;
};

} // namespace Ui
