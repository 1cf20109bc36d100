#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {

// ProcessData: one step of a process list: its batch type (one of
// BatchTypes, or any number a list file carried), its named parameters with a visibility flag
// each, and whether its row in the batch tree is expanded. A plain value:
// copies keep the id, which a process-wide counter hands out when a step is
// built from a type (on the GUI thread only).
class ProcessData
{
public:
    // Mask bits held in a parameter, one byte (0 or 1) per bit.
    using ByteVector = std::vector<unsigned char>;

    explicit ProcessData(int processType);

    // Sets the value and its visibility entry.
    void setProcessParameter(const QString& name, const QVariant& value, bool visible);
    // Sets the value only; a new key gets no visibility entry (hidden).
    void updateProcessParameter(const QString& name, const QVariant& value);

    std::map<QString, QVariant> getProcessParameters() const { return parameters; }
    // An invalid value, with a debug line, for a key the step lacks.
    QVariant getProcessParameter(const QString& name) const;
    // False, with a debug line, for a key without visibility entry.
    bool getParameterVisibility(const QString& name) const;

    int getId() const { return id; }
    int getProcessType() const { return processType; }
    bool isExpanded() const { return expanded; }
    void setExpanded(bool value) { expanded = value; }

    // The display name of a batch type; "Unknown process" for any other.
    static QString getProcessTypeName(int type);

    // A new top-level row of the tree for the step at the 1-based position:
    // position and display name, one child per shown parameter (with a
    // colour swatch where a "<key>_Color" value exists), the id under the
    // user role of column 1.
    QTreeWidgetItem* buildTreeItem(QTreeWidget* tree, unsigned position) const;

private:
    int id;
    int processType;
    std::map<QString, QVariant> parameters;
    std::map<QString, bool> parameterVisibility;
    bool expanded;
};

} // namespace Ui

Q_DECLARE_METATYPE(Ui::ProcessData::ByteVector)
