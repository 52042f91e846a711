// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/joints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/trips.h"

namespace {

using namespace trelvo::analysis;
using namespace trelvo::analysis::test;

// Filters the recording once and hands the same filtered signals both to ride finding and to joint
// finding, so the joints are looked for in exactly the signals the rides were measured from.
std::vector<Joint> jointsOf(const RideInput& in) {
    const FilteredRecording filtered = filterRecording(in);
    return findJoints(filtered, analyseRidesWith(in, filtered).rides);
}

// One expected joint: the axis letter, the height in metres (checked to within 0.25 m), the number
// of rides knocked there and the number of rides that pass that height.
struct Expected {
    char axis;
    double height;
    int flagged;
    int passing;
};

TEST(Joints, AreFoundWhereEveryRideIsKnockedInEveryDirection) {
    const std::vector<double> two = {7.25, 13.75};
    const std::vector<double> none;
    struct Case {
        const char* what;
        std::vector<Trip> trips;
        std::vector<Expected> joints;
    };
    // In each trip the last two lists are the knock heights on X and on Y, as the "X and Y" case
    // shows: {13.75} on X and {7.25} on Y give an X joint at 13.75 and a Y joint at 7.25. A height
    // is found when its knocks recur. Two of five rides (fewer than half) give none, and so do
    // knocks only going up while rides also pass going down. Two of three rides going up still
    // count.
    const Case cases[] = {
        {"two joints, up and down",
         {{3, +1, 18, two, none},
          {21, -1, 18, two, none},
          {3, +1, 18, two, none},
          {21, -1, 18, two, none}},
         {{'X', 7.25, 4, 4}, {'X', 13.75, 4, 4}}},
        {"X and Y, listed X first",
         {{3, +1, 18, {13.75}, {7.25}},
          {21, -1, 18, {13.75}, {7.25}},
          {3, +1, 18, {13.75}, {7.25}}},
         {{'X', 13.75, 3, 3}, {'Y', 7.25, 3, 3}}},
        {"a clean shaft",
         {{3, +1, 18, none, none},
          {21, -1, 18, none, none},
          {3, +1, 18, none, none},
          {21, -1, 18, none, none}},
         {}},
        {"a one-off knock in one ride",
         {{3, +1, 18, none, none},
          {21, -1, 18, {10.25}, none},
          {3, +1, 18, none, none},
          {21, -1, 18, none, none}},
         {}},
        {"knocks in fewer than half of the rides that pass",
         {{3, +1, 18, {7.25}, none},
          {21, -1, 18, {7.25}, none},
          {3, +1, 18, none, none},
          {21, -1, 18, none, none},
          {3, +1, 18, none, none}},
         {}},
        {"knocks going up only, while rides pass going down too",
         {{3, +1, 18, two, none},
          {21, -1, 18, none, none},
          {3, +1, 18, two, none},
          {21, -1, 18, none, none}},
         {}},
        {"rides going up only",
         {{3, +1, 18, two, none}, {3, +1, 18, two, none}, {3, +1, 18, {7.25}, none}},
         {{'X', 7.25, 3, 3}, {'X', 13.75, 2, 3}}},
        {"a ride too short for B1-B2 passes no bin",
         {{3, +1, 18, {7.25}, none}, {7.0, +1, 0.6, {7.25}, none}, {21, -1, 18, {7.25}, none}},
         {{'X', 7.25, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trip starting at 7.0 covers 0.6 m, too short for B1-B2. It is left out of the
        // passing count, so the joint at 7.25 reads 2 of 2 rather than 3 of 3.
        const std::vector<Joint> joints = jointsOf(shaft(c.trips));
        // This size check comes before the loop so that indexing both vectors by j stays in range;
        // on failure the joints that were found are printed.
        ASSERT_EQ(joints.size(), c.joints.size()) << jointsText(joints);
        for (std::size_t j = 0; j < joints.size(); ++j) {
            EXPECT_EQ(joints[j].axis, c.joints[j].axis);
            EXPECT_NEAR(joints[j].height, c.joints[j].height, 0.25);
            EXPECT_EQ(joints[j].ridesFlagged, c.joints[j].flagged);
            EXPECT_EQ(joints[j].ridesPassing, c.joints[j].passing);
            // A knock of 0.3 m/s² at 8 Hz through Wd, over noise well below 1 mg.
            EXPECT_GT(joints[j].ppMax, 8.0);
            EXPECT_LT(joints[j].ppMax, 25.0);
            EXPECT_GE(joints[j].ratioMax, joints[j].ppMax / 3.0);
        }
    }
    // An empty filtered recording with no rides gives no joints and must not fail.
    EXPECT_TRUE(findJoints(FilteredRecording{}, {}).empty());
}

// Without the station the same joints are found from the rides by the height; from rides found
// by the acceleration, with the height still, none: the height does not say where they were.
TEST(Joints, AreFoundWithoutTheStationWhereTheHeightMoves) {
    const std::vector<double> two = {7.25, 13.75};
    const std::vector<double> none;
    RideInput in = shaft({{3, +1, 18, two, none},
                          {21, -1, 18, two, none},
                          {3, +1, 18, two, none},
                          {21, -1, 18, two, none}});
    // With the station's speed all zero, the rides have to be found from the height, and the
    // joints still come out at the same two heights.
    std::fill(in.stationSpeed.begin(), in.stationSpeed.end(), 0.0f);
    const std::vector<Joint> joints = jointsOf(in);
    ASSERT_EQ(joints.size(), 2u) << jointsText(joints);
    EXPECT_NEAR(joints[0].height, 7.25, 0.25);
    EXPECT_NEAR(joints[1].height, 13.75, 0.25);

    std::fill(in.height.begin(), in.height.end(), 3.0f);
    const FilteredRecording filtered = filterRecording(in);
    const RideAnalysis rides = analyseRidesWith(in, filtered);
    // These checks make sure that the empty result below comes from the flat height and not from
    // finding no rides: the four rides are still found by acceleration.
    ASSERT_EQ(rides.source, RideSource::acceleration);
    ASSERT_EQ(rides.rides.size(), 4u);
    EXPECT_TRUE(findJoints(filtered, rides.rides).empty());
}

TEST(Joints, ReadAsTheRideSectionsListThem) {
    const std::vector<Joint> joints = {{'X', 17.4349, 6, 8, 21.46, 4.1}, {'Y', -0.04, 2, 2, 3, 9}};
    // The height and the maximum are shown to one decimal: 17.4349 gives 17.4 and 21.46 gives
    // 21.5. The count is shown as flagged "из" passing, and ratioMax is not shown.
    EXPECT_EQ(jointText(joints[0]), "X: 17.4 м (6 из 8, до 21.5 mg)");
    // Joints are joined with "; ". A height of -0.04 rounds to "0.0" with no minus sign.
    EXPECT_EQ(jointsText(joints), "X: 17.4 м (6 из 8, до 21.5 mg); Y: 0.0 м (2 из 2, до 3.0 mg)");
    // A formatter passed as the second argument replaces withDecimalPoint, so numbers can be
    // written with a decimal comma.
    const auto comma = [](double value, int decimals) {
        std::string text = withDecimalPoint(value, decimals);
        std::replace(text.begin(), text.end(), '.', ',');
        return text;
    };
    EXPECT_EQ(jointText(joints[0], comma), "X: 17,4 м (6 из 8, до 21,5 mg)");
    // An empty list reads "не найдены" ("not found") rather than an empty string.
    EXPECT_EQ(jointsText({}), "не найдены");
}

}  // namespace
