#include "UI/operationfactory.h"

#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "Core/Operations/ExportData/exportdataoperation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "Core/Operations/copyobject.h"
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "UI/Observers/createsubstrateobserver.h"
#include "UI/Observers/documentopenedobserver.h"
#include "UI/Observers/documentsavedobserver.h"
#include "UI/Observers/exportdataobserver.h"
#include "UI/Observers/materialconflictobserver.h"
#include "UI/Observers/runmodelextractionobserver.h"
#include "UI/Operations/dopingoptionsobserver.h"
#include "UI/Operations/electrodepositionobserver.h"
#include "UI/Operations/isotropicfilmdepositionobserver.h"
#include "UI/Operations/isotropicfilmetchingobserver.h"
#include "UI/documentfiledialogs.h"
#include "UI/mainwindowpresenter.h"

#include <boost/make_shared.hpp>

namespace Ui {

OperationFactory::OperationFactory(MainWindowPresenter* presenter) : presenter(presenter) {}

ApplicationContext* OperationFactory::context() const
{
    return presenter->getApplicationContext();
}

QWidget* OperationFactory::mainWindow() const
{
    return presenter->getMainWindow();
}

boost::shared_ptr<Core::Operations::Operation> OperationFactory::create(unsigned factoryId)
{
    using namespace Core::Operations;

    // One case per row: the operation (with its extra constructor arguments)
    // and its input observer with the setter that takes it. A row whose
    // operation is not in the program yet builds nothing, like an id without
    // a row.
    // clang-format off
    switch (factoryId) {
    case 1:    return makeOperation<CopyObject>();
    case 2:    return attach(makeOperation<CreateSubstrateOperation>(),
                         &CreateSubstrateOperation::setObserver,
                         makeObserver<Observers::CreateSubstrateObserver>());
    case 3:    return {}; // actionIon_Implantation: IonImplantationOperation, IonImplantationOptionsObserver, setObserver (per class)
    case 4:    return makeOperation<DeleteObject>();
    case 6:    return {}; // actionChange_Viewing_Options: ChangeTotalVolumeVisualizationOptions, ChangeTotalVolumeViewOptionsObserver, setObserver (per class)
    case 7:    return makeOperation<MoveObject>();
    case 8:    return {}; // actionExtract_Film: ExtractFilm, ExtractFilmObserver, setObserver
    case 9: {
        const boost::shared_ptr<SaveDocumentOperation> save =
            makeOperation<SaveDocumentOperation>();
        save->setDialogs(DocumentFileDialogs::getInstance());
        return attach(save, &SaveDocumentOperation::setObserver,
                      boost::make_shared<Observers::DocumentSavedObserver>(mainWindow()));
    }
    case 10: {
        const boost::shared_ptr<SaveDocumentAsOperation> saveAs =
            makeOperation<SaveDocumentAsOperation>();
        saveAs->setDialogs(DocumentFileDialogs::getInstance());
        return attach(saveAs, &SaveDocumentAsOperation::setObserver,
                      boost::make_shared<Observers::DocumentSavedObserver>(mainWindow()));
    }
    case 11: {
        // Both observers are class-wide: the newest open serves every window.
        const boost::shared_ptr<OpenDocumentOperation> open =
            makeOperation<OpenDocumentOperation>();
        open->setDialogs(DocumentFileDialogs::getInstance());
        OpenDocumentOperation::setDocumentOpenedObserver(
            boost::make_shared<Observers::DocumentOpenedObserver>());
        OpenDocumentOperation::setMaterialConflictObserver(
            makeObserver<Observers::MaterialConflictObserver>());
        return open;
    }
    case 12:   return {}; // actionGlue_Substrate: GlueSubstrateOperation, GlueSubstrateObserver, setObserver
    case 13:   return attach(makeOperation<IsotropicFilmDepositionOperation>("Isotropic Deposition"),
                         &IsotropicFilmDepositionOperation::setObserver,
                         makeObserver<Observers::IsotropicFilmDepositionObserver>(18));
    case 14:   return attach(makeOperation<IsotropicFilmEtchingOperation>(),
                         &IsotropicFilmEtchingOperation::setObserver,
                         makeObserver<Observers::IsotropicFilmEtchingObserver>());
    case 15:   return attach(makeOperation<ElectrodepositionOperation>(),
                         &ElectrodepositionOperation::setObserver,
                         makeObserver<Observers::ElectrodepositionObserver>());
    case 16:   return {}; // actionCut_Cell_Volume: CutCellVolumeOperation, CutCellVolumeObserver, setObserver (per class)
    case 17:   return attach(makeOperation<DopingOperation>(),
                         &DopingOperation::setObserver,
                         makeObserver<Observers::DopingOptionsObserver>());
    case 18:   return {}; // actionMoore_Deposition: MooreNeighborhoodDepositionOperation, MooreDepositionObserver, setObserver
    case 19:   return {}; // actionMoore_Etching: MooreNeighborhoodEtchingOperation, MooreEtchingObserver, setObserver
    case 20:   return {}; // actionPhotolithography: PhotolithographyOperation, PhotolithographyObserver, setObserver (per class)
    case 22:   return {}; // actionPlanarization: PlanarizationOperation, PlanarizationObserver, setObserver (per class)
    case 23:   return {}; // actionSpin_Coating: SpinCoatingOperation, SpinCoatingObserver, setObserver (per class)
    case 24:   return {}; // actionBatch_Run: SelectVolumesOperation, BatchRunObserver, setObserver (per class)
    case 26:   return {}; // actionSi_Oxidation: SimpleSiOxidationOperation, SiOxidationObserver, setObserver (per class)
    case 27:   return {}; // actionAnisotropic_Deposition: AnisotropicFilmDepositionOperation, AnisotropicDepositionObserver, setObserver
    case 28:   return {}; // actionBCA_Wet_Etching: AtomisticSiWetEtchingOperation, AtomicSiBCAEtchObserver, setObserver (per class)
    case 29:   return {}; // actionContinuous_Wet_Etching: ContinousWetEtchOperation, CCAWetEtchingObserver, setObserver (per class)
    case 30:   return {}; // actionSimple_RIE: SimpleReactiveIonEtchingOperation, SimpleRIEObserver, setObserver
    case 31:   return {}; // actionPVD: SimplePhysicalVaporDepositionOperation, PVDObserver, setObserver
    case 32:   return {}; // actionAnisotropic_Etching: AnisotropicFilmEtchingOperation, AnisotropicEtchingObserver, setObserver
    case 33:   return attach(makeOperation<IsotropicFilmDepositionOperation>("CVD"),
                         &IsotropicFilmDepositionOperation::setObserver,
                         makeObserver<Observers::IsotropicFilmDepositionObserver>(3));
    case 34:   return {}; // actionMasked_Volume_Cut: MaskedCutCellVolumeOperation, MaskedCutObserver, setObserver (per class)
    case 35:   return {}; // actionRemove_Masked_Cuts: RemoveCutsFromVolumeOperation, no observer
    case 36:   return {}; // actionRandom_Walk_Doping: RandomWalkDopingOperation, RandomWalkDopingObserver, setObserver
    case 37:   return attach(makeOperation<ExportDataOperation>(),
                         &ExportDataOperation::setObserver,
                         makeObserver<Observers::ExportDataObserver>());
    case 1000: {
        // The observer serves this one operation and hands it the observer
        // that closes the dialog.
        const boost::shared_ptr<RunModelExtraction> extraction =
            makeOperation<RunModelExtraction>();
        return attach(extraction, &RunModelExtraction::setObserver,
                      makeObserver<Observers::RunModelExtractionObserver>(extraction.get()));
    }
    default:   return {};
    }
    // clang-format on
}

} // namespace Ui
