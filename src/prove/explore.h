// Bounded exploration of the product: every configuration reached by the
// strings up to a length, each visited once, at the shortest length that
// reaches it, one length after another.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "prove/product.h"

struct ExploreLimits {
    std::size_t max_length = 14;  // symbols read
    int64_t max_counter = 64;     // configurations with a larger counter are not followed
    std::size_t max_configurations = 200000;
};

struct Exploration {
    std::map<Location, std::vector<Point>> samples;  // the counters seen at each location
    // A string on which the outcomes differ: of the shortest length among
    // those explored, the first in the order of the alphabet.
    std::optional<std::string> difference;
};

Exploration explore(const Product& product, const ExploreLimits& limits);
