// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/run_app.h"
#include "device/device_fixture.h"
#include "support/files.h"
#include "support/gui_harness.h"
#include "ui/graph_panels/graph_panel.h"

namespace trelvo {
namespace {

using test::GuiHarness;
using test::itemId;

// Each test gets a fresh harness with a 1280×720 display, an empty list of data sets and a
// workspace bound to that list. The first two ShellPanels callbacks record their calls, so a test
// can count what drawMainPanel drew and in what order.
struct ShellFixture : ::testing::Test {
    GuiHarness gui{ImVec2(1280, 720)};
    DataSetList dataSets;
    // The workspace is built from dataSets, so dataSets must be declared above it: members are
    // initialised in declaration order.
    Workspace workspace{dataSets};
    int deviceTabCalls = 0;
    std::vector<std::size_t> panelCalls;
    // Holds the index field of each entry as the graph-panel callback sees it. Comparing it with
    // panelCalls shows whether the shell stamped the position before the call.
    std::vector<int> indexSeen;
    // The remaining members start null or empty. A test that needs one of them assigns it by name
    // before its first frame.
    ShellPanels panels{
        [this] { ++deviceTabCalls; },
        [this](std::size_t i) {
            panelCalls.push_back(i);
            indexSeen.push_back(dataSets[i].index);
        },
        nullptr,
        {},
        {},
        {},
        {},
    };
    // drawMainPanel reads this size through a lambda on every frame, so a change shows on the next
    // frame. It differs from the harness's 1280×720 display, which proves the panel follows this
    // value and not the display.
    ImVec2 framebuffer{1024, 600};

    void frame() {
        // One harness frame whose only content is the main panel. Every test that calls frame()
        // draws exactly this.
        gui.frame([this] { drawMainPanel(panels, workspace, [this] { return framebuffer; }); });
    }
};

TEST_F(ShellFixture, ChoosingAMenuItemTogglesItsCheckMarkAndNothingElse) {
    // These check marks live outside the fixture and keep their values between tests. Each run
    // therefore sets them false first.
    chooseFilesChecked = false;
    connectChecked = false;
    ASSERT_FALSE(workspace.sharedTimeAxis) << "off at start";
    frame();
    // Activating the menu only opens it. The popup's items have ids the harness can activate only
    // after the following frames.
    gui.activate(itemId("Trelvo", {"##menubar", "СОРК-1"}));
    frame();  // the menu opens
    frame();
    gui.activate(itemId("##Menu_00", {"Выбрать файлы"}));
    frame();
    EXPECT_TRUE(chooseFilesChecked);
    EXPECT_FALSE(connectChecked);

    // The same item chosen a second time clears the check mark it set, and it leaves the other
    // flags as they were.
    gui.activate(itemId("Trelvo", {"##menubar", "СОРК-1"}));
    frame();
    frame();
    gui.activate(itemId("##Menu_00", {"Выбрать файлы"}));
    frame();
    EXPECT_FALSE(chooseFilesChecked);
    EXPECT_FALSE(connectChecked);
    EXPECT_FALSE(workspace.sharedTimeAxis);

    gui.activate(itemId("Trelvo", {"##menubar", "СОРК-1"}));
    frame();
    frame();
    // A different item toggles workspace.sharedTimeAxis alone.
    gui.activate(itemId("##Menu_00", {"Общая ось времени"}));
    frame();
    EXPECT_TRUE(workspace.sharedTimeAxis);
    EXPECT_FALSE(chooseFilesChecked);
    EXPECT_FALSE(connectChecked);
}

TEST_F(ShellFixture, FillsTheFramebufferFromTheTopLeftCorner) {
    frame();
    // A second frame runs before the window is read, so the position and size drawMainPanel asks
    // for have been applied.
    frame();
    ImGuiWindow* window = ImGui::FindWindowByName("Trelvo");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Pos.x, 0.0f);
    EXPECT_EQ(window->Pos.y, 0.0f);
    EXPECT_EQ(window->Size.x, 1024.0f);
    EXPECT_EQ(window->Size.y, 600.0f);

    // The window pointer stays valid across frames, so the same object is read again once the
    // smaller framebuffer is applied.
    framebuffer = ImVec2(800, 500);
    frame();
    frame();
    EXPECT_EQ(window->Size.x, 800.0f);
    EXPECT_EQ(window->Size.y, 500.0f);
    // Every bit of the mask must be set in the window's flags, whatever other flags it has.
    EXPECT_EQ(window->Flags & 1062, 1062);
}

TEST_F(ShellFixture, AWindowOverThePanelStaysInFrontWhenThePanelIsClicked) {
    int drawn = 0;
    // This window is set up to be drawn after the panel and to overlap it: it spans x 300–600 and
    // y 100–300.
    panels.drawCompareWindow = [&] {
        ++drawn;
        ImGui::SetNextWindowPos(ImVec2(300, 100));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Over");
        ImGui::End();
    };
    frame();
    EXPECT_EQ(drawn, 1) << "once per frame, after the panel";
    // Walks the window list from the last window to the first. It skips inactive windows and those
    // with a parent, so it returns the topmost active top-level window, or nullptr if there is
    // none.
    const auto frontmost = [] {
        const ImVector<ImGuiWindow*>& windows = GImGui->Windows;  // back to front
        for (int i = windows.Size - 1; i >= 0; --i) {
            if (windows[i]->Active && windows[i]->ParentWindow == nullptr) return windows[i];
        }
        return static_cast<ImGuiWindow*>(nullptr);
    };
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_STREQ(frontmost()->Name, "Over");
    const auto draw = [this] { drawMainPanel(panels, workspace, [this] { return framebuffer; }); };
    // The point (100, 400) lies outside "Over", so the click lands on the panel itself.
    gui.click(ImVec2(100, 400), draw);
    frame();
    EXPECT_STREQ(GImGui->NavWindow->Name, "Trelvo") << "the panel has the focus";
    EXPECT_STREQ(frontmost()->Name, "Over");
}

TEST_F(ShellFixture, DrawsTheDeviceTabThenEveryPanelStampedWithItsPosition) {
    dataSets.resize(3);
    // Entry 2 gets index 7, yet indexSeen expects 2. This shows the shell overwrites each index
    // with the entry's position before drawing it.
    dataSets[2].index = 7;
    frame();
    EXPECT_EQ(deviceTabCalls, 1);
    EXPECT_EQ(panelCalls, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(indexSeen, (std::vector<int>{0, 1, 2}));
}

TEST_F(ShellFixture, TheArchiveTabStandsBesideTheDevicesAndHandsItBackWhenItOpensRecordings) {
    int archiveCalls = 0;
    bool opened = false;
    panels.drawArchiveTab = [&] { ++archiveCalls; };
    // std::exchange hands back true once and resets the flag, just as a one-shot "recordings
    // opened" report behaves.
    panels.takeRecordingsOpened = [&] { return std::exchange(opened, false); };
    frame();
    EXPECT_EQ(archiveCalls, 0) << "«СОРК-1» is in front at start";
    ImGuiTabBar* tabs = GImGui->TabBars.GetByKey(itemId("Trelvo", {"main_tabs"}));
    ASSERT_NE(tabs, nullptr);
    // Setting NextSelectedTabId selects "Архив" on the next frame, as a click on the tab would.
    tabs->NextSelectedTabId = itemId("Trelvo", {"main_tabs", "Архив"});
    frame();
    frame();
    // The tab is drawn in both frames after the switch, so the count is 2.
    EXPECT_EQ(archiveCalls, 2);
    const int deviceCalls = deviceTabCalls;
    frame();
    EXPECT_EQ(deviceTabCalls, deviceCalls) << "stays on «Архив»";
    opened = true;  // a visit's recordings opened in this frame
    frame();
    frame();
    // The count reaches 3 in the checking frame and 4 in the frame that reports the opening. In
    // the frame after that, «СОРК-1» is drawn instead, so the count stays at 4.
    EXPECT_EQ(archiveCalls, 4);
    EXPECT_GT(deviceTabCalls, deviceCalls) << "«СОРК-1» brought to the front";
    EXPECT_FALSE(opened);
}

TEST_F(ShellFixture, APanelThatClosesItsEntryLetsTheNextOneWaitAFrame) {
    dataSets.resize(3);
    for (int i = 0; i < 3; ++i) {
        dataSets[static_cast<std::size_t>(i)].fileName = std::string(1, 'A' + i);
    }
    std::vector<std::string> drawn;
    panels.drawGraphPanel = [&](std::size_t i) {
        drawn.push_back(dataSets[i].fileName);
        // Closing entry 0 inside the loop shifts B to position 0 and C to 1. The loop goes on at
        // position 1, so B is skipped for this frame.
        if (dataSets[i].fileName == "A") closeDataSet(dataSets, i);
    };
    frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"A", "C"}));  // B moved into position 0
    drawn.clear();
    frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"B", "C"}));
    // The next frame restamps the surviving entries with their new positions.
    EXPECT_EQ(dataSets[0].index, 0);
    EXPECT_EQ(dataSets[1].index, 1);
}

TEST(Font, GlyphTableCoversLatin1CyrillicAndTheSignsOfTheInterface) {
    // The list holds pairs of first and last code points, ended by 0. A single character appears
    // as a pair with equal bounds; 15 values give seven pairs and the terminator.
    const std::vector<ImWchar> expected{0x20,   0xFF,   0x400,  0x44F,  0x451,
                                        0x451,  0x2014, 0x2014, 0x2026, 0x2026,
                                        0x2116, 0x2116, 0x2192, 0x2192, 0};
    EXPECT_EQ(std::vector<ImWchar>(fontGlyphRanges, fontGlyphRanges + 15), expected);
}

// Handed to the library, any of these would stop the program in the atlas build.
TEST(Font, AMissingFileOrOneThatIsNoReadableFontFallsBackToTheDefaultFont) {
    test::TempDir dir;
    // The test relies on this system font being installed.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string whole = test::readFile(font);
    // The file must be larger than 4096 bytes, so the 4096-byte copy really is a cut-off font.
    ASSERT_GT(whole.size(), 4096u);
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // The bad inputs are a missing path, plain text, the first 4096 bytes, only the first 12
    // bytes, and a copy whose first four bytes are replaced by "wOFF".
    const std::string paths[] = {
        "/nonexistent/Tahoma.ttf",
        dir.write("notes.ttf", bytes("not a font at all, only some text\n")),
        dir.write("truncated.ttf", bytes(whole.substr(0, 4096))),
        dir.write("header-only.ttf", bytes(whole.substr(0, 12))),
        dir.write("woff.ttf", bytes("wOFF" + whole.substr(4))),
    };
    for (const std::string& path : paths) {
        // A fresh harness for each path keeps one case's font atlas from leaking into the next.
        GuiHarness gui;
        EXPECT_FALSE(loadUiFont(path.c_str())) << path;
        // After a refusal the atlas holds exactly one font, the default at 13 px. A good font
        // loads at 14 px.
        ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << path;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 13.0f) << path;
    }
    GuiHarness gui;
    EXPECT_TRUE(loadUiFont(font.c_str()));
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 14.0f);
}

TEST(Font, TheContentScaleSizesFontAndStyleAfreshEachTime) {
    GuiHarness gui;
    const std::string font = uiFontPath();
    ASSERT_FALSE(font.empty());
    // The window moves from a screen at 200 % to one at 150 % and back to a plain one: each
    // time the sizes follow that screen alone, never the product of the scales so far.
    for (const float scale : {2.0f, 1.5f, 1.0f}) {
        // Each call is checked against a fresh dark style scaled once. Sizes left over from an
        // earlier scale would make 1.5 show up as 3.0.
        applyContentScale(font.c_str(), scale);
        ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 14.0f * scale);
        ImGuiStyle expected;
        ImGui::StyleColorsDark(&expected);
        expected.ScaleAllSizes(scale);
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.FramePadding.x, expected.FramePadding.x) << scale;
        EXPECT_EQ(style.FramePadding.y, expected.FramePadding.y) << scale;
        EXPECT_EQ(style.ItemSpacing.y, expected.ItemSpacing.y) << scale;
        EXPECT_EQ(style.ScrollbarSize, expected.ScrollbarSize) << scale;
        // Colours are not scaled: a button's blue component matches the plain dark style.
        EXPECT_EQ(style.Colors[ImGuiCol_Button].z, expected.Colors[ImGuiCol_Button].z);
    }
    // At scale 1 the style is the dark style as it always was.
    EXPECT_EQ(ImGui::GetStyle().FramePadding.x, ImGuiStyle().FramePadding.x);
    // The loop ends at scale 1.0. The default ImGuiStyle has the same sizes as the dark style,
    // because StyleColorsDark sets only colours.
    EXPECT_EQ(ImGui::GetStyle().WindowPadding.y, ImGuiStyle().WindowPadding.y);

    applyContentScale("/nonexistent/Tahoma.ttf", 2.0f);  // the built-in font scales too
    // Without the file, the built-in 13 px font is used and doubled: 13 × 2 = 26.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 26.0f);
}

}  // namespace
}  // namespace trelvo
