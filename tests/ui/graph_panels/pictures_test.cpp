// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

struct Pictures : ChartPanel {};

TEST_F(Pictures, SavingAPictureAsksForAFileAndCapturesThePlotInTheNextFrame) {
    list.push_back(makeRecording(40));
    std::vector<std::string> offered;
    // The first request gets an empty name, which the panel takes as a cancelled save, and every
    // later request gets a fixed path, so one menu pick is a cancel and the next is a save.
    chooser = [&](const std::string& name) {
        offered.push_back(name);
        return offered.size() == 1 ? std::string() : "/pictures/plot.png";
    };
    frame();
    frame();
    menu(0, 0, 50.0, "Сохранить как PNG…");  // cancelled
    // The panel offers the file name once, built from the recording and the tab.
    EXPECT_EQ(offered, std::vector<std::string>{"TEST-Акселерация.png"});
    EXPECT_TRUE(plot::TakeCaptures().empty());

    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    // Opens the plot's menu again at 50 ms, this time through a mouse click rather than the
    // fixture's menu helper.
    gui->click(
        ImVec2(pixelOf(0, 0, 50.0), y), [this] { draw(); }, 1);
    // The menu's popup window is named after the hashed id of "plot_menu", so its items are
    // reached under that name; 32 bytes fit the 17 characters and the terminator.
    char popup[32];
    std::snprintf(popup, sizeof popup, "##Popup_%08x",
                  itemId("Test", {idAt(0), "Tabs", kTabs[0], "plot_menu"}));
    gui->activate(itemId(popup, {"Сохранить как PNG…"}));
    frame();
    EXPECT_TRUE(plot::TakeCaptures().empty()) << "not in the frame with the menu";
    frame();
    std::vector<plot::PlotCapture> captures = plot::TakeCaptures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].path, "/pictures/plot.png");
    // The capture rectangle is the plot's frame.
    EXPECT_EQ(captures[0].min.x, plotOf(0, 0).frame.Min.x);
    EXPECT_EQ(captures[0].max.y, plotOf(0, 0).frame.Max.y);
    // The capture's callback reports an error text; the panel shows it as a failure line.
    captures[0].done("Permission denied");
    frame();
    EXPECT_EQ(count("Не удалось сохранить /pictures/plot.png: Permission denied"), 1u);
    // An empty text means success, and the success line takes the place of the failure line.
    captures[0].done("");
    frame();
    EXPECT_EQ(count("Сохранено: /pictures/plot.png"), 1u);
    EXPECT_EQ(count("Не удалось"), 0u);
}

}  // namespace
}  // namespace trelvo::test
