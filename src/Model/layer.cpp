/*
 * Stores shared objects in insertion order and draws them as the current OpenGL render mode asks.
 * It has no lock of its own; Document serialises the calls.
 */
#include "Model/layer.h"

#include "Model/object.h"

#include <GL/gl.h>

namespace Model {

Layer::Layer(int index) : index(index), visible(1)
{
    (void)visible;
}

void Layer::addObject(boost::shared_ptr<Object> object)
{
    objects.push_back(object);
}

void Layer::removeObject(boost::shared_ptr<Object> object)
{
    // Compares pointers, not ids, and removes every entry for the same object.
    objects.remove(object);
}

std::list<boost::shared_ptr<Object>> Layer::getObjects() const
{
    return objects;
}

boost::shared_ptr<Object> Layer::getObject(int id, bool& found) const
{
    for (const auto& object : objects) {
        if (object->getId() == id) {
            found = true;
            return object;
        }
    }
    found = false;
    return boost::shared_ptr<Object>();
}

void Layer::draw(bool renderObjects, bool renderEdges, Util::Vector3D eye)
{
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // In any other mode, such as feedback, nothing is drawn.
    if (mode == GL_RENDER) {
        for (const auto& object : objects)
            object->draw(renderObjects, renderEdges, eye);
    } else if (mode == GL_SELECT) {
        drawForPicking();
    }
}

void Layer::drawForPicking()
{
    for (const auto& object : objects) {
        // Push and pop must stay paired, so that a hit reports this object's id alone and the name
        // stack does not grow.
        glPushName(static_cast<GLuint>(object->getId()));
        object->drawForPicking();
        glPopName();
    }
}

} // namespace Model
