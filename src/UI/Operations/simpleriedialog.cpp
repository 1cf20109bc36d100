/*
 * Collects the etch depth, the film material and the etch directions, which getParameters() folds
 * from two check boxes into bit flags and loadParameters() unfolds again. fillFilmCombo() has to
 * run before loadParameters(), which needs the materials in the combo to choose the stored one.
 */
#include "UI/Operations/simpleriedialog.h"

#include "UI/BatchRun/batchsteptypes.h"
#include "UI/Operations/materialcombo.h"
#include "ui_simpleriedialog.h"

#include <limits>

namespace Ui {
namespace Operations {

SimpleRIEDialog::SimpleRIEDialog(QWidget* parent) : QDialog(parent), form(new SimpleRIEForm)
{
    form->setupUi(this);
}

SimpleRIEDialog::~SimpleRIEDialog()
{
    delete form;
}

void SimpleRIEDialog::fillFilmCombo(const std::vector<Model::Materials::Material>& materials)
{
    MaterialCombo::fill(form->cbxFilm, materials);
}

int SimpleRIEDialog::getEtchDepth() const
{
    return form->sbxEtchDepth->value();
}

unsigned SimpleRIEDialog::getMaterialId() const
{
    return MaterialCombo::getMaterialId(form->cbxFilm);
}

bool SimpleRIEDialog::isEtchFromTop() const
{
    return form->chkEtchFromTop->isChecked();
}

bool SimpleRIEDialog::isEtchFromBottom() const
{
    return form->chkEtchFromBottom->isChecked();
}

Core::Operations::SimpleReactiveIonEtchingParameters SimpleRIEDialog::getParameters() const
{
    using Core::Operations::SimpleReactiveIonEtchingParameters;
    // Each checked box adds its own flag. With neither checked, 0 is passed on, meaning no
    // direction.
    std::uint8_t directions = 0;
    if (isEtchFromTop())
        directions |= SimpleReactiveIonEtchingParameters::etchFromTop;
    if (isEtchFromBottom())
        directions |= SimpleReactiveIonEtchingParameters::etchFromBottom;
    return {getMaterialId(), getEtchDepth(), directions};
}

void SimpleRIEDialog::loadParameters(std::map<QString, QVariant> parameters)
{
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::EtchDepth))) {
        const unsigned depth = parameters.at(QString::fromLatin1(BatchKeys::EtchDepth)).toUInt();
        // The depth is read as unsigned but the box takes an int, so larger values stop at
        // 2147483647; the box then clamps to its own range.
        const unsigned largest = static_cast<unsigned>(std::numeric_limits<int>::max());
        form->sbxEtchDepth->setValue(static_cast<int>(depth > largest ? largest : depth));
    }
    if (MaterialCombo::isPresent(parameters, QString::fromLatin1(BatchKeys::EtchDirectionValue))) {
        // Stored as a character code; each of the four values sets both boxes.
        const QVariant stored = parameters.at(QString::fromLatin1(BatchKeys::EtchDirectionValue));
        // Serves values held as a character or an integer: code 3 gives 3.
        int value = stored.toChar().unicode();
        if (stored.type() == QVariant::String) {
            // Read back from a file: the number as text, or the character.
            const QString text = stored.toString();
            // The text "3" parses to 3. A single character with code 3 is no number, so its code
            // is taken. Empty or longer text that is no number gives -1, which the range check
            // below rejects.
            bool isNumber = false;
            value = text.toInt(&isNumber);
            if (!isNumber)
                value = text.size() == 1 ? text.at(0).unicode() : -1;
        }
        // Bit 1 stands for the top and bit 2 for the bottom: 2 clears the top box and checks the
        // bottom one, 0 clears both. Values outside 0 to 3 leave both boxes unchanged.
        if (value >= 0 && value <= 3) {
            form->chkEtchFromTop->setChecked((value & 1) != 0);
            form->chkEtchFromBottom->setChecked((value & 2) != 0);
        }
    }
    MaterialCombo::loadMaterial(form->cbxFilm, parameters,
                                QString::fromLatin1(BatchKeys::Material));
}

} // namespace Operations
} // namespace Ui
