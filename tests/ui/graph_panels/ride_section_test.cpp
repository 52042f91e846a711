// SPDX-License-Identifier: GPL-3.0-or-later
// The ride section: its rows, the rides' windows in the plots, the worker that makes them.
#include "ui/graph_panels/graph_panel_fixture.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <span>

#include "analysis/ride_table.h"

namespace trelvo::test {
namespace {

// 1000 samples 5 ms apart; the station reports 1 m/s at samples 250 to 399 and 600 to 749,
// so there are two rides, windows widened by 2 s: 50 to 599 and 400 to 949. The cab climbs
// from 100 m to 130 m at sample 300 and comes back down, so the first window spans more
// height than between its first and last sample.
DataSet twoRides() {
    DataSet ride = makeRecording(1000);
    for (std::vector<Sample>* samples : {&ride.decodedSamples, &ride.motionSamples}) {
        for (std::size_t i = 0; i < samples->size(); ++i) {
            Sample& s = (*samples)[i];
            const bool moving = (i >= 250 && i < 400) || (i >= 600 && i < 750);
            s[Sample::stationSpeed] = moving ? 1.0f : 0.0f;
            const double tenths = i <= 300 ? static_cast<double>(i) : std::max(0.0, 600.0 - i);
            s[Sample::height] = static_cast<float>(100.0 + tenths / 10.0);
        }
    }
    return ride;
}

struct RideSection : ChartPanel {
    static constexpr const char* kSection = "Качество поездок";

    void open(int recording) {
        gui->activate(itemId("Test", {idAt(recording), kSection}));
        frame();
        cache.waitForRides();
        frame();
        frame();  // a new table measures its columns in its first frame
    }
    // Clicks row `row` of the ride table of recording 0.
    void clickRow(int row) {
        // Inside the table its rows are identified under the table's own identity.
        const ImGuiID table = itemId("Test", {idAt(0), "rides"});
        const std::string number = std::to_string(row + 1);
        gui->activate(ImHashStr(number.c_str(), 0, ImHashData(&row, sizeof row, table)));
        frame();
        frame();
    }
    // The [first, last] sample windows of the rides that the analysis finds in `d`.
    static std::vector<analysis::Ride> ridesOf(const DataSet& d) {
        return analysis::analyseRides(analysis::rideInputOf(d.decodedSamples)).rides;
    }
    // The x ranges, in screen pixels, of the translucent bands across the whole plot area of
    // the plot of `tab` in the last frame.
    std::vector<std::pair<float, float>> bandsIn(int recording, int tab) {
        const plot::PlotState& p = plotOf(recording, tab);
        std::vector<std::pair<float, float>> bands;
        for (ImGuiWindow* w : GImGui->Windows) {
            if (!w->Active || w->ParentWindow == nullptr || w->Rect().Min.y != p.frame.Min.y) {
                continue;
            }
            const ImVector<ImDrawVert>& v = w->DrawList->VtxBuffer;
            for (int i = 0; i + 3 < v.Size; ++i) {
                const unsigned alpha = (v[i].col >> IM_COL32_A_SHIFT) & 0xFF;
                if (alpha == 0 || alpha > 100 || v[i + 1].col != v[i].col ||
                    v[i + 2].col != v[i].col || v[i + 3].col != v[i].col) {
                    continue;
                }
                // AddRectFilled: top left, top right, bottom right, bottom left.
                if (v[i].pos.y == p.plotArea.Min.y && v[i + 2].pos.y == p.plotArea.Max.y &&
                    v[i + 3].pos.x == v[i].pos.x && v[i + 1].pos.x - v[i].pos.x > 2.0f) {
                    bands.emplace_back(v[i].pos.x, v[i + 1].pos.x);
                }
            }
        }
        return bands;
    }
};

TEST_F(RideSection, ClosedAtFirstThenTheCountLineAndOneRowPerRideMadeOnceForTheRecording) {
    start(ImVec2(4000, 2400));  // wide enough for every column
    DataSet ride = twoRides();
    for (Sample& s : ride.decodedSamples) s[Sample::sound] = NAN;  // no sound level at all
    list.push_back(std::move(ride));
    frame();
    cache.waitForRides();
    frame();
    EXPECT_EQ(count(kSection), 1u);
    EXPECT_EQ(count("Найдено поездок"), 0u) << "closed at first";

    open(0);
    EXPECT_EQ(count("Найдено поездок: 2"), 1u);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    for (const std::size_t c : analysis::shownRideColumns()) {
        EXPECT_EQ(count(columns[c].header), 1u) << columns[c].header;
    }
    // Every cell as the ride table writes it; the sound figures are not available.
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    std::size_t dashes = 0;
    for (const analysis::Ride& r : rides) {
        for (const std::size_t c : analysis::shownRideColumns()) {
            const std::string cell = analysis::rideCellText(columns[c], r);
            dashes += cell == "—" ? 1 : 0;
            EXPECT_GE(count(cell), 1u) << columns[c].header;
        }
        EXPECT_EQ(analysis::rideCellText(*analysis::findRideFigure("sound_eq"), r), "—");
    }
    EXPECT_EQ(count("—"), dashes + 1) << "the cells and the recording's line";

    // Options change the series, not the rides.
    press(0, "Привести все Оси к нулю");
    press(0, "Данные по ВЫСОТЕ");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(cache.rideTablesStarted(), 1);
    EXPECT_EQ(count("Найдено поездок: 2"), 1u);
}

TEST_F(RideSection, ARideCutByTheRecordingIsMarkedWithATooltipAndAFootnote) {
    // The first ride starts 1 s into the recording, so its window reaches back to sample 0.
    DataSet early = twoRides();
    for (std::size_t i = 0; i < early.decodedSamples.size(); ++i) {
        const bool moving = (i >= 100 && i < 250) || (i >= 600 && i < 750);
        early.decodedSamples[i][Sample::stationSpeed] = moving ? 1.0f : 0.0f;
    }
    list.push_back(std::move(early));
    list.push_back(twoRides());
    frame();
    open(0);
    gui->activate(itemId("Test", {idAt(1), kSection}));
    frame();
    frame();
    ASSERT_EQ(count("Найдено поездок: 2"), 2u);
    EXPECT_EQ(count("1*"), 1u) << "the cut ride of the first recording alone";
    const std::size_t columns = analysis::rideColumns().size();
    EXPECT_EQ(cache.ridesFor(list, 0)->cells[columns], "2");
    EXPECT_EQ(cache.ridesFor(list, 1)->cells[0], "1");
    EXPECT_EQ(count(kCutRideNote), 1u) << "under the table that has a cut ride";
    EXPECT_EQ(count("Поездка обрезана"), 0u);

    const ImVec2 number = centreOf("1*");
    gui->mouseMove(number);
    frame();
    frame();
    EXPECT_EQ(count("Поездка обрезана началом или концом записи: показатели неточны"), 1u);
    gui->mouseMove(ImVec2(number.x + 150, number.y));  // the same row, another column
    frame();
    frame();
    EXPECT_EQ(count("Поездка обрезана"), 0u);
}

// A recording without station speed whose height and acceleration do not move either.
TEST_F(RideSection, ARecordingThatNeverMovesSaysWhy) {
    DataSet still = makeRecording(400);
    for (Sample& s : still.decodedSamples) {
        s[Sample::stationSpeed] = 0.0f;
        s[Sample::height] = 100.0f;
        s[Sample::accelZ] = 9.81f;
    }
    list.push_back(std::move(still));
    frame();
    open(0);
    EXPECT_EQ(count("Кабина не движется: скорость от станции управления везде 0, высота не "
                    "меняется, ускорение ровное"),
              1u);
    EXPECT_EQ(count("Vмакс, м/с"), 0u) << "no table";
    EXPECT_TRUE(bandsIn(0, 0).empty());
}

// Without station speed the ride comes from the height: the count line says so, and «Этаж»
// beside the heights gives its floors.
TEST_F(RideSection, ARideFromTheHeightSaysSoAndShowsItsFloors) {
    DataSet unwired = makeRecording(1500);
    for (std::size_t i = 0; i < unwired.decodedSamples.size(); ++i) {
        Sample& s = unwired.decodedSamples[i];
        s[Sample::stationSpeed] = 0.0f;
        s[Sample::accelZ] = 9.81f;
        // At rest at 100 m, up 3 m in 3 s, at rest again.
        const double climbed = std::clamp((static_cast<double>(i) - 500.0) / 300.0, 0.0, 1.0);
        s[Sample::height] = static_cast<float>(100.0 + 3.0 * climbed);
    }
    list.push_back(std::move(unwired));
    frame();
    open(0);
    EXPECT_EQ(count("Найдено поездок: 1 (поездки найдены по высоте)"), 1u);
    EXPECT_EQ(count("1 → 2"), 1u);
    EXPECT_EQ(count("Этаж кон."), 0u);
    EXPECT_EQ(count("Найдена по"), 0u);
    EXPECT_LT(centreOf("Hкон, м").x, centreOf("Этаж").x);
    EXPECT_LT(centreOf("Этаж").x, centreOf("Путь, м").x);
}

TEST_F(RideSection, ARowShowsItsRideInEveryPlotByTimeAndByHeight) {
    list.push_back(twoRides());
    frame();
    open(0);
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    const std::vector<Sample>& d = list[0].decodedSamples;

    clickRow(1);
    const plot::Range second{d[rides[1].first][Sample::time], d[rides[1].last][Sample::time]};
    EXPECT_EQ(plotOf(0, 0).view.x(), second);
    for (int tab = 1; tab <= kVibration; ++tab) {
        showTab(0, tab);
        EXPECT_EQ(plotOf(0, tab).view.x(), second) << kTitles[tab];
    }

    // By height: the lowest and highest height of the window, not its first and last.
    press(0, "Данные по ВЫСОТЕ");
    frame();
    clickRow(0);
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = rides[0].first; i <= rides[0].last; ++i) {
        low = std::min(low, static_cast<double>(d[i][Sample::height]));
        high = std::max(high, static_cast<double>(d[i][Sample::height]));
    }
    ASSERT_NEAR(high, 130.0, 1e-4);
    const plot::Range heights = plotOf(0, kVibration).view.x();
    EXPECT_NEAR(heights.min, low, 1e-4);
    EXPECT_NEAR(heights.max, high, 1e-4);
    showTab(0, 0);
    EXPECT_EQ(plotOf(0, 0).view.x(), heights);
}

TEST_F(RideSection, EachRidesWindowIsABandInTheTimePlotsOnly) {
    list.push_back(twoRides());
    frame();
    cache.waitForRides();
    frame();
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    const std::vector<Sample>& d = list[0].decodedSamples;
    const auto expectBands = [&](int tab) {
        const std::vector<std::pair<float, float>> bands = bandsIn(0, tab);
        ASSERT_EQ(bands.size(), 2u) << kTitles[tab];
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_NEAR(bands[r].first, pixelOf(0, tab, d[rides[r].first][Sample::time]), 1.0);
            EXPECT_NEAR(bands[r].second, pixelOf(0, tab, d[rides[r].last][Sample::time]), 1.0);
        }
    };
    expectBands(0);
    showTab(0, 3);
    expectBands(3);
    showTab(0, kVibration);
    expectBands(kVibration);
    EXPECT_GE(count("1"), 1u);

    press(0, "Данные по ВЫСОТЕ");
    frame();
    frame();
    EXPECT_TRUE(bandsIn(0, kVibration).empty());
}

TEST_F(RideSection, ARecordingClosedWhileItsRidesAreFoundNeverShowsThemForTheNext) {
    // The analysis waits until the test lets it go; it tells the recordings apart by size.
    std::promise<void> release;
    struct Release {
        std::promise<void>& p;
        ~Release() {
            try {
                p.set_value();
            } catch (const std::future_error&) {
            }
        }
    } releaseAtEnd{release};
    std::shared_future<void> gate = release.get_future().share();
    analyser = [gate](const analysis::RideInput& input) {
        gate.wait();
        analysis::RideAnalysis result;
        result.noRides = input.time.size() == 40 ? analysis::NoRides::stationSpeedZero
                                                 : analysis::NoRides::allRunsTooShort;
        return result;
    };
    list.push_back(makeRecording(40));
    frame();
    gui->activate(itemId("Test", {idAt(0), kSection}));
    frame();
    EXPECT_EQ(count("Расчёт…"), 1u);

    press(0, "Закрыть график");
    list.push_back(makeRecording(30));  // at the same position
    frame();
    gui->activate(itemId("Test", {idAt(0), kSection}));
    frame();
    EXPECT_EQ(count("Расчёт…"), 1u);
    EXPECT_EQ(cache.rideTablesStarted(), 2);

    release.set_value();
    cache.waitForRides();
    frame();
    EXPECT_EQ(count("Скорость от станции управления выше 0 меньше 1 с подряд"), 1u);
    EXPECT_EQ(count("везде 0"), 0u) << "the closed recording's rides";
    EXPECT_EQ(count("Расчёт…"), 0u);
}

}  // namespace
}  // namespace trelvo::test
