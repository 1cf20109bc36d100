#include "UI/Operations/changetotalvolumeviewoptionsobserver.h"

#include "Model/Materials/materialfactory.h"
#include "UI/Operations/changevolumevisualizationdialog.h"
#include "UI/glwidget.h"

#include <QMainWindow>

#include <utility>

namespace Ui {
namespace Observers {

ChangeTotalVolumeViewOptionsObserver::ChangeTotalVolumeViewOptionsObserver(
    boost::weak_ptr<Core::Operations::ChangeTotalVolumeVisualizationOptions> operation,
    QWidget* parent)
    : operation(std::move(operation)), parent(parent)
{
}

void ChangeTotalVolumeViewOptionsObserver::notify()
{
    const auto target = operation.lock();
    if (!target)
        return;
    Operations::ChangeVolumeVisualizationDialog dialog(
        parent, target->getOptions(),
        Model::Materials::MaterialFactory::getInstance()->getMaterials());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto options = dialog.getParameters();
    // The legend's colour scale is shared by all volumes and follows the
    // last choice, whatever the view chosen.
    if (auto* window = qobject_cast<QMainWindow*>(parent)) {
        if (auto* view = qobject_cast<GLWidget*>(window->centralWidget()))
            view->getColorScaleLegend().getColorScale().setMode(options.colorScaleMode);
    }
    target->setOptions(options);
}

} // namespace Observers
} // namespace Ui
