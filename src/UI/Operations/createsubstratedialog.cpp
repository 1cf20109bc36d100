/*
 * Collects the size and corner of a new volume and the shape, size, position and material of the
 * substrate inside it. X goes with width, Y with length and Z with height throughout. The spin box
 * maxima keep a box substrate within the volume: each displacement may use only the room the
 * substrate size leaves, and the update methods recompute this when a size changes. Both shapes
 * keep their values at all times, so a reader must ask isSphericalSubstrate which set applies.
 */
#include "UI/Operations/createsubstratedialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_createsubstratedialog.h"

#include <QSpinBox>

#include <limits>

namespace Ui {
namespace Operations {

namespace {

// The box must not allow negative numbers, since the cast would wrap them: -1 would become
// 4294967295.
unsigned valueOf(const QSpinBox* spinBox)
{
    return static_cast<unsigned>(spinBox->value());
}

// Spin boxes hold ints; a stored value beyond that range is taken as the
// largest int, which the box then clamps to its own maximum.
int spinValue(const QVariant& value)
{
    // The comparison is made in 64 bits before narrowing, so 3000000000 yields 2147483647 instead
    // of wrapping. Text that is not a number gives 0.
    const qulonglong number = value.toULongLong();
    return number > static_cast<qulonglong>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(number);
}

} // namespace

CreateSubstrateDialog::CreateSubstrateDialog(QWidget* parent)
    : QDialog(parent), form(new CreateSubstrateDialogForm)
{
    form->setupUi(this);
    const int width = form->sbxTotalWidth->value();
    const int length = form->sbxTotalLength->value();
    const int height = form->sbxTotalHeight->value();
    // The maximum is raised before the value is set, because setValue clamps to the current
    // maximum: with a maximum of 20, a width of 50 would end up as 20.
    form->sbxSubsWidth->setMaximum(width);
    form->sbxSubsWidth->setValue(width);
    // A substrate as wide as the volume leaves no room to shift it.
    form->sbxSubsX->setMaximum(0);
    // Centres are positions counted from 0, so a width of 50 allows 0 to 49.
    form->sbxSubsCenterX->setMaximum(width - 1);
    form->sbxSubsLength->setMaximum(length);
    form->sbxSubsLength->setValue(length);
    form->sbxSubsY->setMaximum(0);
    form->sbxSubsCenterY->setMaximum(length - 1);
    form->sbxSubsHeight->setMaximum(height);
    // The height keeps the form's value instead of filling the volume, so Z may have room: a total
    // of 100 and a substrate of 30 allow shifts up to 70.
    form->sbxSubsZ->setMaximum(height - form->sbxSubsHeight->value());
    form->sbxSubsCenterZ->setMaximum(height - 1);
}

CreateSubstrateDialog::~CreateSubstrateDialog()
{
    delete form;
}

unsigned CreateSubstrateDialog::getTotalWidth() const
{
    return valueOf(form->sbxTotalWidth);
}

unsigned CreateSubstrateDialog::getTotalLength() const
{
    return valueOf(form->sbxTotalLength);
}

unsigned CreateSubstrateDialog::getTotalHeight() const
{
    return valueOf(form->sbxTotalHeight);
}

Util::Vector3D CreateSubstrateDialog::getVolumeCorner() const
{
    return Util::Vector3D(form->dblVolumeX->value(), form->dblVolumeY->value(),
                          form->dblVolumeZ->value());
}

unsigned CreateSubstrateDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

bool CreateSubstrateDialog::isSphericalSubstrate() const
{
    return form->cbxSubsSphere->isChecked();
}

unsigned CreateSubstrateDialog::getSubstrateWidth() const
{
    return valueOf(form->sbxSubsWidth);
}

unsigned CreateSubstrateDialog::getSubstrateLength() const
{
    return valueOf(form->sbxSubsLength);
}

unsigned CreateSubstrateDialog::getSubstrateHeight() const
{
    return valueOf(form->sbxSubsHeight);
}

// Meant for the box shape; the sphere is placed by getSubstrateCenter.
void CreateSubstrateDialog::getSubstrateDisplacement(unsigned& x, unsigned& y, unsigned& z) const
{
    x = valueOf(form->sbxSubsX);
    y = valueOf(form->sbxSubsY);
    z = valueOf(form->sbxSubsZ);
}

unsigned CreateSubstrateDialog::getSubstrateRadius() const
{
    return valueOf(form->sbxSubsRadius);
}

void CreateSubstrateDialog::getSubstrateCenter(unsigned& x, unsigned& y, unsigned& z) const
{
    x = valueOf(form->sbxSubsCenterX);
    y = valueOf(form->sbxSubsCenterY);
    z = valueOf(form->sbxSubsCenterZ);
}

// The constructor does not fill the film list, so this belongs before loadParameters, whose last
// step selects a material in it.
void CreateSubstrateDialog::fillMaterials(const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxFilm, materials);
}

// Keys that are not present leave their widgets unchanged. The map is a copy, so reading it with
// operator[] cannot alter the caller's.
void CreateSubstrateDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    const QString cornerKey = QString::fromLatin1(BatchKeys::Corner);
    // A corner stored as some other type is skipped as a whole, leaving all three coordinates as
    // they were.
    if (MaterialCombo::isPresent(parameters, cornerKey) &&
        parameters[cornerKey].canConvert<Util::Vector3D>()) {
        const Util::Vector3D corner = parameters[cornerKey].value<Util::Vector3D>();
        form->dblVolumeX->setValue(corner.x);
        form->dblVolumeY->setValue(corner.y);
        form->dblVolumeZ->setValue(corner.z);
    }
    const struct
    {
        const char* key;
        QSpinBox* spinBox;
    } sizes[] = {
        {BatchKeys::VolumeSizeX, form->sbxTotalWidth},
        {BatchKeys::VolumeSizeY, form->sbxTotalLength},
        {BatchKeys::VolumeSizeZ, form->sbxTotalHeight},
    };
    // The volume comes before the substrate because its sizes determine the limits of the
    // substrate's boxes.
    for (const auto& size : sizes)
        if (MaterialCombo::isPresent(parameters, QLatin1String(size.key)))
            size.spinBox->setValue(spinValue(parameters[QLatin1String(size.key)]));
    const QString sphereKey = QString::fromLatin1(BatchKeys::Spherical);
    if (MaterialCombo::isPresent(parameters, sphereKey))
        form->cbxSubsSphere->setChecked(parameters[sphereKey].toBool());
    const struct
    {
        const char* key;
        QSpinBox* spinBox;
    } substrate[] = {
        {BatchKeys::SubstrateSizeX, form->sbxSubsWidth},
        {BatchKeys::SubstrateSizeY, form->sbxSubsLength},
        {BatchKeys::SubstrateSizeZ, form->sbxSubsHeight},
        {BatchKeys::SubstrateDeltaX, form->sbxSubsX},
        {BatchKeys::SubstrateDeltaY, form->sbxSubsY},
        {BatchKeys::SubstrateDeltaZ, form->sbxSubsZ},
        {BatchKeys::SubstrateCenterX, form->sbxSubsCenterX},
        {BatchKeys::SubstrateCenterY, form->sbxSubsCenterY},
        {BatchKeys::SubstrateCenterZ, form->sbxSubsCenterZ},
        {BatchKeys::SubstrateRadius, form->sbxSubsRadius},
    };
    // Sizes stand before displacements in the table since they decide the room left. In a volume
    // 100 wide, a substrate of 40 allows a shift of 60, but a shift of 25 set while the maximum is
    // still 0 would be clamped to 0.
    for (const auto& value : substrate)
        if (MaterialCombo::isPresent(parameters, QLatin1String(value.key)))
            value.spinBox->setValue(spinValue(parameters[QLatin1String(value.key)]));
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

// A new volume width resets the substrate to fill it, which discards an earlier substrate width
// and forces the X shift to 0.
void CreateSubstrateDialog::updateLimitX(int newValue)
{
    form->sbxSubsWidth->setMaximum(newValue);
    form->sbxSubsWidth->setValue(newValue);
    form->sbxSubsX->setMaximum(0);
    form->sbxSubsCenterX->setMaximum(newValue - 1);
}

void CreateSubstrateDialog::updateLimitY(int newValue)
{
    form->sbxSubsLength->setMaximum(newValue);
    form->sbxSubsLength->setValue(newValue);
    form->sbxSubsY->setMaximum(0);
    form->sbxSubsCenterY->setMaximum(newValue - 1);
}

// Unlike width and length, the substrate height is kept and only cut down if it no longer fits.
// With a new total of 40, a height of 30 stays and leaves 10 for Z, while 60 becomes 40 and leaves
// 0.
void CreateSubstrateDialog::updateLimitZ(int newValue)
{
    form->sbxSubsHeight->setMaximum(newValue);
    // This must follow the new height maximum, which may just have lowered the value read here.
    form->sbxSubsZ->setMaximum(newValue - form->sbxSubsHeight->value());
    form->sbxSubsCenterZ->setMaximum(newValue - 1);
}

// newValue is the substrate's width, not the volume's. Lowering the maximum also pulls in a shift
// that is now too large.
void CreateSubstrateDialog::updateSubstrateDispX(int newValue)
{
    form->sbxSubsX->setMaximum(form->sbxTotalWidth->value() - newValue);
}

void CreateSubstrateDialog::updateSubstrateDispY(int newValue)
{
    form->sbxSubsY->setMaximum(form->sbxTotalLength->value() - newValue);
}

void CreateSubstrateDialog::updateSubstrateDispZ(int newValue)
{
    form->sbxSubsZ->setMaximum(form->sbxTotalHeight->value() - newValue);
}

// Enables the fields of one shape and disables those of the other. Disabled boxes keep their
// numbers, so switching back restores the earlier input.
void CreateSubstrateDialog::toggleSubsShape(bool checked)
{
    QWidget* const boxWidgets[] = {
        form->sbxSubsWidth, form->sbxSubsLength, form->sbxSubsHeight, form->sbxSubsX,
        form->sbxSubsY,     form->sbxSubsZ,      form->label_6,       form->label_7,
        form->label_8,      form->label_9,       form->label_10,      form->label_11,
        form->label_12,     form->label_13,
    };
    QWidget* const sphereWidgets[] = {
        form->sbxSubsRadius, form->sbxSubsCenterX, form->sbxSubsCenterY, form->sbxSubsCenterZ,
        form->label_16,      form->label_17,       form->label_18,       form->label_19,
    };
    for (QWidget* widget : boxWidgets)
        widget->setEnabled(!checked);
    for (QWidget* widget : sphereWidgets)
        widget->setEnabled(checked);
}

} // namespace Operations
} // namespace Ui
