// SPDX-License-Identifier: GPL-3.0-or-later
// The ride table under requirements: the verdict column, red cells with their limits, the
// verdicts' line, a requirements file that no longer loads, a change of requirements.
#include "ui/graph_panels/graph_panel_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis/ride_table.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"

namespace trelvo::test {
namespace {

struct RideVerdictsPanel : GraphPanel {
    static constexpr const char* kSection = "Качество поездок";
    TempDir dir;
    std::vector<analysis::Ride> rides;  // as the panel finds them

    // The sample recording of two rides, one up and one down, whose X vibration differs.
    void openSample() {
        start(ImVec2(4000, 2400));  // wide enough for every column
        const std::string dat = (dir.path() / "LIFT0002.DAT").string();
        std::string error;
        ASSERT_TRUE(samples::writeRecording(dat, 2, 0, error)) << error;
        list.push_back(loadRecording(dat));
        rides = analysis::analyseRides(analysis::rideInputOf(list[0].decodedSamples)).rides;
        ASSERT_EQ(rides.size(), 2u);
        frame();
        gui->activate(itemId("Test", {idAt(0), kSection}));
        frame();
        cache.waitForRides();
        frame();
        frame();  // a new table measures its columns in its first frame
    }
    void use(const std::string& text) {
        const std::filesystem::path path = dir.path() / "lift.toml";
        std::ofstream(path) << text;
        cache.useRequirements(loadChosenRequirements(path.string()));
        frame();
        frame();
    }
    // The colour of the first glyph of `text` where it is drawn.
    ImU32 colourOf(const std::string& text) const {
        const ImVec2 at = centreOf(text);
        for (ImGuiWindow* w : GImGui->Windows) {
            if (!w->Active) continue;
            const ImVector<ImDrawVert>& v = w->DrawList->VtxBuffer;
            for (int i = 0; i + 3 < v.Size; ++i) {
                if (std::fabs((v[i].pos.x + v[i + 2].pos.x) / 2 - at.x) < 0.01f &&
                    std::fabs((v[i].pos.y + v[i + 2].pos.y) / 2 - at.y) < 0.01f) {
                    return v[i].col;
                }
            }
        }
        return 0;
    }
    static bool red(ImU32 c) {
        const ImVec4 f = ImGui::ColorConvertU32ToFloat4(c);
        return f.x > 0.9f && f.y < 0.5f && f.z < 0.5f;
    }
};

TEST_F(RideVerdictsPanel, ARideOutsideItsLimitsFailsWithItsCellRedAndTheLimitInItsTooltip) {
    openSample();
    const double low = std::min(*rides[0].xPpMax, *rides[1].xPpMax);
    const double high = std::max(*rides[0].xPpMax, *rides[1].xPpMax);
    const double limit = std::round((low + high) * 5.0) / 10.0;  // between them, in tenths
    ASSERT_LT(low, limit);
    ASSERT_LT(limit, high);
    const std::size_t failing = *rides[0].xPpMax > limit ? 0 : 1;
    use("name = \"Лифт 2\"\n[maximum]\nx_pp_max = " + analysis::formatExact(limit) +
        "\n[minimum]\nv_max = 0.1\n");

    EXPECT_EQ(count("Найдено поездок: 2; Требования «Лифт 2»: соответствуют 1 из 2; вверх и "
                    "вниз: есть"),
              1u);
    // «Итог» right after «№», one verdict per ride, the failing one red.
    const ImVec2 number = centreOf("№");
    const ImVec2 verdict = centreOf("Итог");
    const ImVec2 next = centreOf(analysis::rideColumns()[1].header);
    EXPECT_LT(number.x, verdict.x);
    EXPECT_LT(verdict.x, next.x);
    EXPECT_EQ(count("не соответствует"), 1u);
    EXPECT_EQ(count("соответствует"), 2u) << "one alone, one in «не соответствует»";
    EXPECT_TRUE(red(colourOf("не соответствует")));

    const analysis::RideFigure& x = *analysis::findRideFigure("x_pp_max");
    const std::string bad = analysis::rideCellText(x, rides[failing]);
    const std::string good = analysis::rideCellText(x, rides[1 - failing]);
    EXPECT_TRUE(red(colourOf(bad))) << bad;
    EXPECT_FALSE(red(colourOf(good))) << good;
    const std::string tip = "макс. " + analysis::pointDecimal(limit, 1) + " mg";
    EXPECT_EQ(count(tip), 0u);
    gui->mouseMove(centreOf(bad));
    frame();
    frame();
    EXPECT_EQ(count(tip), 1u);
    gui->mouseMove(centreOf(good));
    frame();
    frame();
    EXPECT_EQ(count(tip), 0u);

    // A minimum it is below, given with more digits than the column shows: the tip keeps them.
    use("[minimum]\nv_max = 9.125\n");
    EXPECT_EQ(count("Требования «lift.toml»: соответствуют 0 из 2"), 1u);
    EXPECT_EQ(count("не соответствует"), 2u);
    gui->mouseMove(centreOf(analysis::rideCellText(*analysis::findRideFigure("v_max"), rides[0])));
    frame();
    frame();
    EXPECT_EQ(count("мин. 9.125 м/с"), 1u);

    // Without requirements the table is as it always was; the rides were found once.
    cache.useRequirements(nullptr);
    frame();
    EXPECT_EQ(count("Итог"), 0u);
    EXPECT_EQ(count("Требования"), 0u);
    EXPECT_EQ(count("соответств"), 0u);
    EXPECT_EQ(cache.rideTablesStarted(), 1);
}

TEST_F(RideVerdictsPanel, ARequirementsFileThatNoLongerLoadsSaysWhyAndJudgesNothing) {
    openSample();
    use("[maximum]\njerk_max = -1\n");
    const std::string reason = (dir.path() / "lift.toml").string() +
                               ":2: 'jerk_max' in [maximum] is negative, which the figure never is";
    EXPECT_EQ(count("Требования не загружены: " + reason), 1u);
    EXPECT_TRUE(red(colourOf("Требования не загружены")));
    EXPECT_EQ(count("Итог"), 0u);
    EXPECT_EQ(count("соответств"), 0u);
    EXPECT_EQ(count("Найдено поездок: 2"), 1u) << "the table stays";

    std::filesystem::remove(dir.path() / "lift.toml");
    cache.useRequirements(loadChosenRequirements((dir.path() / "lift.toml").string()));
    frame();
    EXPECT_EQ(count(":1: cannot read: No such file or directory"), 1u);
}

TEST_F(RideVerdictsPanel, ATableMadeWhileRequirementsAreChosenIsJudgedOnItsWorker) {
    const std::filesystem::path path = dir.path() / "lift.toml";
    std::ofstream(path) << "[maximum]\nx_pp_max = 1000\n";
    const RequirementsChoice choice = loadChosenRequirements(path.string());
    cache.useRequirements(choice);
    openSample();
    const RideTable* table = cache.ridesFor(list, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->verdicts.judgedBy, choice);
    EXPECT_EQ(count("Требования «lift.toml»: соответствуют 2 из 2; вверх и вниз: есть"), 1u);
    EXPECT_EQ(loadChosenRequirements(""), nullptr);
}

}  // namespace
}  // namespace trelvo::test
