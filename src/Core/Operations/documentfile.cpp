/*
 * Saves the context's document to a path, loads a file into it, and builds the window title. Both
 * file functions write details to the context's message output, show a dialog only when a dialogs
 * object is passed, and return whether the read or write succeeded. Loading resolves the file's
 * materials against the shared catalogue while reading, then checks the cells of the newly added
 * volumes against that same catalogue. A load can therefore return true and still have printed
 * warnings.
 */
#include "Core/Operations/documentfile.h"

#include "Core/Operations/documentdialogs.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/documentreader.h"
#include "Model/Persistence/documentwriter.h"
#include "Model/Persistence/materialresolver.h"
#include "Util/busyscope.h"

#include <QStringList>
#include <boost/pointer_cast.hpp>

#include <set>

namespace Core {
namespace Operations {

namespace {

void printLine(OperationContext* context, const QString& line)
{
    context->printMessage(line.toStdString());
}

// Cell ids that no catalogue material stands for, as a hand-edited file may
// hold them; they would be drawn and simulated as nothing in particular.
QStringList unknownMaterialWarnings(const std::list<boost::shared_ptr<Model::Object>>& objects,
                                    Model::Materials::MaterialFactory& catalogue)
{
    // Gives at most one warning per volume, listing each unknown id once in ascending order
    // because the ids pass through a set.
    QStringList warnings;
    for (const boost::shared_ptr<Model::Object>& object : objects) {
        const boost::shared_ptr<Model::Automaton::TotalVolume> volume =
            boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        // The cast yields null for objects that are not cell volumes; these have no cells to
        // check.
        if (!volume)
            continue;
        std::set<unsigned> ids;
        // The cells are read only between lock and unlock. Ids are collected first, so the
        // catalogue lookups happen after the volume is unlocked.
        const Model::Automaton::Voxel* cells = volume->lockVoxels();
        // Cells come in long runs of one id; only a change is looked up.
        unsigned previous = 0;
        // Cells 0, 0, 7, 7, 0, 7 insert 7, 0 and 7, leaving the set {0, 7}. A leading run of 0 is
        // never inserted, which is harmless since 0 is skipped below.
        for (std::size_t i = 0; i < volume->getCellCount(); ++i) {
            const unsigned id = cells[i].getMaterialId();
            if (id != previous)
                ids.insert(id);
            previous = id;
        }
        volume->unlockVoxels();
        QStringList unknown;
        // A material whose own id is 0 is taken as the catalogue's answer for an id it does not
        // know, so id 0 itself must be excluded.
        for (unsigned id : ids)
            if (id != 0 && catalogue.getMaterial(id).getId() == 0)
                unknown.append(QString::number(id));
        if (!unknown.isEmpty())
            warnings.append(QStringLiteral("WARNING: A cell volume of size %1 x %2 x %3 holds "
                                           "material ids that are in no material catalogue: %4.")
                                .arg(volume->getSizeX())
                                .arg(volume->getSizeY())
                                .arg(volume->getSizeZ())
                                .arg(unknown.join(QStringLiteral(", "))));
    }
    return warnings;
}

} // namespace

bool saveDocumentToFile(const QString& path, OperationContext* context, DocumentDialogs* dialogs)
{
    Model::Persistence::DocumentWriter writer(
        context->getPersistenceRegistry()->getArchiverFactory(),
        *Model::Materials::MaterialFactory::getInstance());
    if (writer.saveToFile(path, *context->getDocument()))
        return true;
    // The writer's specific reason goes to the message output; the dialog shows only a general
    // text.
    printLine(context, writer.getErrorMessage());
    if (dialogs)
        dialogs->showMessage(QStringLiteral("Error writing to file"),
                             QStringLiteral("Unable to save document to the specified file."));
    return false;
}

bool loadDocumentFromFile(const QString& path, OperationContext* context, DocumentDialogs* dialogs)
{
    // Runs before the read, so the path is remembered even when loading fails.
    OpenDocumentOperation::rememberOpenedFile(path);
    const boost::shared_ptr<Model::Materials::MaterialFactory> catalogue =
        Model::Materials::MaterialFactory::getInstance();
    Model::Persistence::MaterialResolver resolver(*catalogue,
                                                  &OpenDocumentOperation::askMaterialConflict);
    Model::Persistence::DocumentReader reader(
        context->getPersistenceRegistry()->getArchiverFactory());
    // The lambda holds the resolver by reference, so the resolver must outlive every read made
    // through this reader.
    reader.setMaterialHandler(
        [&resolver](QXmlStreamReader* stream, std::map<int, int>& map, QStringList& warnings) {
            resolver.readMaterial(stream, map, warnings);
        });

    // Only the objects of this read are checked for unknown ids.
    const std::list<boost::shared_ptr<Model::Object>> before = context->getDocument()->getObjects();
    // Declared outside the block so the result survives it, while the busy scope ends before any
    // failure dialog opens.
    bool loaded = false;
    {
        // Reading and drawing a large document takes a while.
        Util::BusyScope busy;
        loaded = reader.loadFromFile(path, *context->getDocument());
    }
    // Printed before the result is tested, so a failed read reports its warnings too.
    for (const QString& warning : reader.getWarnings())
        printLine(context, warning);
    if (!loaded) {
        if (dialogs)
            dialogs->showMessage(QStringLiteral("Error reading from file"),
                                 reader.getErrorMessage());
        return false;
    }
    // A copy, so the removals leave the document alone. With 2 objects before and 5 after, 3
    // remain to be checked.
    std::list<boost::shared_ptr<Model::Object>> added = context->getDocument()->getObjects();
    for (const boost::shared_ptr<Model::Object>& object : before)
        added.remove(object);
    for (const QString& warning : unknownMaterialWarnings(added, *catalogue))
        printLine(context, warning);
    // A partial read still counts as loaded: it warns, notifies and returns true.
    if (reader.getLeftOutObjectCount() > 0)
        printLine(context,
                  QStringLiteral("WARNING: %1 was read only in part: %2 of its objects could not "
                                 "be loaded. The window holds the other objects and no file "
                                 "name, so that saving asks for one and the file stays as it "
                                 "is.")
                      .arg(path)
                      .arg(reader.getLeftOutObjectCount()));
    context->notifyUpdate();
    return true;
}

QString documentWindowTitle(const QString& fileName)
{
    return QStringLiteral("Fabrisca  ") + fileName;
}

} // namespace Operations
} // namespace Core
