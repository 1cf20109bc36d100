/*
 * Edits the material lists of the processes in the dialog's own copy of the catalogue. Choosing a
 * process points currentProcess into that copy; the insert and remove slots read ids from the
 * selected items, change that process and have refreshLists rebuild both lists from it. Because
 * currentProcess points into the processes vector, the vector must not be resized or reassigned
 * while the dialog is in use.
 */
#include "UI/editcompatiblematerialsdialog.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Process/processfactory.h"
#include "ui_editcompatiblematerialsdialog.h"

#include <QIcon>
#include <QListWidgetItem>

#include <set>

namespace Ui {

namespace {

// The item has no owner until addItem hands it to a list, which then deletes it. The id travels in
// the user role, where idOf reads it back.
QListWidgetItem* itemFor(const Model::Materials::Material& material)
{
    auto* item = new QListWidgetItem(material.getName());
    item->setData(Qt::UserRole, static_cast<unsigned>(material.getId()));
    return item;
}

int idOf(const QListWidgetItem* item)
{
    return static_cast<int>(item->data(Qt::UserRole).toUInt());
}

} // namespace

EditCompatibleMaterialsDialog::EditCompatibleMaterialsDialog(QWidget* parent)
    : QDialog(parent), form(new EditCompatibleMaterialsBaseDialog), currentProcess(nullptr),
      processes(Model::Process::ProcessFactory::getInstance()->getProcesses())
{
    form->setupUi(this);
    // The first entry becomes current, which selects its process and fills
    // the lists.
    for (const Model::Process::Process& process : processes)
        form->cbxProcess->addItem(QIcon(), process.getName(),
                                  QVariant(static_cast<unsigned>(process.getId())));
}

EditCompatibleMaterialsDialog::~EditCompatibleMaterialsDialog()
{
    delete form;
}

// Id 0 counts as no process; with it the two buttons and refreshLists do nothing.
bool EditCompatibleMaterialsDialog::hasCurrentProcess() const
{
    return currentProcess && currentProcess->getId() != 0;
}

void EditCompatibleMaterialsDialog::on_cbxProcess_currentIndexChanged(int index)
{
    // An index of -1, as sent by an emptied box, has no data and gives id 0. An id that matches no
    // process leaves the former one current.
    const int id = static_cast<int>(form->cbxProcess->itemData(index).toUInt());
    for (Model::Process::Process& process : processes) {
        if (process.getId() == id) {
            currentProcess = &process;
            break;
        }
    }
    refreshLists();
}

void EditCompatibleMaterialsDialog::on_btnInsert_clicked(bool checked)
{
    Q_UNUSED(checked);
    if (!hasCurrentProcess())
        return;
    for (const QListWidgetItem* item : form->listAvailableMaterials->selectedItems())
        currentProcess->addCompatibleMaterial(idOf(item));
    form->listAvailableMaterials->clearSelection();
    form->listCompatibleMaterials->clearSelection();
    refreshLists();
}

void EditCompatibleMaterialsDialog::on_btnRemove_clicked(bool checked)
{
    Q_UNUSED(checked);
    if (!hasCurrentProcess())
        return;
    // The ids are copied out first, so the removal does not depend on the items, which
    // refreshLists deletes.
    const QList<QListWidgetItem*> selected = form->listCompatibleMaterials->selectedItems();
    std::vector<int> ids;
    for (const QListWidgetItem* item : selected)
        ids.push_back(idOf(item));
    form->listCompatibleMaterials->clearSelection();
    for (int id : ids)
        currentProcess->removeCompatibleMaterial(id);
    form->listAvailableMaterials->clearSelection();
    form->listCompatibleMaterials->clearSelection();
    refreshLists();
}

// Rebuilds both lists from the current process: with catalogue materials 1, 2 and 3 and only 2
// compatible, the left list shows 1 and 3. Without a current process the lists stay as they are.
void EditCompatibleMaterialsDialog::refreshLists()
{
    if (!hasCurrentProcess())
        return;
    form->listCompatibleMaterials->clear();
    std::set<int> compatible;
    for (const Model::Materials::Material& material : currentProcess->getCompatibleMaterials()) {
        form->listCompatibleMaterials->addItem(itemFor(material));
        compatible.insert(material.getId());
    }
    form->listAvailableMaterials->clear();
    for (const Model::Materials::Material& material :
         Model::Materials::MaterialFactory::getInstance()->getMaterials())
        if (compatible.count(material.getId()) == 0)
            form->listAvailableMaterials->addItem(itemFor(material));
}

} // namespace Ui
