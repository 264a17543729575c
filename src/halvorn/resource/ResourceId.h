#pragma once

#include <cstdint>

namespace halvorn
{

/// Identifies a stored resource within its kind; each kind counts from 0 on its own.
using ResourceId = std::uint64_t;

/// All 64 bits set: no resource. Every operation that cannot produce an id returns it.
constexpr ResourceId InvalidResourceId = ~ResourceId{0};

} // namespace halvorn
