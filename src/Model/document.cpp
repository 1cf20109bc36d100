/*
 * Passes object handling on to layers under one mutex and keeps the file name under another. The
 * constructor and clear put the same Layer in both layers and currentLayer, so objects added
 * through the second are found by the loops over the first.
 */
#include "Model/document.h"

#include "Model/layer.h"
#include "Model/object.h"

#include <QMutexLocker>

namespace Model {

Document::Document() : currentLayer(new Layer(0))
{
    layers.push_back(currentLayer);
}

void Document::addObject(boost::shared_ptr<Object> object)
{
    QMutexLocker lock(&objectMutex);
    currentLayer->addObject(object);
}

void Document::removeObject(boost::shared_ptr<Object> object)
{
    QMutexLocker lock(&objectMutex);
    currentLayer->removeObject(object);
}

std::list<boost::shared_ptr<Object>> Document::getObjects()
{
    QMutexLocker lock(&objectMutex);
    std::list<boost::shared_ptr<Object>> result;
    // Layer::getObjects returns a copy, so splicing empties only that temporary list.
    for (const auto& layer : layers)
        result.splice(result.end(), layer->getObjects());
    return result;
}

boost::shared_ptr<Object> Document::getObject(int id)
{
    QMutexLocker lock(&objectMutex);
    for (const auto& layer : layers) {
        bool found = false;
        boost::shared_ptr<Object> object = layer->getObject(id, found);
        if (found)
            return object;
    }
    return boost::shared_ptr<Object>();
}

void Document::draw(bool renderObjects, bool renderEdges, Util::Vector3D eye)
{
    // Held through all drawing: an object's draw must not call a Document method that takes this
    // non-recursive mutex.
    QMutexLocker lock(&objectMutex);
    for (const auto& layer : layers)
        layer->draw(renderObjects, renderEdges, eye);
}

void Document::drawForPicking()
{
    QMutexLocker lock(&objectMutex);
    for (const auto& layer : layers)
        layer->drawForPicking();
}

void Document::clear()
{
    {
        // The scope ends before the file name is locked, so the two mutexes are never held
        // together.
        QMutexLocker lock(&objectMutex);
        layers.clear();
        currentLayer.reset(new Layer(0));
        layers.push_back(currentLayer);
    }
    QMutexLocker lock(&fileNameMutex);
    fileName.clear();
}

QString Document::getFileName()
{
    QMutexLocker lock(&fileNameMutex);
    return fileName;
}

void Document::setFileName(const QString& name)
{
    QMutexLocker lock(&fileNameMutex);
    fileName = name;
}

} // namespace Model
