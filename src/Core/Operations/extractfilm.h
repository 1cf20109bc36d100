#pragma once

#include "Core/Operations/extractfilmparameters.h"
#include "Core/Operations/objectoperation.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model
namespace Util {
class IObserver;
}

namespace Core {
namespace Operations {

class OperationContext;

// ExtractFilm: copies one connected body of a chosen material out of the
// selected cell volume into a new volume of the same size beside it,
// dropped to its bottom and, when asked, turned upside down. The source
// stays as it was. The input observer asks for the material and the turn;
// without them the operation cancels. Undo takes the new volume out of the
// document and redo puts the same volume back.
class ExtractFilm : public ObjectOperation
{
public:
    explicit ExtractFilm(OperationContext* context);
    ~ExtractFilm() override;

    void setObserver(boost::shared_ptr<Util::IObserver> observer);
    void setMaterialId(int materialId);
    void setInvert(bool invert);

    void start() override;
    void cancel() override;
    void finish() override;
    int undo() override;
    void redo() override;

    // The ids of a volume of the source's sizes holding the film, with the
    // turn as set.
    std::vector<unsigned>
    extractConnectedFilm(const boost::shared_ptr<Model::Automaton::TotalVolume>& source,
                         int materialId) const;

    // The new volume; empty until a film was extracted.
    boost::shared_ptr<Model::Automaton::TotalVolume> getExtractedVolume() const
    {
        return extracted;
    }

private:
    ExtractFilmParameters parameters() const;

    int stage;
    OperationContext* context;
    boost::shared_ptr<Model::Automaton::TotalVolume> source;
    boost::shared_ptr<Model::Automaton::TotalVolume> extracted;
    int materialId;
    bool materialChosen;
    bool invert;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core
