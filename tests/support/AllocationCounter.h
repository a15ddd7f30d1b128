#pragma once
// Counts the heap allocations a piece of work makes, so a per-frame path can be held to reusing
// its buffers. Every test binary links the replacement operator new behind it; all forms go
// through malloc and free, so the sanitizers still see matching pairs.
#include <functional>

namespace test_support {

long AllocationsDuring(const std::function<void()>& work);

}  // namespace test_support
