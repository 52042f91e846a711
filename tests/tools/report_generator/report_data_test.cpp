// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/report_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "report/report_export.h"
#include "report_fixture.h"

namespace trelvo::reportgen {
namespace {

using testing::reportDocument;
using testing::reportText;

TEST(ParseReport, ReadsEverySeriesInOrderWithNullsAsGaps) {
    nlohmann::json doc = reportDocument(3, true);
    // A member the parser has no use for, here nested arrays and objects, must not stop the rest
    // of the document from being read.
    doc["comment"] = {{"nested", {1, 2, {{"x", "ignored"}}}}};  // members of no use are skipped
    // A JSON integer is accepted where a number is expected, so 7 reads back as 7.0.
    doc["data"][4][2]["x"] = 7;                                 // a whole number is a number
    std::string error;
    // dump(4) gives indented text, so the parser must cope with whitespace and line breaks between
    // tokens.
    const auto data = parseReport(doc.dump(4), error);
    ASSERT_TRUE(data) << error;
    EXPECT_TRUE(data->byHeight);
    EXPECT_EQ(data->pointCount(), 3u);
    for (int s = 0; s < seriesCount; ++s) ASSERT_EQ(data->series[s].size(), 3u) << s;
    EXPECT_DOUBLE_EQ(data->series[12][1].value, 12.01);
    EXPECT_DOUBLE_EQ(data->series[12][1].position, 3.1);
    EXPECT_DOUBLE_EQ(data->series[4][2].value, 7.0);
    // A null value in the fixture becomes NaN, a gap, while the point's position of 3.1 is still
    // read, so gaps keep their place on the axis.
    EXPECT_TRUE(std::isnan(data->series[32][1].value));
    EXPECT_DOUBLE_EQ(data->series[32][1].position, 3.1);

    // The same fixture with the axis flag false must give byHeight false.
    EXPECT_FALSE(parseReport(reportText(3, false), error)->byHeight);
}

// The generator reads back, point for point, what Trelvo's report button writes: every series
// in number order, a value that is not finite as a gap, and both axis modes.
TEST(ParseReport, ReadsBackWhatTheReportButtonWrites) {
    // Each series is written and read back in both axis modes.
    for (const bool byHeight : {false, true}) {
        SeriesSet set;
        for (int s = 0; s < seriesCount; ++s) {
            for (int k = 0; k < 4; ++k) {
                // Both numbers differ for every series and point, so swapped or shifted points
                // would show: s=2, k=1 gives -1.5*2+0.1*1 = -2.9 and 12.5*1-3 = 9.5.
                set[static_cast<std::size_t>(s)].addPoint(
                    -1.5f * static_cast<float>(s) + 0.1f * static_cast<float>(k),
                    12.5f * static_cast<float>(k) - 3.0f);
            }
        }
        // Negative infinity is not finite, so this one point must come back as a NaN gap.
        set[series::soundLevel].points[2].value = -std::numeric_limits<float>::infinity();
        std::ostringstream text;
        ASSERT_TRUE(writeReportJson(text, set, byHeight));

        std::string error;
        const auto data = parseReport(text.str(), error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(data->byHeight, byHeight);
        for (int s = 0; s < seriesCount; ++s) {
            const PlotSeries& written = set[static_cast<std::size_t>(s)];
            const std::vector<ReportPoint>& read = data->series[static_cast<std::size_t>(s)];
            ASSERT_EQ(read.size(), written.points.size()) << "series " << s;
            for (std::size_t k = 0; k < read.size(); ++k) {
                const SeriesPoint& point = written.points[k];
                if (std::isfinite(point.value)) {
                    // Exact equality is intended: a float widened to double must survive the trip
                    // through text without rounding.
                    EXPECT_EQ(read[k].value, static_cast<double>(point.value)) << s << ", " << k;
                } else {
                    EXPECT_TRUE(std::isnan(read[k].value)) << s << ", " << k;
                }
                // Position is compared for every point, the gap included.
                EXPECT_EQ(read[k].position, static_cast<double>(point.position)) << s << ", " << k;
            }
        }
    }
}

TEST(ParseReport, NamesWhatIsWrongWithABadReport) {
    // Each case starts from a valid two-point report and applies one edit, so it differs from a
    // good document in just one way.
    auto edited = [](auto edit) {
        nlohmann::json doc = reportDocument(2);
        edit(doc);
        return doc.dump(4);
    };
    // Each bad input is paired with text that the error message must contain.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "not valid JSON"},
        {"PDF report please", "not valid JSON"},
        {reportText(2).substr(0, 500), "not valid JSON"},
        {reportText(2) + "}", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"42", "not a JSON object"},
        {R"({"xSwither": false})", "holds no samples"},
        {R"({"data": [], "xSwither": false})", "holds no samples"},
        {edited([](auto& d) { d["data"] = nlohmann::json::array(); }), "holds no samples"},
        {edited([](auto& d) {
             // Emptying every series gives "holds no samples" rather than a point-count mismatch.
             for (auto& s : d["data"]) s = nlohmann::json::array();
         }),
         "holds no samples"},
        {edited([](auto& d) { d.erase("xSwither"); }), "no \"xSwither\""},
        {edited([](auto& d) { d["xSwither"] = "yes"; }), "\"xSwither\" is not true or false"},
        {edited([](auto& d) { d["xSwither"] = {true}; }), "\"xSwither\" is not true or false"},
        {edited([](auto& d) {
             // nlohmann reads a list of key-value pairs as an object, so here "data" becomes an
             // object, not an array.
             d["data"] = {{"a", 1}};
         }),
         "\"data\" is not an array"},
        {edited([](auto& d) { d["data"] = 3; }), "\"data\" is not an array"},
        {edited([](auto& d) { d["data"].erase(32); }), "\"data\" holds 32 series, not 33"},
        {edited([](auto& d) { d["data"].push_back(d["data"][0]); }), "more than 33 series"},
        {edited([](auto& d) { d["data"][5] = 1; }), "element 5 of \"data\" is not an array"},
        {edited([](auto& d) { d["data"][5].erase(1); }),
         "series 5 holds 1 points, series 0 holds 2"},
        {edited([](auto& d) { d["data"][3][1] = 0.5; }), "series 3, point 1 is not an object"},
        {edited([](auto& d) { d["data"][3][0]["x"] = "1.5"; }),
         "series 3, point 0: \"x\" is not a number"},
        {edited([](auto& d) { d["data"][3][0]["y"] = true; }),
         "series 3, point 0: \"y\" is not a number"},
        {edited([](auto& d) { d["data"][3][0]["x"] = {1.5}; }),
         "series 3, point 0: \"x\" is not a number"},
        {edited([](auto& d) { d["data"][9][1].erase("y"); }), "series 9, point 1 has no \"y\""},
        {edited([](auto& d) { d["data"][9][1].erase("x"); }), "series 9, point 1 has no \"x\""},
        {R"({"data": [], "data": [], "xSwither": false})", "\"data\" twice"},
    };
    // The parse must fail, and the message is matched as a substring so the error may carry more
    // context around it.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseReport(c.text, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\", got \"" << error << "\"";
    }
}

TEST(ReadReportFile, AFileThatCannotBeReadIsReported) {
    std::string error;
    // A path that does not exist must be reported as unreadable.
    EXPECT_FALSE(readReportFile("/nonexistent/PDFexport.json", error));
    EXPECT_NE(error.find("cannot read the report"), std::string::npos) << error;
    error.clear();
    // The root path is a directory, and the error must say so by mentioning a folder.
    EXPECT_FALSE(readReportFile("/", error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// The points of one series with the given positions; every value is its position.
ReportData withPositions(std::initializer_list<double> positions, bool byHeight) {
    // Each series gets the same points, so the tests can check that all series are reordered
    // together.
    ReportData data;
    data.byHeight = byHeight;
    for (auto& s : data.series) {
        for (const double p : positions) s.push_back({p, p});
    }
    return data;
}

// Collects the positions of one series in order, so a whole order can be compared at once.
std::vector<double> positionsOf(const ReportData& data, std::size_t series) {
    std::vector<double> out;
    for (const auto& p : data.series[series]) out.push_back(p.position);
    return out;
}

TEST(RestoreTimeOrder, TurnsARingOfTimesBackIntoTimeOrder) {
    // The times fall back just once, from 60 to 20, so turning the ring at index 3 gives 20, 30,
    // 40, 50, 60.
    ReportData ring = withPositions({40, 50, 60, 20, 30}, false);
    // Series 17, point 3 sits at time 20; after restoring, it must be at index 0, which shows that
    // values move with their positions.
    ring.series[17][3].value = -1;  // every series turns alike
    restoreTimeOrder(ring);
    EXPECT_EQ(positionsOf(ring, 0), (std::vector<double>{20, 30, 40, 50, 60}));
    EXPECT_EQ(positionsOf(ring, 32), (std::vector<double>{20, 30, 40, 50, 60}));
    EXPECT_EQ(ring.series[17][0].value, -1);

    // Heights carry no order; times that go back more than once are no ring: left alone.
    for (ReportData data :
         {withPositions({40, 50, 20, 30}, true), withPositions({40, 20, 50, 30}, false),
          withPositions({30, 50, 60, 20, 40}, false), withPositions({10, 20, 30}, false)}) {
        // None of these is reordered: heights with a wrap, times that fall twice (50 to 20 and 50
        // to 30), a single fall whose turned order 20, 40, 30, 50, 60 would still not be sorted,
        // and times already in order.
        const auto before = positionsOf(data, 0);
        restoreTimeOrder(data);
        EXPECT_EQ(positionsOf(data, 0), before);
    }
}

}  // namespace
}  // namespace trelvo::reportgen
