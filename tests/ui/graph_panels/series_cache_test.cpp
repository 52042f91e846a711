// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

TEST(SeriesCache, ARecordingClosedAndAnotherOpenedInTheSameStorageIsBuiltAfresh) {
    DataSetList list{makeRecording(60)};
    SeriesCache cache;
    cache.seriesFor(list, 0);
    // The next recording happens to get the closed one's memory, size and options.
    DataSet next;
    next.decodedSamples = std::move(list[0].decodedSamples);
    next.motionSamples = std::move(list[0].motionSamples);
    next.motionSamples[10][Sample::filteredAccelX] = 123.0f;
    cache.erase(0);
    list[0] = std::move(next);
    EXPECT_TRUE(sameSeries(cache.seriesFor(list, 0), buildSeries(list[0])));
}

}  // namespace
}  // namespace trelvo::test
