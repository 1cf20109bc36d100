#pragma once

#include <cstdint>
#include <vector>

namespace Core {
namespace Operations {

// MaterialSet: a set of material ids for the tests the automata make for
// every cell of a pass (dopable? oxidizable?): a table indexed by id, with
// the rare id beyond the table's reach kept in a short list.
class MaterialSet
{
public:
    MaterialSet() = default;
    template <typename Ids> explicit MaterialSet(const Ids& ids)
    {
        for (auto id : ids)
            insert(static_cast<unsigned>(id));
    }

    void insert(unsigned id)
    {
        if (id < tableLimit) {
            if (id >= table.size())
                table.resize(id + 1, 0);
            table[id] = 1;
        } else {
            beyond.push_back(id);
        }
    }

    bool contains(unsigned id) const
    {
        if (id < table.size())
            return table[id] != 0;
        for (unsigned other : beyond)
            if (other == id)
                return true;
        return false;
    }

private:
    // Catalogue ids stay below 32767.
    static constexpr unsigned tableLimit = 65536;
    std::vector<std::uint8_t> table;
    std::vector<unsigned> beyond;
};

} // namespace Operations
} // namespace Core
