#pragma once

#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace Model {

class Object;

// Layer: an ordered list of shared objects. A document holds exactly one.
class Layer
{
public:
    explicit Layer(int index);

    void addObject(boost::shared_ptr<Object> object);
    void removeObject(boost::shared_ptr<Object> object);
    std::list<boost::shared_ptr<Object>> getObjects() const;
    boost::shared_ptr<Object> getObject(int id, bool& found) const;
    int getIndex() const { return index; }

    // Draws the objects in GL_RENDER mode, or their pick shapes wrapped in
    // their selection names in GL_SELECT mode.
    void draw(bool renderObjects, bool renderEdges, Util::Vector3D eye);
    void drawForPicking();

private:
    std::list<boost::shared_ptr<Object>> objects;
    int index;
    int visible;
};

} // namespace Model
