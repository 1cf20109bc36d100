#pragma once

#include "Util/vector3d.h"
#include "Util/vector4d.h"

namespace Model {

// Object: the base of everything a document holds and the 3-D view draws.
// Each object takes a distinct, increasing id from a process-wide counter;
// the id doubles as its OpenGL selection name.
class Object
{
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual int getObjectType() const = 0;
    virtual void draw(bool renderObjects, bool renderEdges, Util::Vector3D eye) = 0;
    virtual void drawForPicking() = 0;
    // Returns a new object of the same kind; the caller owns it.
    virtual Object* clone() = 0;
    virtual void translate(Util::Vector3D offset) = 0;

    virtual Util::Vector4D getColor() const;
    virtual Util::Vector3D getOutlineColor() const;
    virtual void setColor(Util::Vector4D newColor);
    virtual void setOutlineColor(Util::Vector4D newColor);
    virtual void setSelected(bool value);
    virtual bool isSelected() const;

    int getId() const { return id; }
    void setMoving(bool value) { moving = value; }
    bool isMoving() const { return moving; }
    void setMoveOffset(Util::Vector3D offset) { moveOffset = offset; }
    Util::Vector3D getMoveOffset() const { return moveOffset; }

protected:
    Util::Vector4D color;
    Util::Vector4D outlineColor;
    int id;
    bool moving;
    Util::Vector3D moveOffset;
    bool selected;
};

} // namespace Model
