// Point lists compared and printed as whole vectors in expectations.
#pragma once

#include <ostream>

#include "win/types.h"

inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
inline void PrintTo(const POINT& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
