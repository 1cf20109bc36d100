#pragma once

#include <QString>

namespace Model {
namespace ModelExtraction {

// IStructure: the result of a model rule, written as a circuit netlist.
class IStructure
{
public:
    virtual ~IStructure() = default;
    virtual QString netlistText() const = 0;
};

} // namespace ModelExtraction
} // namespace Model
