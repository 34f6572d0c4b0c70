#include "PhysicsFixture.h"

#include "physics/PhysicsRoom.h"

namespace rk::test {
namespace {

using RoomListingTest = PhysicsTest;

// Both builds of the benchmark room must be the room of the reference listing, line for line.
TEST_F(RoomListingTest, BothBuildsMatchTheReferenceListing) {
    const std::string reference = bench::ReferenceListing();
    ASSERT_FALSE(reference.empty());
    std::string first;
    bench::RawRoom raw;
    EXPECT_EQ(bench::DiffListing(reference, raw.Dump(), &first), 0) << first;
    int enters = 0;
    const auto items = bench::BuildEngineRoom(&enters);
    EXPECT_EQ(bench::DiffListing(reference, bench::DumpRoom(items), &first), 0) << first;
}

} // namespace
} // namespace rk::test
