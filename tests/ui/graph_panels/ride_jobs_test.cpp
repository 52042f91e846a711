// SPDX-License-Identifier: GPL-3.0-or-later
// Ride tables made on the worker pool: how many threads, what an abandoned table costs.
#include "ui/graph_panels/ride_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <new>
#include <vector>

#include "support/recording.h"
#include "support/thread_count.h"

namespace trelvo {
namespace {

// The count line of a recording that never moves, which the analyser below reports for 40 samples.
const std::string kNeverMoves =
    "Кабина не движется: скорость от станции управления везде 0, высота не меняется, ускорение "
    "ровное";

// An analyser that waits until the test lets it go, and counts the recordings it was given.
struct GatedAnalyser {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> calls{0};

    RideAnalyser analyser() {
        return [this](const analysis::RideInput& input) {
            gate.wait();
            ++calls;
            analysis::RideAnalysis result;
            result.noRides = input.time.size() == 40 ? analysis::NoRides::stationSpeedZero
                                                     : analysis::NoRides::allRunsTooShort;
            return result;
        };
    }
    ~GatedAnalyser() {
        try {
            release.set_value();
        } catch (const std::future_error&) {  // already let go
        }
    }
};

TEST(RideJobs, TwoHundredRecordingsAtOnceShareAtMostOneThreadPerCore) {
    const DataSet recording = test::makeRecording(40);
    GatedAnalyser gated;
    test::settleThreads();
    const std::size_t before = test::threadsOfThisProcess();
    {
        RideJobs jobs(gated.analyser());
        std::vector<std::shared_ptr<RideJob>> started;
        for (int i = 0; i < 200; ++i) started.push_back(jobs.start(recording.decodedSamples));
        EXPECT_EQ(jobs.started(), 200);
        EXPECT_EQ(jobs.threadCount(), std::min<std::size_t>(200, WorkerPool::coreCount()));
        EXPECT_LE(test::threadsOfThisProcess(), before + WorkerPool::coreCount());

        gated.release.set_value();
        jobs.wait();
        EXPECT_EQ(gated.calls, 200);
        for (const std::shared_ptr<RideJob>& job : started) {
            ASSERT_TRUE(job->done);
            EXPECT_EQ(job->table.countText, kNeverMoves);
            EXPECT_TRUE(job->input.time.empty()) << "the copy of the samples is let go";
        }
    }
    EXPECT_EQ(test::threadsOfThisProcess(), before);
}

TEST(RideJobs, ATableAbandonedBeforeAWorkerBeginsItIsNeverMade) {
    GatedAnalyser gated;
    RideJobs jobs(gated.analyser(), 1);
    const std::shared_ptr<RideJob> first = jobs.start(test::makeRecording(40).decodedSamples);
    const std::shared_ptr<RideJob> second = jobs.start(test::makeRecording(30).decodedSamples);
    RideJobs::abandon(*second);  // the one worker still waits in the first
    gated.release.set_value();
    jobs.wait();
    EXPECT_EQ(gated.calls, 1);
    EXPECT_TRUE(second->done);
    EXPECT_TRUE(second->table.countText.empty());
    EXPECT_EQ(first->table.countText, kNeverMoves);
}

TEST(RideJobs, AFailureOfTheAnalysisIsItsTablesCountLine) {
    RideJobs jobs(
        [](const analysis::RideInput&) -> analysis::RideAnalysis { throw std::bad_alloc(); });
    const std::shared_ptr<RideJob> job = jobs.start(test::makeRecording(40).decodedSamples);
    jobs.wait();
    EXPECT_TRUE(job->done);
    EXPECT_EQ(job->table.countText, "Поездки не рассчитаны: std::bad_alloc");
}

}  // namespace
}  // namespace trelvo
