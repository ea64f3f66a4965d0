#pragma once

#include <stdexcept>
#include <string>

namespace vorla {

// The content of a file does not fit its kind (counts, offsets, lengths).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry-table operation named a row or column the table does not have, or a shape it
// cannot take (fixed counts not below the counts).
class GridIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace vorla
