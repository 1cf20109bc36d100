/*
 * Saves a list of batch steps as XML and loads it back so that its material references fit the
 * catalogue in use. A save streams the materials first and then the steps, each value as a type
 * name plus text from encodeValue, which parseParameterValue turns back on loading. While reading
 * materials, the load records in materialIdRemap which catalogue id stands for each stored one;
 * upgradeProcessList needs that map complete and so runs last. The reading methods share one XML
 * reader and hand over by its position, so where one stops decides where the next goes on.
 */
#include "UI/BatchRun/processlistarchiver.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/materialarchiver.h"
#include "UI/BatchRun/batchsteptypes.h"
#include "UI/BatchRun/processlistprompts.h"
#include "Util/vector3d.h"
#include "Util/writabletarget.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Ui {

namespace {

const QString rootName = QStringLiteral("Process-List");
const QString materialsName = QStringLiteral("Materials");
const QString stepName = QStringLiteral("Process-Data");
const QString parameterName = QStringLiteral("Parameter");
// Key ending that marks a material id. upgradeProcessList cuts these three characters off to find
// the base key, so "Material_Id" leads to "Material" and "Material_Color".
const QString idSuffix = QStringLiteral("_Id");

// Keys that lists written before version 1 used for material ids.
std::map<QString, QString> oldKeyChanges(int processType)
{
    // A process type without a description gives an empty map, which upgradeProcessList takes as
    // nothing to rename, so such a step passes through as it was read.
    const BatchStepType* description = batchStepType(processType);
    return description ? description->oldKeys : std::map<QString, QString>();
}

// Maps a component from 0..1 to 0..255 and cuts the fraction off: 0.5 gives 127, 1.0 gives 255.
// BatchStepEdit::setMaterial converts the same way, so a colour comes out equal whether it was set
// in a dialog or on loading.
int colorByte(float component)
{
    return static_cast<int>(component * 255);
}

QString stepLabel(int position, const ProcessData& step)
{
    return QStringLiteral("Step %1 (%2)")
        .arg(position)
        .arg(ProcessData::getProcessTypeName(step.getProcessType()));
}

} // namespace

QStringList ProcessListArchiver::missingMaskFiles(const std::list<ProcessData>& steps)
{
    QStringList found;
    int position = 0;
    for (const ProcessData& step : steps) {
        // Counted before the type test, so the number is the step's place in the whole list,
        // starting at 1, and not its place among the photolithography steps.
        ++position;
        if (step.getProcessType() != BatchTypes::Photolithography)
            continue;
        const struct
        {
            const char* side;
            const char* file;
            const char* width;
        } sides[] = {{"top", BatchKeys::TopMaskFile, BatchKeys::TopMaskWidth},
                     {"bottom", BatchKeys::BottomMaskFile, BatchKeys::BottomMaskWidth}};
        const std::map<QString, QVariant> parameters = step.getProcessParameters();
        for (const auto& side : sides) {
            const auto file = parameters.find(QString::fromLatin1(side.file));
            const auto width = parameters.find(QString::fromLatin1(side.width));
            // Skipped without a line: a side with no file name, a side whose width is missing or 0
            // and so holds no mask, and a side whose file is still there.
            if (file == parameters.end() || file->second.toString().isEmpty() ||
                width == parameters.end() || width->second.toUInt() == 0 ||
                QFileInfo::exists(file->second.toString()))
                continue;
            // The three texts go into one arg call, which fills the places in a single pass. With
            // chained calls, a file name containing "%3" would itself be taken for a place to
            // fill.
            found.append(QStringLiteral("%1: the %2 mask file %3 no longer exists; the step keeps "
                                        "the mask it holds.")
                             .arg(stepLabel(position, step), QString::fromLatin1(side.side),
                                  file->second.toString()));
        }
    }
    return found;
}

// Copies the list, so later changes to the caller's steps do not reach a save. The catalogue and
// prompts are plain pointers that are not owned and must outlive the archiver. In the
// initialisers, catalogue means the parameter, which may be null, and not the member.
ProcessListArchiver::ProcessListArchiver(const std::list<ProcessData>& list,
                                         Model::Materials::MaterialFactory* catalogue,
                                         ProcessListPrompts* prompts)
    : list(list),
      catalogue(catalogue ? catalogue : Model::Materials::MaterialFactory::getInstance().get()),
      prompts(prompts), version(0)
{
}

bool ProcessListArchiver::writeProcessList(const QString& fileName)
{
    const QString problem = Util::WritableTarget::problem(fileName);
    QSaveFile file(fileName);
    // A target that WritableTarget objects to is not opened at all. Its reason then goes into the
    // message in place of the file's error string, which would still be unset.
    if (!problem.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        errorMessage = QStringLiteral("Error writing to file %1: %2")
                           .arg(fileName, problem.isEmpty() ? file.errorString() : problem);
        return false;
    }
    // Up to commit the data is in a temporary file beside the target. Only commit puts it in
    // place, so a failure while writing or committing leaves an existing list as it was.
    if (!writeProcessList(&file) || !file.commit()) {
        file.cancelWriting();
        errorMessage = QStringLiteral("Error writing to file %1").arg(fileName);
        return false;
    }
    return true;
}

// Streams the document in one pass and leaves the device open for the caller. The version
// attribute written here is what keeps a later load from applying the old key names, since that
// upgrade runs below version 1.
bool ProcessListArchiver::writeProcessList(QIODevice* device)
{
    writer.setDevice(device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(rootName);
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

    // The materials have to be the first child of the root: readProcessList looks for them in that
    // place alone, and the ids in the steps can be resolved only after they were read.
    writer.writeStartElement(materialsName);
    Model::Persistence::MaterialArchiver materialArchiver;
    for (const Model::Materials::Material& material : catalogue->getMaterials())
        materialArchiver.write(&writer, material);
    writer.writeEndElement();

    for (const ProcessData& step : list)
        writeProcessData(step);

    writer.writeEndElement();
    writer.writeEndDocument();
    // Lets go of the device, since the file overload passes a local QSaveFile that is gone once it
    // returns.
    writer.setDevice(nullptr);
    if (writer.hasError()) {
        errorMessage = QStringLiteral("Error writing to file");
        return false;
    }
    return true;
}

// Writes one step as an element with an empty child element for each parameter. The type name is
// stored beside the text because parseParameterValue cannot tell from the text "1" whether an int,
// a double or a string is meant.
void ProcessListArchiver::writeProcessData(const ProcessData& step)
{
    writer.writeStartElement(stepName);
    writer.writeAttribute(QStringLiteral("process-type"), QString::number(step.getProcessType()));
    for (const auto& parameter : step.getProcessParameters()) {
        QString typeName;
        QString text;
        encodeValue(parameter.second, &typeName, &text);
        writer.writeEmptyElement(parameterName);
        writer.writeAttribute(QStringLiteral("parameter-name"), parameter.first);
        writer.writeAttribute(QStringLiteral("parameter-type"), typeName);
        writer.writeAttribute(QStringLiteral("parameter-data"), text);
        writer.writeAttribute(QStringLiteral("parameter-visibility"),
                              step.getParameterVisibility(parameter.first)
                                  ? QStringLiteral("true")
                                  : QStringLiteral("false"));
    }
    writer.writeEndElement();
}

// Each type name produced here needs a branch in parseParameterValue, or the value comes back
// invalid on loading. The two custom types are handled first under fixed names, as QVariant has no
// text of its own to offer for them.
void ProcessListArchiver::encodeValue(const QVariant& value, QString* typeName, QString* text)
{
    if (value.userType() == qMetaTypeId<ProcessData::ByteVector>()) {
        const ProcessData::ByteVector bytes = value.value<ProcessData::ByteVector>();
        *typeName = QStringLiteral("vector");
        text->clear();
        text->reserve(static_cast<int>(bytes.size()));
        // One character for each byte, without separators: the bytes 0, 1, 255 become "011". What
        // is kept is whether a byte was zero, so 255 reads back as 1.
        for (unsigned char byte : bytes)
            text->append(byte != 0 ? QLatin1Char('1') : QLatin1Char('0'));
        return;
    }
    if (value.userType() == qMetaTypeId<Util::Vector3D>()) {
        const Util::Vector3D vector = value.value<Util::Vector3D>();
        *typeName = QStringLiteral("Util::Vector3D");
        *text = QStringLiteral("%1;%2;%3")
                    .arg(QString::number(vector[0], 'g', 10), QString::number(vector[1], 'g', 10),
                         QString::number(vector[2], 'g', 10));
        return;
    }
    // An invalid value is stored with an empty type name. That matches no branch of
    // parseParameterValue, so it reads back as invalid again.
    if (!value.isValid()) {
        typeName->clear();
        text->clear();
        return;
    }
    *typeName = QString::fromLatin1(value.typeName());
    // Colours are stored without alpha, whatever QVariant's own text holds.
    if (value.userType() == QMetaType::QColor)
        *text = value.value<QColor>().name(QColor::HexRgb);
    else
        *text = value.toString();
}

// Undoes encodeValue by comparing the type names exactly. Numbers that cannot be parsed become 0,
// and a bool is true for the exact text "true" and false for anything else.
QVariant ProcessListArchiver::parseParameterValue(const QString& text, const QString& typeName)
{
    if (typeName == QLatin1String("bool"))
        return QVariant(text == QLatin1String("true"));
    if (typeName == QLatin1String("float"))
        return QVariant(text.toFloat());
    if (typeName == QLatin1String("double"))
        return QVariant(text.toDouble());
    if (typeName == QLatin1String("int"))
        return QVariant(text.toInt(nullptr, 10));
    if (typeName == QLatin1String("uint"))
        return QVariant(text.toUInt(nullptr, 10));
    if (typeName == QLatin1String("QString"))
        return QVariant(text);
    if (typeName == QLatin1String("QColor")) {
        QColor color;
        color.setNamedColor(text);
        return QVariant(color);
    }
    if (typeName == QLatin1String("vector")) {
        // The length of the text sets the number of bytes. A character other than '1' counts as 0,
        // so a stray one does not shift the bits after it.
        ProcessData::ByteVector bytes(static_cast<std::size_t>(text.size()));
        for (int i = 0; i < text.size(); ++i)
            bytes[static_cast<std::size_t>(i)] = text[i] == QLatin1Char('1') ? 1 : 0;
        return QVariant::fromValue(bytes);
    }
    if (typeName == QLatin1String("Util::Vector3D")) {
        // An edited text may hold fewer than three parts: the missing ones
        // read as 0.
        double components[3] = {0, 0, 0};
        if (!text.isEmpty()) {
            const QStringList parts = text.split(QLatin1Char(';'));
            for (int i = 0; i < 3 && i < parts.size(); ++i)
                components[i] = parts[i].toDouble();
        }
        return QVariant::fromValue(Util::Vector3D(components[0], components[1], components[2]));
    }
    return QVariant();
}

// If the file cannot be opened, out is left untouched and the reason is in errorMessage. Otherwise
// the device overload does the work and decides the result.
bool ProcessListArchiver::readProcessList(const QString& fileName, std::list<ProcessData>& out)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errorMessage =
            QStringLiteral("Cannot open the process list %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const bool ok = readProcessList(&file, out);
    file.close();
    return ok;
}

bool ProcessListArchiver::readProcessList(QIODevice* device, std::list<ProcessData>& out)
{
    reader.setDevice(device);
    // Results of an earlier read are dropped here. A remap left over from another list would
    // silently point this list's ids at the wrong materials.
    materialIdRemap.clear();
    version = 0;
    warnings.clear();
    errorMessage.clear();

    bool haveRoot = false;
    // Stops at the first start element with the root name and passes over whatever comes before
    // it. Falling out of the loop means the end of the input or a parse error was reached, which
    // the two messages below tell apart.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == rootName) {
            haveRoot = true;
            break;
        }
    }
    if (!haveRoot) {
        if (reader.hasError())
            errorMessage = QStringLiteral("The file is no process list: %1 (line %2, column %3).")
                               .arg(reader.errorString())
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber());
        else
            errorMessage = QStringLiteral("The file is no process list: it has no \"%1\" element.")
                               .arg(rootName);
        reader.setDevice(nullptr);
        return false;
    }

    // Read while the reader still stands on the root, because its attributes are gone after the
    // next move. A missing or unreadable version leaves 0 and so counts as an old list.
    const QString versionText = reader.attributes().value(QStringLiteral("version")).toString();
    if (!versionText.isEmpty())
        version = versionText.toInt(nullptr, 10);

    // If the first child is a step and not the materials, the reader already stands on it and the
    // loop below picks it up. The remap is then empty, and each non-zero material id in the steps
    // leads to a warning.
    moveToNextStartElement();
    if (reader.isStartElement() && reader.name() == materialsName)
        readMaterials();

    std::list<ProcessData> steps;
    // No move follows readProcessData, because it has already gone on to the element after the
    // step. Moving again here would skip every second step of a list whose steps have parameters.
    while (!reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == stepName)
            steps.push_back(readProcessData());
        else
            moveToNextStartElement();
    }

    const bool ok = !reader.hasError();
    if (!ok) {
        errorMessage = QStringLiteral("The process list is damaged: %1 (line %2, column %3); "
                                      "nothing of it was loaded.")
                           .arg(reader.errorString())
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber());
    } else {
        // Done only for a document that was read to its end without error. The unknown types are
        // checked afterwards, and such steps stay in the list so that the user can see and remove
        // them.
        upgradeProcessList(steps);
        int position = 1;
        for (const ProcessData& step : steps) {
            if (!isBatchType(step.getProcessType()))
                warnings.append(QStringLiteral("Step %1 has the unknown process type %2; it "
                                               "cannot run and should be removed from the list.")
                                    .arg(position)
                                    .arg(step.getProcessType()));
            ++position;
        }
    }
    out.splice(out.end(), steps);
    reader.setDevice(nullptr);
    return ok;
}

// Moves at least one token, so it leaves the start element it is called on. At the end or after an
// error it returns with isStartElement false, which ends the callers' loops.
void ProcessListArchiver::moveToNextStartElement()
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            return;
    }
}

// Reads up to the closing tag of the materials and settles for each valid one which catalogue id
// the steps will use. A material can be added to the catalogue along the way, and later ones in
// the same file are matched against it too.
void ProcessListArchiver::readMaterials()
{
    Model::Persistence::MaterialArchiver materialArchiver;
    while (!reader.atEnd()) {
        reader.readNext();
        // Matches the closing tag, since the opening one was already current when this method was
        // called. The reader stays on it, and the caller moves on from there.
        if (reader.name() == materialsName)
            return;
        if (!reader.isStartElement())
            continue;

        bool valid = false;
        Model::Materials::Material loaded = materialArchiver.read(&reader, &valid);
        if (!valid)
            continue;
        const unsigned loadedId = static_cast<unsigned>(loaded.getId());
        const Model::Materials::Material byId = catalogue->getMaterial(loadedId);
        const Model::Materials::Material byName = catalogue->getMaterialByName(loaded.getName());
        // The catalogue's answer is read by its id: 0 stands for no such material.
        const bool idTaken = byId.getId() != 0;
        const bool nameKnown = byName.getId() != 0;

        if (!idTaken && !nameKnown) {
            catalogue->addMaterial(loaded);
            materialIdRemap[loadedId] = loadedId;
        } else if (!idTaken) {
            // The material is known under another id. If the file has Gold as 7 and the catalogue
            // has it as 12, 7 is mapped to 12 and nothing is added.
            materialIdRemap[loadedId] = static_cast<unsigned>(byName.getId());
        } else if (byId.getName() == loaded.getName()) {
            materialIdRemap[loadedId] = loadedId;
        } else {
            // The id is taken by a material of another name, so the user decides. Without prompts
            // the answer is 0, which leads to the default branch.
            int replacementId = 0;
            const int answer =
                prompts ? prompts->resolveMaterialConflict(byId, loaded, &replacementId) : 0;
            switch (answer) {
            case 1:
                materialIdRemap[loadedId] = loadedId;
                break;
            case 2:
                catalogue->addMaterial(loaded);
                materialIdRemap[loadedId] = loadedId;
                break;
            case 4:
                materialIdRemap[loadedId] = static_cast<unsigned>(replacementId);
                break;
            // Covers answer 3, a dismissed question and a read without prompts: the loaded
            // material gets a fresh id, so neither material is lost. The remap keeps the old id as
            // its key because loadedId was taken before setId changed the material.
            default: {
                const int newId = catalogue->newMaterialId();
                loaded.setId(newId);
                catalogue->addMaterial(loaded);
                materialIdRemap[loadedId] = static_cast<unsigned>(newId);
                break;
            }
            }
        }
    }
}

// Expects the reader on the start of a step and returns with it on the next start element, on the
// step's closing tag if it has no parameters, or at the end of the input.
ProcessData ProcessListArchiver::readProcessData()
{
    const int processType =
        reader.attributes().value(QStringLiteral("process-type")).toString().toInt(nullptr, 10);

    // Skips the white space between the tags. Stopping at an end element as well keeps a step
    // without parameters from taking over those of the step after it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() || reader.isEndElement())
            break;
    }

    std::map<QString, std::pair<QVariant, bool>> parameters;
    while (reader.isStartElement() && reader.name() == parameterName) {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QStringLiteral("parameter-name")).toString();
        const QString data = attributes.value(QStringLiteral("parameter-data")).toString();
        const QString typeName = attributes.value(QStringLiteral("parameter-type")).toString();
        const QStringRef visibility = attributes.value(QStringLiteral("parameter-visibility"));
        // A name that occurs twice keeps its last value. A parameter without the visibility
        // attribute counts as visible.
        parameters[name] = {parseParameterValue(data, typeName),
                            visibility.isEmpty() || visibility == QLatin1String("true")};
        moveToNextStartElement();
    }

    ProcessData step(processType);
    for (const auto& parameter : parameters)
        step.setProcessParameter(parameter.first, parameter.second.first, parameter.second.second);
    return step;
}

// Works in two passes whose order matters: first the old keys get their present names, then each
// key ending in "_Id" is resolved. An id still under its old name could be missed by the second
// pass.
void ProcessListArchiver::upgradeProcessList(std::list<ProcessData>& steps)
{
    if (version < 1) {
        std::list<ProcessData> updated;
        bool changed = false;
        for (const ProcessData& step : steps) {
            const std::map<QString, QString> changes = oldKeyChanges(step.getProcessType());
            if (changes.empty()) {
                updated.push_back(step);
                continue;
            }
            ProcessData renewed(step.getProcessType());
            for (const auto& parameter : step.getProcessParameters()) {
                const auto change = changes.find(parameter.first);
                const QString key = change != changes.end() ? change->second : parameter.first;
                changed = changed || change != changes.end();
                renewed.setProcessParameter(key, parameter.second,
                                            step.getParameterVisibility(parameter.first));
            }
            updated.push_back(renewed);
        }
        // With no old key found, the rebuilt copy is dropped and the steps stay as read, without a
        // notice, even though the version was below 1.
        if (changed) {
            steps.swap(updated);
            warnings.append(QStringLiteral("The process list was in an old format and has been "
                                           "updated; save it to keep the update."));
            if (prompts)
                prompts->listUpdated();
        }
    }

    int position = 1;
    for (ProcessData& step : steps) {
        // A copy, because the loop below sets keys on the step itself while it runs over these.
        const std::map<QString, QVariant> parameters = step.getProcessParameters();
        for (const auto& parameter : parameters) {
            if (!parameter.first.endsWith(idSuffix))
                continue;
            // "X_Id" beside "X_Id_Id" is the name of that material triple,
            // written by an earlier save, not an id of its own: read as one,
            // it would add a triple at every save and load.
            if (parameters.count(parameter.first + idSuffix) != 0)
                continue;
            const QString base = parameter.first.left(parameter.first.size() - idSuffix.size());
            bool converts = false;
            // Text that is no number counts as id 0. An id of 0 that is not in the remap stays 0
            // without a warning, as it names no material to be missed.
            unsigned oldId = parameter.second.toUInt(&converts);
            if (!converts)
                oldId = 0;
            unsigned newId = 0;
            const auto remapped = materialIdRemap.find(oldId);
            if (remapped != materialIdRemap.end())
                newId = remapped->second;
            else if (oldId != 0)
                warnings.append(QStringLiteral("%1: material id %2 of \"%3\" is not among the "
                                               "list's materials; the step now names no material "
                                               "(Empty).")
                                    .arg(stepLabel(position, step))
                                    .arg(oldId)
                                    .arg(parameter.first));
            // Name and colour are taken from the catalogue and replace what the file held. With 7
            // mapped to 12, "Material_Id" becomes 12, while "Material" and "Material_Color" become
            // the name and colour of material 12. The name is visible, the other two are hidden.
            const Model::Materials::Material material = catalogue->getMaterial(newId);
            const float* rgba = material.getColor();
            step.setProcessParameter(base, material.getName(), true);
            step.setProcessParameter(parameter.first,
                                     QVariant(static_cast<unsigned>(material.getId())), false);
            step.setProcessParameter(base + QStringLiteral("_Color"),
                                     QColor(colorByte(rgba[0]), colorByte(rgba[1]),
                                            colorByte(rgba[2]), colorByte(rgba[3])),
                                     false);
        }
        ++position;
    }
}

} // namespace Ui
