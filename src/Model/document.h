#pragma once

#include "Util/vector3d.h"

#include <QMutex>
#include <QString>
#include <boost/shared_ptr.hpp>

#include <list>

namespace Model {

class Layer;
class Object;

// Document: the objects of one application context, kept in one layer, and
// the file the document was last saved to or read from. One mutex guards the
// object lists (held while the objects draw), another the file name.
class Document
{
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void addObject(boost::shared_ptr<Object> object);
    void removeObject(boost::shared_ptr<Object> object);
    std::list<boost::shared_ptr<Object>> getObjects();
    boost::shared_ptr<Object> getObject(int id);

    void draw(bool renderObjects, bool renderEdges, Util::Vector3D eye);
    void drawForPicking();

    // Back to a fresh, empty document without a file name.
    void clear();

    QString getFileName();
    void setFileName(const QString& name);

private:
    QMutex objectMutex;
    QMutex fileNameMutex;
    std::list<boost::shared_ptr<Layer>> layers;
    boost::shared_ptr<Layer> currentLayer;
    QString fileName;
};

} // namespace Model
