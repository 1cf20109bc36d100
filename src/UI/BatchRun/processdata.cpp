/*
 * Keeps a step's values and visibility flags in two separate maps under the same keys, so a value
 * can exist without a flag. Reading a missing entry from either map is no error: it yields a
 * fallback and a debug line. Display names come from the batch type table.
 */
#include "UI/BatchRun/processdata.h"

#include "UI/BatchRun/batchsteptypes.h"

#include <QDebug>
#include <QMessageLogger>
#include <QStringList>

#include <stdexcept>

namespace Ui {

namespace {

// Steps are built on the GUI thread only.
int nextStepId = 0;

// Stands in for the file path in the debug lines below.
const char* const source = "UI/BatchRun/processdata";

} // namespace

ProcessData::ProcessData(int processType)
    : id(nextStepId++), processType(processType), expanded(false)
{
}

void ProcessData::setProcessParameter(const QString& name, const QVariant& value, bool visible)
{
    parameters[name] = value;
    parameterVisibility[name] = visible;
}

void ProcessData::updateProcessParameter(const QString& name, const QVariant& value)
{
    // A visibility flag set earlier stays as it was.
    parameters[name] = value;
}

QVariant ProcessData::getProcessParameter(const QString& name) const
{
    try {
        // at() throws for a missing key and, unlike operator[], adds no empty entry.
        return parameters.at(name);
    } catch (const std::out_of_range& error) {
        QMessageLogger(source, __LINE__, Q_FUNC_INFO).debug()
            << error.what() << "no parameter" << name;
        return QVariant();
    }
}

bool ProcessData::getParameterVisibility(const QString& name) const
{
    try {
        return parameterVisibility.at(name);
    } catch (const std::out_of_range& error) {
        QMessageLogger(source, __LINE__, Q_FUNC_INFO).debug()
            << error.what() << "no visibility of" << name;
        return false;
    }
}

QString ProcessData::getProcessTypeName(int type)
{
    const BatchStepType* description = batchStepType(type);
    return description ? description->name : QStringLiteral("Unknown process");
}

} // namespace Ui
