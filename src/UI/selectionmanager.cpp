/*
 * Turns a click into a changed selection in two stages: pickObjects renders the document in
 * OpenGL's selection mode, and applyPickResult toggles the objects named in the buffer. The
 * object's own flag and the list here change together, and the list is then copied to the
 * interaction state.
 */
#include "UI/selectionmanager.h"

#include "Model/document.h"
#include "Model/object.h"
#include "UI/interactionstate.h"
#include "Util/iobserver.h"

#include <GL/gl.h>
#include <GL/glu.h>

std::uint32_t SelectionManager::pickBuffer[SelectionManager::pickBufferSize];

SelectionManager::SelectionManager(Model::Document* document, InteractionState* interactionState)
    : document(document), interactionState(interactionState), selectionMode(false)
{
}

void SelectionManager::setSelectionMode(bool on)
{
    if (selectionMode == on)
        return;
    selectionMode = on;
    // The selection is emptied before the observers run, so they find it already cleared.
    if (!selectionMode)
        clearSelection();
    const std::list<boost::shared_ptr<Util::IObserver>> current = observers;
    for (const auto& observer : current)
        observer->notify();
}

bool SelectionManager::pickObjects(int x, int y)
{
    if (!selectionMode)
        return false;

    // OpenGL requires the buffer to be set before selection mode is entered.
    glSelectBuffer(GLsizei(pickBufferSize), pickBuffer);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    // Narrow the view's own projection to 4 x 4 pixels around the click;
    // OpenGL counts window rows from the bottom.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With a viewport at 0 and 600 high, a click at y = 100 becomes row 500. The pick matrix must
    // come before the saved projection is multiplied in.
    gluPickMatrix(GLdouble(x), GLdouble(viewport[1] + viewport[3] - y), 4.0, 4.0, viewport);
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);

    glRenderMode(GL_SELECT);
    // The name stack can only be initialised once selection mode is on.
    glInitNames();
    document->drawForPicking();
    const GLint hits = glRenderMode(GL_RENDER);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    return applyPickResult(int(hits), pickBuffer, pickBufferSize);
}

bool SelectionManager::applyPickResult(int hitCount, const std::uint32_t* buffer,
                                       std::size_t bufferWords)
{
    // OpenGL reports a buffer overflow as a negative count, which is treated as no hit.
    const bool hit = hitCount > 0;
    // A hit record is: name count, minimum depth, maximum depth, names.
    if (hit && buffer && bufferWords >= 3) {
        const std::size_t nameCount = buffer[0];
        // The second condition stops at the buffer's end if the record claims more names than fit.
        for (std::size_t i = 0; i < nameCount && 3 + i < bufferWords; ++i) {
            boost::shared_ptr<Model::Object> object =
                document->getObject(static_cast<int>(buffer[3 + i]));
            if (!object)
                continue;
            if (object->isSelected()) {
                object->setSelected(false);
                selectedObjects.remove(object);
            } else {
                object->setSelected(true);
                selectedObjects.push_back(object);
            }
        }
    }
    interactionState->setSelectedObjects(selectedObjects);
    return hit;
}

void SelectionManager::clearSelection()
{
    for (const auto& object : selectedObjects)
        object->setSelected(false);
    selectedObjects.clear();
    interactionState->setSelectedObjects(selectedObjects);
}

void SelectionManager::addObserver(boost::shared_ptr<Util::IObserver> observer)
{
    if (observer)
        observers.push_back(observer);
}
