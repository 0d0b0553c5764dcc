// Every value of a gemmi CIF document walked, as a reader that uses them
// would: the work the gemmi peers of the STAR readers do after parsing.
#pragma once
#include <gemmi/cifdoc.hpp>

#include <cstddef>
#include <string>

namespace quillon_bench {

struct ValueCount {
    size_t values = 0, characters = 0;
};

inline void WalkValues(const gemmi::cif::Block& block, ValueCount& n) {
    using gemmi::cif::ItemType;
    auto take = [&n](const std::string& v) {
        ++n.values;
        n.characters += v.size();
    };
    for (const gemmi::cif::Item& item : block.items) {
        if (item.type == ItemType::Pair) take(item.pair[1]);
        if (item.type == ItemType::Loop)
            for (const std::string& v : item.loop.values) take(v);
        if (item.type == ItemType::Frame) WalkValues(item.frame, n);
    }
}

inline ValueCount WalkValues(const gemmi::cif::Document& doc) {
    ValueCount n;
    for (const gemmi::cif::Block& b : doc.blocks) WalkValues(b, n);
    return n;
}

}  // namespace quillon_bench
