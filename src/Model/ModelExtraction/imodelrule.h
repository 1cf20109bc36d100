#pragma once

#include <boost/shared_ptr.hpp>

namespace Model {
namespace ModelExtraction {

class ExtractedModel;
class IStructure;

// IModelRule: turns the linked envelopes of an extracted model into a
// structure that can write itself as a netlist.
class IModelRule
{
public:
    virtual ~IModelRule() = default;
    // Empty when the model holds nothing the rule recognises.
    virtual boost::shared_ptr<IStructure> apply(ExtractedModel* model) = 0;
};

} // namespace ModelExtraction
} // namespace Model
