/*
 * Edits how a volume is drawn and which colour each material gets. Options go into the widgets
 * through loadParameters and come back through getParameters, while colours live in filmColors,
 * keyed by material id, because the film list shows only one at a time. Selecting a film or
 * changing its colour goes through colorOf and repaints the colour field in materialChanged. Edits
 * stay in the dialog until a caller fetches them.
 */
#include "UI/Operations/changevolumevisualizationdialog.h"

#include "ui_changevolumevisualizationdialog.h"

#include <QColor>
#include <QColorDialog>
#include <QIcon>
#include <QVBoxLayout>

namespace Ui {
namespace Operations {

namespace {

// Maps a colour component from the range 0 to 1 onto the 0 to 255 that QColor expects, cutting off
// the fraction: 1.0 gives 255 and 0.5 gives 127.
int channel(float value)
{
    return int(value * 255);
}

} // namespace

ChangeVolumeVisualizationDialog::ChangeVolumeVisualizationDialog(
    QWidget* parent, const Core::Operations::VisualizationOptions& options,
    const std::vector<Model::Materials::Material>& materials)
    : QDialog(parent), form(new ChangeVolumeVisualizationDialogForm)
{
    // setupUi also connects slots by name, which is how on_cbxSurfaceAlgorithm_currentIndexChanged
    // gets its signal. Renaming that slot or its combo box would silently break the link.
    form->setupUi(this);
    // The form's content resizes with the dialog.
    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setContentsMargins(9, 9, 9, 9);
    outer->addWidget(form->layoutWidget1);

    connect(form->cbxRenderSiAtoms, &QCheckBox::toggled, form->cbxRenderSurfaceAtoms,
            &QWidget::setEnabled);
    // This is connected before fillMaterials, so the first film added already updates the colour
    // field.
    connect(form->cbxFilm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChangeVolumeVisualizationDialog::materialChanged);
    connect(form->btnChangeColor, &QPushButton::clicked, this,
            &ChangeVolumeVisualizationDialog::changeColor);
    loadParameters(options);
    fillMaterials(materials);

    // The lattice options scroll in the first tab.
    QVBoxLayout* siLayout = new QVBoxLayout(form->scrollAreaWidgetContents);
    // The layout has to be in place before setWidget, since a scroll area does not show contents
    // laid out later.
    siLayout->setContentsMargins(0, 0, 0, 0);
    siLayout->addWidget(form->layoutWidget);
    form->scrollArea->setWidget(form->scrollAreaWidgetContents);
    // removeTab takes the page out without deleting it. Inserting at 0 does not select the new
    // tab, so the index is set explicitly afterwards.
    form->tabWidget->removeTab(0);
    form->tabWidget->insertTab(0, form->scrollArea, tr("Si Visualization"));
    form->tabWidget->setCurrentIndex(0);
    QVBoxLayout* surfaceLayout = new QVBoxLayout(form->tabSurfaceGeneration);
    surfaceLayout->addWidget(form->verticalLayoutWidget);
}

ChangeVolumeVisualizationDialog::~ChangeVolumeVisualizationDialog()
{
    delete form;
}

void ChangeVolumeVisualizationDialog::loadParameters(
    const Core::Operations::VisualizationOptions& options)
{
    form->cbxRenderEmptyVoxels->setChecked(options.renderEmptyVoxels);
    form->cbxRenderSiAtoms->setChecked(options.renderSiAtoms);
    form->cbxRenderSurfaceAtoms->setChecked(options.renderSurfaceAtomsOnly);
    // Set directly because toggled fires only on a change: if the atoms box already had the wanted
    // state, the connection would not update this one.
    form->cbxRenderSurfaceAtoms->setEnabled(options.renderSiAtoms);
    form->cbxRenderSiLinks->setChecked(options.renderSiLinks);
    form->cbxRenderSiUnitCell->setChecked(options.renderSiUnitCells);
    form->cbxRenderSiUnitCellOutline->setChecked(options.renderSiUnitCellOutlines);
    // The three modes are plain list positions, here and in the getters, so the order of the
    // form's entries must match the numbering of the options.
    form->cbxSurfaceAlgorithm->setCurrentIndex(options.renderMode);
    form->cbxDistributionToRender->setCurrentIndex(options.fieldMode);
    form->cbxColorScale->setCurrentIndex(options.colorScaleMode);
    // Also when the index did not change from the form's 0.
    on_cbxSurfaceAlgorithm_currentIndexChanged(form->cbxSurfaceAlgorithm->currentIndex());
}

bool ChangeVolumeVisualizationDialog::getRenderSiAtoms() const
{
    return form->cbxRenderSiAtoms->isChecked();
}

bool ChangeVolumeVisualizationDialog::getRenderSurfaceAtomsOnly() const
{
    return form->cbxRenderSurfaceAtoms->isChecked();
}

bool ChangeVolumeVisualizationDialog::getRenderSiLinks() const
{
    return form->cbxRenderSiLinks->isChecked();
}

bool ChangeVolumeVisualizationDialog::getRenderSiUnitCells() const
{
    return form->cbxRenderSiUnitCell->isChecked();
}

bool ChangeVolumeVisualizationDialog::getRenderSiUnitCellOutlines() const
{
    return form->cbxRenderSiUnitCellOutline->isChecked();
}

bool ChangeVolumeVisualizationDialog::getRenderEmptyVoxels() const
{
    return form->cbxRenderEmptyVoxels->isChecked();
}

int ChangeVolumeVisualizationDialog::getSurfaceAlgorithm() const
{
    return form->cbxSurfaceAlgorithm->currentIndex();
}

int ChangeVolumeVisualizationDialog::getDistributionToRender() const
{
    return form->cbxDistributionToRender->currentIndex();
}

int ChangeVolumeVisualizationDialog::getColorScale() const
{
    return form->cbxColorScale->currentIndex();
}

Core::Operations::VisualizationOptions ChangeVolumeVisualizationDialog::getParameters() const
{
    Core::Operations::VisualizationOptions options;
    options.renderSiAtoms = getRenderSiAtoms();
    options.renderSurfaceAtomsOnly = getRenderSurfaceAtomsOnly();
    options.renderSiLinks = getRenderSiLinks();
    options.renderSiUnitCells = getRenderSiUnitCells();
    options.renderSiUnitCellOutlines = getRenderSiUnitCellOutlines();
    options.renderEmptyVoxels = getRenderEmptyVoxels();
    options.renderMode = getSurfaceAlgorithm();
    options.fieldMode = getDistributionToRender();
    options.colorScaleMode = getColorScale();
    // Every listed material is returned, including those whose colour was not changed.
    for (const auto& entry : filmColors) {
        // Opaque black is the starting value, so a shorter colour keeps the rest of it: three
        // components 0.2, 0.4, 0.6 would give an alpha of 1.
        std::array<float, 4> rgba{{0.0f, 0.0f, 0.0f, 1.0f}};
        for (std::size_t i = 0; i < rgba.size() && i < entry.second.size(); ++i)
            rgba[i] = entry.second[i];
        options.filmColors[entry.first] = rgba;
    }
    return options;
}

void ChangeVolumeVisualizationDialog::fillMaterials(
    const std::vector<Model::Materials::Material>& materials)
{
    for (const Model::Materials::Material& material : materials) {
        // getColor must point to at least four floats, red, green, blue and alpha. They are
        // copied, so later edits do not reach the material.
        const float* rgba = material.getColor();
        const unsigned id = unsigned(material.getId());
        // The colour must be stored before addItem: the first entry of an empty list becomes
        // current at once, and its signal makes materialChanged look the colour up. If two
        // materials share an id, the later colour applies to both entries.
        filmColors[id] = std::vector<float>(rgba, rgba + 4);
        form->cbxFilm->addItem(QIcon(), material.getName(), QVariant(id));
    }
    // With no material there is nothing to recolour.
    form->btnChangeColor->setEnabled(form->cbxFilm->count() > 0);
    // With no materials no signal fires, so this call is what sets the colour field in that case,
    // with index -1.
    materialChanged(form->cbxFilm->currentIndex());
}

// Returns false for index -1, for a position past the end and for an id without a full colour.
// color is then left as the caller set it, but id may have been overwritten, so it is meaningful
// only on true.
bool ChangeVolumeVisualizationDialog::colorOf(int index, unsigned& id, QColor& color) const
{
    if (index < 0 || index >= form->cbxFilm->count())
        return false;
    bool isNumber = false;
    id = form->cbxFilm->itemData(index).toUInt(&isNumber);
    if (!isNumber)
        id = 0;
    const auto found = filmColors.find(id);
    if (found == filmColors.end() || found->second.size() < 4)
        return false;
    const std::vector<float>& rgba = found->second;
    color = QColor(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3]));
    return true;
}

void ChangeVolumeVisualizationDialog::materialChanged(int index)
{
    unsigned id = 0;
    // colorOf leaves this value alone when it fails, which makes it the fallback.
    QColor color(0, 0, 0);
    // An empty list (or an entry without colour) shows the form's black.
    colorOf(index, id, color);
    // Each component becomes two hex digits, padded with a zero so that 5 gives 05; red 255, green
    // 128, blue 0 yields #ff8000. Alpha is not shown.
    form->graphicsView->setStyleSheet(QStringLiteral("background-color : #%1%2%3")
                                          .arg(color.red(), 2, 16, QLatin1Char('0'))
                                          .arg(color.green(), 2, 16, QLatin1Char('0'))
                                          .arg(color.blue(), 2, 16, QLatin1Char('0')));
}

void ChangeVolumeVisualizationDialog::changeColor()
{
    unsigned id = 0;
    QColor initial;
    if (!colorOf(form->cbxFilm->currentIndex(), id, initial))
        return;
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Select new film color"),
                                                 QColorDialog::ShowAlphaChannel);
    // A cancelled colour dialog returns an invalid colour, and the stored one then stays.
    if (chosen.isValid())
        filmColors[id] = {float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()),
                          float(chosen.alphaF())};
    materialChanged(form->cbxFilm->currentIndex());
}

void ChangeVolumeVisualizationDialog::on_cbxSurfaceAlgorithm_currentIndexChanged(int index)
{
    // Position 3 of the algorithm list is the particle-count field. The lists keep their selection
    // while disabled.
    const bool field = index == 3;
    form->cbxDistributionToRender->setEnabled(field);
    form->cbxColorScale->setEnabled(field);
    form->lblColorScale->setEnabled(field);
    form->lblDistribution->setEnabled(field);
}

} // namespace Operations
} // namespace Ui
