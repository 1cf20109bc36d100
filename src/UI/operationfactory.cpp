/*
 * Maps a numeric factory id to a new operation through one switch and returns it as a shared
 * pointer to the base class. A row first builds the concrete operation on the presenter's
 * application context. If the operation takes input, the row then connects an observer, either
 * through attach with an explicit setter or through withStepObserver, which ties the observer to a
 * weak pointer to the operation. Typed pointers are needed up to that point, because the setters
 * belong to the concrete classes. The result is empty when the id builds nothing, so a caller has
 * to test it before use.
 */
#include "UI/operationfactory.h"

#include "Core/Operations/AnisotropicFilmDepositionOperation/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/AnisotropicFilmEtchingOperation/anisotropicfilmetchingoperation.h"
#include "Core/Operations/AtomisticSiWetEtchingOperation/atomisticsiwetetchingoperation.h"
#include "Core/Operations/ContinousWetEtchOperation/continouswetetchoperation.h"
#include "Core/Operations/DopingOperation/dopingoperation.h"
#include "Core/Operations/ElectrodepositionOperation/electrodepositionoperation.h"
#include "Core/Operations/ExportData/exportdataoperation.h"
#include "Core/Operations/GlueSubstrateOperation/gluesubstrateoperation.h"
#include "Core/Operations/IonImplantationOperation/ionimplantationoperation.h"
#include "Core/Operations/IsotropicFilmDepositionOperation/isotropicfilmdepositionoperation.h"
#include "Core/Operations/IsotropicFilmEtchingOperation/isotropicfilmetchingoperation.h"
#include "Core/Operations/ModelExtraction/runmodelextraction.h"
#include "Core/Operations/MooreNeighborhoodDepositionOperation/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhoodEtchingOperation/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/PhotolithographyOperation/photolithographyoperation.h"
#include "Core/Operations/PlanarizationOperation/planarizationoperation.h"
#include "Core/Operations/RandomWalkDopingOperation/randomwalkdopingoperation.h"
#include "Core/Operations/SimplePhysicalVaporDepositionOperation/simplephysicalvapordepositionoperation.h"
#include "Core/Operations/SimpleReactiveIonEtchingOperation/simplereactiveionetchingoperation.h"
#include "Core/Operations/SimpleSiOxidationOperation/simplesioxidationoperation.h"
#include "Core/Operations/SpinCoatingOperation/spincoatingoperation.h"
#include "Core/Operations/Visualization/changetotalvolumevisualizationoptions.h"
#include "Core/Operations/Visualization/cutcellvolumeoperation.h"
#include "Core/Operations/Visualization/maskedcutcellvolumeoperation.h"
#include "Core/Operations/Visualization/removecutsfromvolumeoperation.h"
#include "Core/Operations/copyobject.h"
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/extractfilm.h"
#include "Core/Operations/factoryids.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operation.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "Model/Process/processids.h"
#include "UI/Observers/createsubstrateobserver.h"
#include "UI/Observers/documentopenedobserver.h"
#include "UI/Observers/documentsavedobserver.h"
#include "UI/Observers/exportdataobserver.h"
#include "UI/Observers/extractfilmobserver.h"
#include "UI/Observers/materialconflictobserver.h"
#include "UI/Observers/runmodelextractionobserver.h"
#include "UI/Operations/anisotropicdepositionobserver.h"
#include "UI/Operations/anisotropicetchingobserver.h"
#include "UI/Operations/atomicsibcaetchobserver.h"
#include "UI/Operations/ccawetetchingobserver.h"
#include "UI/Operations/changetotalvolumeviewoptionsobserver.h"
#include "UI/Operations/cutcellvolumeobserver.h"
#include "UI/Operations/dopingoptionsobserver.h"
#include "UI/Operations/electrodepositionobserver.h"
#include "UI/Operations/gluesubstrateobserver.h"
#include "UI/Operations/ionimplantationoptionsobserver.h"
#include "UI/Operations/isotropicfilmdepositionobserver.h"
#include "UI/Operations/isotropicfilmetchingobserver.h"
#include "UI/Operations/maskedcutobserver.h"
#include "UI/Operations/mooredepositionobserver.h"
#include "UI/Operations/mooreetchingobserver.h"
#include "UI/Operations/photolithographyobserver.h"
#include "UI/Operations/planarizationobserver.h"
#include "UI/Operations/pvdobserver.h"
#include "UI/Operations/randomwalkdopingobserver.h"
#include "UI/Operations/simplerieobserver.h"
#include "UI/Operations/sioxidationobserver.h"
#include "UI/Operations/spincoatingobserver.h"
#include "UI/documentfiledialogs.h"
#include "UI/mainwindowpresenter.h"

#include <boost/make_shared.hpp>

namespace Ui {

// Keeps a plain pointer and takes no ownership, so the presenter has to stay alive for as long as
// create may be called.
OperationFactory::OperationFactory(MainWindowPresenter* presenter) : presenter(presenter) {}

// Asks the presenter on each call instead of caching the answer, so an operation and an observer
// built with makeObserver get whatever context the presenter reports at that moment.
ApplicationContext* OperationFactory::context() const
{
    return presenter->getApplicationContext();
}

// Read afresh on each use, like the context. It reaches observers as the second constructor
// argument in both makeObserver and withStepObserver, while the save rows pass it as the only one.
QWidget* OperationFactory::mainWindow() const
{
    return presenter->getMainWindow();
}

// Every case returns, so no row falls through into the next. Where an observer needs its operation
// it gets a weak or plain pointer: the operation holds the observer through a shared pointer, and
// a shared pointer back would form a cycle that keeps both alive for good.
boost::shared_ptr<Core::Operations::Operation> OperationFactory::create(unsigned factoryId)
{
    using namespace Core::Operations;
    namespace ProcessIds = Model::Process::ProcessIds;

    // One case per row: the operation (with its extra constructor arguments)
    // and its input observer with the setter that takes it; a process step
    // gets its StepObserver through withStepObserver. A row whose
    // operation is not in the program yet builds nothing, like an id without
    // a row.
    // clang-format off
    switch (factoryId) {
    // No observer is connected here, so the typed pointer from makeOperation converts straight to
    // the base pointer.
    case FactoryIds::Copy: return makeOperation<CopyObject>();
    // This observer is built from context and window alone and does not receive the operation,
    // which is why the row uses attach and names the setter itself.
    case FactoryIds::CreateSubstrate: return attach(makeOperation<CreateSubstrateOperation>(),
                         &CreateSubstrateOperation::setObserver,
                         makeObserver<Observers::CreateSubstrateObserver>());
    // withStepObserver deduces the operation type from its argument, so only the observer type is
    // spelled out. The observer's constructor must accept a weak pointer to exactly this operation
    // class, followed by the window.
    case FactoryIds::IonImplantation:
        return withStepObserver<Observers::IonImplantationOptionsObserver>(
            makeOperation<IonImplantationOperation>());
    case FactoryIds::Delete: return makeOperation<DeleteObject>();
    // Not a process step, yet the same helper fits, since it only requires a setObserver member
    // that accepts the observer.
    case FactoryIds::ChangeViewingOptions:
        return withStepObserver<Observers::ChangeTotalVolumeViewOptionsObserver>(
            makeOperation<ChangeTotalVolumeVisualizationOptions>());
    case FactoryIds::Move: return makeOperation<MoveObject>();
    case FactoryIds::ExtractFilm: return attach(makeOperation<ExtractFilm>(),
                         &ExtractFilm::setObserver,
                         makeObserver<Observers::ExtractFilmObserver>());
    // The operation needs a local typed pointer because setDialogs has to be called on the
    // concrete class, before attach hands back only the base pointer.
    case FactoryIds::Save: {
        const boost::shared_ptr<SaveDocumentOperation> save =
            makeOperation<SaveDocumentOperation>();
        save->setDialogs(DocumentFileDialogs::getInstance());
        // Built with make_shared because this observer takes just the window; makeObserver would
        // put the context in front of it.
        return attach(save, &SaveDocumentOperation::setObserver,
                      boost::make_shared<Observers::DocumentSavedObserver>(mainWindow()));
    }
    // Repeats the wiring of the plain save with the same observer class, but the setter pointer
    // must name this operation's own class, so the two rows cannot share one attach call.
    case FactoryIds::SaveAs: {
        const boost::shared_ptr<SaveDocumentAsOperation> saveAs =
            makeOperation<SaveDocumentAsOperation>();
        saveAs->setDialogs(DocumentFileDialogs::getInstance());
        return attach(saveAs, &SaveDocumentAsOperation::setObserver,
                      boost::make_shared<Observers::DocumentSavedObserver>(mainWindow()));
    }
    case FactoryIds::Open: {
        // Both observers are class-wide: the newest open serves every window.
        const boost::shared_ptr<OpenDocumentOperation> open =
            makeOperation<OpenDocumentOperation>();
        open->setDialogs(DocumentFileDialogs::getInstance());
        // This observer takes neither context nor window, whereas the material conflict observer
        // below gets both through makeObserver. Both setters are static, so each call acts on the
        // class and not on the operation just built.
        OpenDocumentOperation::setDocumentOpenedObserver(
            boost::make_shared<Observers::DocumentOpenedObserver>());
        OpenDocumentOperation::setMaterialConflictObserver(
            makeObserver<Observers::MaterialConflictObserver>());
        // Returned without attach, since the observers have already been handed over through the
        // static setters.
        return open;
    }
    case FactoryIds::GlueSubstrate: {
        // Named because it is used twice: as the operation that attach returns and as the source
        // of the weak pointer inside the observer.
        const boost::shared_ptr<GlueSubstrateOperation> glue =
            makeOperation<GlueSubstrateOperation>();
        return attach(glue, &GlueSubstrateOperation::setObserver,
                      boost::make_shared<Observers::GlueSubstrateObserver>(
                          boost::weak_ptr<GlueSubstrateOperation>(glue), mainWindow()));
    }
    // Shares its operation and observer classes with the Cvd row; only the name text and the
    // process id tell them apart, so a change to either class affects both. The cast fixes the
    // type deduced for the forwarded argument as int.
    case FactoryIds::IsotropicDeposition:
        return withStepObserver<Observers::IsotropicFilmDepositionObserver>(
            makeOperation<IsotropicFilmDepositionOperation>("Isotropic Deposition"),
            int(ProcessIds::IsotropicDeposition));
    // The process id is an extra dialog argument: withStepObserver forwards it behind the weak
    // pointer and the window, so it arrives as the observer's third constructor argument.
    case FactoryIds::IsotropicFilmEtching:
        return withStepObserver<Observers::IsotropicFilmEtchingObserver>(
            makeOperation<IsotropicFilmEtchingOperation>(), ProcessIds::IsotropicEtching);
    case FactoryIds::Electrodeposition:
        return withStepObserver<Observers::ElectrodepositionObserver>(
            makeOperation<ElectrodepositionOperation>());
    case FactoryIds::CutCellVolume:
        return withStepObserver<Observers::CutCellVolumeObserver>(
            makeOperation<CutCellVolumeOperation>());
    case FactoryIds::Doping:
        return withStepObserver<Observers::DopingOptionsObserver>(makeOperation<DopingOperation>());
    // The extra argument here is a text and not a process id. The deposition row passes "Film
    // Thickness" and the etching row "Etch Depth", each in the third constructor position.
    case FactoryIds::MooreDeposition:
        return withStepObserver<Observers::MooreDepositionObserver>(
            makeOperation<MooreNeighborhoodDepositionOperation>(), QStringLiteral("Film Thickness"));
    case FactoryIds::MooreEtching:
        return withStepObserver<Observers::MooreEtchingObserver>(
            makeOperation<MooreNeighborhoodEtchingOperation>(), QStringLiteral("Etch Depth"));
    case FactoryIds::Photolithography:
        return withStepObserver<Observers::PhotolithographyObserver>(
            makeOperation<PhotolithographyOperation>());
    case FactoryIds::Planarization:
        return withStepObserver<Observers::PlanarizationObserver>(
            makeOperation<PlanarizationOperation>());
    case FactoryIds::SpinCoating:
        return withStepObserver<Observers::SpinCoatingObserver>(
            makeOperation<SpinCoatingOperation>());
    case FactoryIds::BatchRun: return {}; // actionBatch_Run: SelectVolumesOperation, BatchRunObserver, setObserver (per class)
    case FactoryIds::SiOxidation:
        return withStepObserver<Observers::SiOxidationObserver>(
            makeOperation<SimpleSiOxidationOperation>());
    case FactoryIds::AnisotropicDeposition:
        return withStepObserver<Observers::AnisotropicDepositionObserver>(
            makeOperation<AnisotropicFilmDepositionOperation>(), ProcessIds::AnisotropicDeposition);
    // The id and the class names differ here, so search by the id when tracing this row. The
    // continuous variant below is a separate pair of classes and shares nothing with this one.
    case FactoryIds::BcaWetEtching:
        return withStepObserver<Observers::AtomicSiBCAEtchObserver>(
            makeOperation<AtomisticSiWetEtchingOperation>());
    case FactoryIds::ContinuousWetEtching:
        return withStepObserver<Observers::CCAWetEtchingObserver>(
            makeOperation<ContinousWetEtchOperation>());
    case FactoryIds::SimpleRie:
        return withStepObserver<Observers::SimpleRIEObserver>(
            makeOperation<SimpleReactiveIonEtchingOperation>());
    case FactoryIds::Pvd:
        return withStepObserver<Observers::PVDObserver>(
            makeOperation<SimplePhysicalVaporDepositionOperation>(), ProcessIds::Pvd);
    case FactoryIds::AnisotropicEtching:
        return withStepObserver<Observers::AnisotropicEtchingObserver>(
            makeOperation<AnisotropicFilmEtchingOperation>(), ProcessIds::AnisotropicEtching);
    // The counterpart of the IsotropicDeposition row: the text "CVD" goes to the operation's
    // constructor after the context, while the process id goes to the observer.
    case FactoryIds::Cvd:
        return withStepObserver<Observers::IsotropicFilmDepositionObserver>(
            makeOperation<IsotropicFilmDepositionOperation>("CVD"), int(ProcessIds::Cvd));
    // Cutting with a mask takes input and so gets an observer; the RemoveMaskedCuts row connects
    // none.
    case FactoryIds::MaskedVolumeCut:
        return withStepObserver<Observers::MaskedCutObserver>(
            makeOperation<MaskedCutCellVolumeOperation>());
    case FactoryIds::RemoveMaskedCuts: return makeOperation<RemoveCutsFromVolumeOperation>();
    case FactoryIds::RandomWalkDoping:
        return withStepObserver<Observers::RandomWalkDopingObserver>(
            makeOperation<RandomWalkDopingOperation>());
    // Follows the CreateSubstrate pattern, with an observer that knows the context and window but
    // not the operation.
    case FactoryIds::ExportData:
        return attach(makeOperation<ExportDataOperation>(), &ExportDataOperation::setObserver,
                      makeObserver<Observers::ExportDataObserver>());
    case FactoryIds::ModelExtraction: {
        // The observer serves this one operation and hands it the observer
        // that closes the dialog.
        const boost::shared_ptr<RunModelExtraction> extraction =
            makeOperation<RunModelExtraction>();
        // makeObserver appends the plain pointer after context and window. It adds no reference,
        // so no ownership cycle arises, but it is valid only while the operation lives.
        return attach(extraction, &RunModelExtraction::setObserver,
                      makeObserver<Observers::RunModelExtractionObserver>(extraction.get()));
    }
    // Unknown ids end here with an empty pointer instead of an exception.
    default:   return {};
    }
    // clang-format on
}

} // namespace Ui
