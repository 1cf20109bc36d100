#pragma once

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <list>

namespace Model {
class Document;
class Object;
} // namespace Model
namespace Util {
class IObserver;
}

class InteractionState;

// SelectionManager: the selection of one application context and the
// selection mode. Only while the mode is on does a click in the 3-D view
// pick objects, toggling their selected state; turning the mode off empties
// the selection. Every change is copied to the interaction state, where the
// operations read it.
class SelectionManager
{
public:
    SelectionManager(Model::Document* document, InteractionState* interactionState);
    SelectionManager(const SelectionManager&) = delete;
    SelectionManager& operator=(const SelectionManager&) = delete;

    bool getSelectionMode() const { return selectionMode; }
    void setSelectionMode(bool on);

    // Picks with OpenGL's selection render mode at a window point of the 3-D
    // view (x from the left, y from the top) and toggles what it hits;
    // returns whether anything was hit. The view's OpenGL context must be
    // current.
    bool pickObjects(int x, int y);

    // The part of a pick after rendering: with a positive hit count, toggles
    // the objects named in the first hit record of the selection buffer;
    // then copies the selection to the interaction state. Returns whether
    // anything was hit.
    bool applyPickResult(int hitCount, const std::uint32_t* buffer, std::size_t bufferWords);

    void clearSelection();
    void addObserver(boost::shared_ptr<Util::IObserver> observer);

    // The selection buffer every pick hands to OpenGL (picking happens on
    // the GUI thread only, so one buffer serves every manager).
    static constexpr std::size_t pickBufferSize = 2048;
    static std::uint32_t pickBuffer[pickBufferSize];

private:
    Model::Document* document;
    InteractionState* interactionState;
    std::list<boost::shared_ptr<Model::Object>> selectedObjects;
    std::list<boost::shared_ptr<Util::IObserver>> observers;
    bool selectionMode;
};
