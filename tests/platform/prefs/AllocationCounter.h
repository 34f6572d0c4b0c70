#pragma once

namespace rk::test {

/// How many times operator new has run in this test binary so far (any thread).
long AllocationCount();

} // namespace rk::test
