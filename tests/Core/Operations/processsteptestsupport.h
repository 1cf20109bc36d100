#pragma once

// Documents of small cell volumes for the tests of the process-step
// operations, and a pick through the selection manager without OpenGL.

#include "Model/Automaton/totalvolume.h"
#include "Model/object.h"
#include "UI/applicationcontext.h"
#include "support/testvolumes.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace StepTest {

using Model::Automaton::TotalVolume;

inline boost::shared_ptr<TotalVolume>
addVolume(ApplicationContext& context, unsigned sx, unsigned sy, unsigned sz,
          const std::function<unsigned(unsigned, unsigned, unsigned)>& materialAt)
{
    boost::shared_ptr<TotalVolume> volume(
        TestSupport::makeVolume(sx, sy, sz, materialAt).release());
    context.getDocument()->addObject(volume);
    return volume;
}

// A document object that is no cell volume.
class OtherObject : public Model::Object
{
public:
    int getObjectType() const override { return 7; }
    void draw(bool, bool, Util::Vector3D) override {}
    void drawForPicking() override {}
    Model::Object* clone() override { return new OtherObject; }
    void translate(Util::Vector3D) override {}
};

inline boost::shared_ptr<Model::Object> addOtherObject(ApplicationContext& context)
{
    boost::shared_ptr<Model::Object> object(new OtherObject);
    context.getDocument()->addObject(object);
    return object;
}

// What a click on the object in the view leaves in the selection: one hit
// record naming the object's id.
inline void pick(ApplicationContext& context, const Model::Object& object)
{
    const std::uint32_t record[] = {1, 0x100, 0x200, static_cast<std::uint32_t>(object.getId())};
    context.getSelectionManager()->applyPickResult(1, record, 4);
}

inline std::vector<unsigned> materials(TotalVolume& volume)
{
    return TestSupport::materialIds(volume);
}

} // namespace StepTest
