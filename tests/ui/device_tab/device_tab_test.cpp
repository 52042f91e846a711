// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/device_tab/device_tab.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "device/dat_reader.h"
#include "device/device_fixture.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "system/display_text.h"

namespace trelvo {
namespace {

using test::Drawn;
using test::drawnGlyphs;
using test::glyphsOf;
using test::GuiHarness;
using test::itemId;
using test::occurrences;
using test::record;
using test::TempDir;

// Gathers each entry's full path in the order directory_iterator yields it; that order is
// unspecified, so the tests build their expected drop-down text from this listing instead of
// sorting.
std::vector<std::string> listing(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        paths.push_back(entry.path().string());
    }
    return paths;
}

// A .DAT file of `records` records.
std::vector<std::uint8_t> recording(std::size_t records) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < records; ++i) {
        // One record per index with three fixed fields; only the field at offset 0 varies, taking
        // the index cast to a byte, so it wraps modulo 256 past index 255.
        const auto r = record({{0, static_cast<std::uint8_t>(i)}, {5, 0x08}, {36, 15}});
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// Keeps only newline-terminated pieces: a trailing piece without '\n' is dropped and empty input
// gives no lines, e.g. "a\nb\n" gives {"a", "b"} but "a\nb" gives {"a"}.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Each test runs drawDeviceTab inside GuiHarness frames, with the folder dialog replaced by a
// lambda that answers from `folders` and records where it started.
struct DeviceTab : ::testing::Test {
    GuiHarness gui;
    DeviceTabState state;
    DataSetList dataSets;
    // Some tests swap its decode, motion and append hooks to inject failures or limits.
    RecordingLoader loader;
    std::vector<std::string> folders;    // what the dialog answers, one per press
    std::vector<std::string> startedIn;  // where each dialog opened
    // Counts dialog presses and indexes `folders`; folders.at throws if a test presses the folder
    // button more often than it queued answers.
    int dialogs = 0;
    float lastItemHeight = 0;  // of the last widget the panel drew: 1 for the separator

    // IDs are computed from the window name "Test" and the widget labels, so widgets can be
    // activated without locating them on screen.
    const ImGuiID folderButton = itemId("Test", {"Выберите папку"});
    const ImGuiID entryList = itemId("Test", {".DAT Файл устройства"});
    const ImGuiID reopenButton = itemId("Test", {"##reopen"});
    // Entries live in the combo popup window "##Combo_00" and are keyed by their position, so
    // entry(n) is the n-th path in listing order.
    static ImGuiID entry(int position) { return itemId("##Combo_00", {position, "##entry"}); }

    // Both streams stay captured for the whole test so out() and err() can compare exactly what
    // the panel printed.
    void SetUp() override {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    // Hands back what is left, gtest's own failure messages among it.
    void TearDown() override {
        // Echoing whatever is still captured keeps gtest's failure messages visible after the
        // test.
        std::cout << testing::internal::GetCapturedStdout();
        std::cerr << testing::internal::GetCapturedStderr();
    }
    // What the panel wrote since the test began or since the last call.
    static std::string out() {
        // Reading ends the capture, so it is restarted at once; a later call then sees only what
        // came after this one.
        std::string text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return text;
    }
    static std::string err() {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    void drawPanel() {
        // A fixed window at the origin keeps layout, and therefore click positions, identical from
        // frame to frame.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 720));
        ImGui::Begin("Test");
        drawDeviceTab(
            state,
            [this](const std::string& start) {
                startedIn.push_back(start);
                // Post-increment: the first press reads folders[0], the second folders[1], and so
                // on.
                return folders.at(static_cast<std::size_t>(dialogs++));
            },
            dataSets, loader);
        // Read right after drawDeviceTab returns, so it measures the panel's last item; a height
        // of 1 identifies the separator.
        lastItemHeight = ImGui::GetItemRectSize().y;
        ImGui::End();
    }
    void frame() {
        gui.frame([this] { drawPanel(); });
    }
    void press(ImGuiID id) {
        gui.activate(id);
        frame();
    }
    bool listOpen() {
        // The popup's ID is derived from the combo label plus "##ComboPopup", matching how the
        // combo registers it.
        return ImGui::IsPopupOpen(itemId("Test", {".DAT Файл устройства", "##ComboPopup"}),
                                  ImGuiPopupFlags_None);
    }
    Drawn drawnInList() {
        ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
        // An absent or inactive popup window yields an empty Drawn, so a closed list reads as no
        // text.
        return popup != nullptr && popup->Active ? drawnGlyphs(*popup->DrawList) : Drawn{};
    }
    std::u32string mainText() {
        return drawnGlyphs(*ImGui::FindWindowByName("Test")->DrawList).glyphs;
    }
    std::u32string listText() { return drawnInList().glyphs; }
    // Clicks the entry of the drop-down that shows `text`, where it is drawn.
    void clickEntryShowing(const std::string& text) {
        const Drawn drawn = drawnInList();
        // centres is indexed like glyphs, so the index of the match's first glyph gives the point
        // to click; the ASSERT_NE only returns from this helper, not from the test.
        const auto at = drawn.glyphs.find(glyphsOf(text));
        ASSERT_NE(at, std::u32string::npos) << text;
        gui.click(drawn.centres[at], [this] { drawPanel(); });
    }
    // Chooses `folder` in the dialog and opens the drop-down.
    void openFolder(const std::string& folder) {
        // The answer must be queued before the press, since the dialog lambda reads it during that
        // frame; the second press opens the combo.
        folders.push_back(folder);
        press(folderButton);
        press(entryList);
    }
};

TEST_F(DeviceTab, FirstFrameShowsTheFolderButtonAndTheSeparatorAlone) {
    // In the first frame, only the window title and the button label are drawn, and no dialog has
    // run.
    frame();
    EXPECT_EQ(mainText(), glyphsOf("Test") + glyphsOf("Выберите папку"));
    EXPECT_EQ(lastItemHeight, 1.0f);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(out(), "");
    EXPECT_EQ(err(), "");
}

TEST_F(DeviceTab, CancellingTheDialogListsTheEmptyPathAndFailsOncePerFrame) {
    // An empty answer still counts as a choice: the folder becomes "" and the printed line begins
    // with the empty path.
    openFolder("");
    EXPECT_EQ(state.selectedFolder, "");
    EXPECT_TRUE(state.folderChosen);
    EXPECT_EQ(occurrences(mainText(), glyphsOf("Select file")), 1u);
    EXPECT_TRUE(listOpen());
    // Four frames run in all; three failure lines mean one per frame after the frame in which the
    // folder was chosen.
    frame();
    frame();
    EXPECT_EQ(listText(), U"");
    EXPECT_EQ(lastItemHeight, 1.0f);
    EXPECT_EQ(out(), " - VAR - PATH\n");
    const std::vector<std::string> failures = lines(err());
    EXPECT_EQ(failures.size(), 3u);
    for (const std::string& line : failures) {
        // Each line must start with the prefix and carry some message after it.
        EXPECT_EQ(line.rfind("Error accessing folder: ", 0), 0u) << line;
        EXPECT_GT(line.size(), std::string("Error accessing folder: ").size()) << line;
    }
}

// Replaces cout's buffer with one that counts sync calls; a flush triggers sync, so one flush
// shows the line is pushed out as soon as it is written.
TEST(UseFolder, WritesItsLineAndFlushesItAtOnce) {
    // Whoever reads Trelvo's output through a pipe sees the line when the folder is chosen.
    struct Recorder : std::stringbuf {
        int flushes = 0;
        int sync() override {
            ++flushes;
            return std::stringbuf::sync();
        }
    } recorder;
    std::streambuf* const standardOutput = std::cout.rdbuf(&recorder);
    DeviceTabState state;
    useFolder(state, "/home/u/rec");
    // Restored before the expectations so gtest's own messages do not land in the recorder.
    std::cout.rdbuf(standardOutput);
    EXPECT_EQ(recorder.str(), "/home/u/rec - VAR - PATH\n");
    EXPECT_EQ(recorder.flushes, 1);
}

TEST_F(DeviceTab, AnEmptyFolderOpensAnEmptyList) {
    // An existing but empty folder lists nothing and reports no error.
    TempDir dir;
    openFolder(dir.path().string());
    frame();
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(listText(), U"");
    EXPECT_EQ(out(), dir.path().string() + " - VAR - PATH\n");
    EXPECT_EQ(err(), "");
}

TEST_F(DeviceTab, ListsEveryEntryInListingOrderAndOpensASubfolderAsAnEmptyRecording) {
    TempDir dir;
    dir.write("A.DAT", recording(2));
    // A non-.DAT file and a subfolder are listed too: the panel shows every directory entry.
    dir.write("notes.txt", {'h', 'i'});
    std::filesystem::create_directory(dir.path() / "sub");
    const std::vector<std::string> paths = listing(dir.path());
    openFolder(dir.path().string());
    frame();
    std::u32string expected;
    for (const std::string& path : paths) expected += glyphsOf(path);
    EXPECT_EQ(listText(), expected);

    // The position of "sub" in the listing is its entry index in the drop-down.
    const auto sub = std::find(paths.begin(), paths.end(), (dir.path() / "sub").string());
    press(entry(static_cast<int>(sub - paths.begin())));
    ASSERT_EQ(dataSets.size(), 1u);
    EXPECT_EQ(dataSets[0].filePath, *sub);
    EXPECT_EQ(dataSets[0].fileName, "sub");
    // A directory opens without error and gives a data set with no samples.
    EXPECT_TRUE(dataSets[0].decodedSamples.empty());
    EXPECT_TRUE(dataSets[0].motionSamples.empty());
    EXPECT_EQ(err(), "");
}

TEST_F(DeviceTab, OpeningAnEntryAppendsItsRecordingAndLeavesTheListOpen) {
    TempDir dir;
    // Three records give three decoded samples, compared against decodeFile and computeMotion run
    // directly.
    const std::string path = dir.write("A.DAT", recording(3));
    openFolder(dir.path().string());
    EXPECT_EQ(lastItemHeight, 1.0f);

    press(entry(0));
    ASSERT_EQ(dataSets.size(), 1u);
    const DataSet& opened = dataSets[0];
    EXPECT_EQ(opened.filePath, path);
    EXPECT_EQ(opened.fileName, "A.DAT");
    EXPECT_EQ(opened.decodedSamples, decodeFile(path));
    EXPECT_EQ(opened.decodedSamples.size(), 3u);
    EXPECT_EQ(opened.motionSamples, computeMotion(opened.decodedSamples));
    EXPECT_EQ(opened.index, 0);
    EXPECT_FALSE(opened.byHeight);
    EXPECT_FALSE(opened.zeroAxes);
    EXPECT_EQ(state.selectedFile, path);
    EXPECT_TRUE(state.fileLoaded);
    EXPECT_TRUE(listOpen());
    // In the frame of the load: the preview, but neither the re-open row nor the separator.
    EXPECT_EQ(occurrences(mainText(), glyphsOf(path)), 1u);
    EXPECT_NE(lastItemHeight, 1.0f);

    // From the next frame on, the path shows twice, once in the combo preview and once in the
    // re-open row, and the separator is drawn last again.
    frame();
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(listText(), glyphsOf(path));
    EXPECT_EQ(occurrences(mainText(), glyphsOf(path)), 2u);
    EXPECT_EQ(occurrences(mainText(), glyphsOf("Открыть файл - ")), 1u);
    EXPECT_EQ(lastItemHeight, 1.0f);
    EXPECT_EQ(dataSets.size(), 1u);
    EXPECT_EQ(out(), dir.path().string() + " - VAR - PATH\n");
    EXPECT_EQ(err(), "");
}

// Four copies are expected: two entry presses and two re-open presses, each appending, with no
// check against duplicates.
TEST_F(DeviceTab, EveryPressOfTheEntryOrOfTheReopenButtonAppendsAnotherCopy) {
    TempDir dir;
    const std::string path = dir.write("A.DAT", recording(2));
    openFolder(dir.path().string());
    press(entry(0));
    press(entry(0));
    // The re-open row is not drawn in the frame of a load, so a plain frame must run before the
    // button can be pressed.
    frame();
    press(reopenButton);
    EXPECT_NE(lastItemHeight, 1.0f);  // no separator in the frame of the load
    frame();
    press(reopenButton);
    ASSERT_EQ(dataSets.size(), 4u);
    for (const DataSet& d : dataSets) {
        EXPECT_EQ(d.filePath, path);
        EXPECT_EQ(d.fileName, "A.DAT");
        EXPECT_EQ(d.decodedSamples.size(), 2u);
    }
    EXPECT_EQ(state.selectedFile, path);
    EXPECT_TRUE(state.fileLoaded);
    EXPECT_EQ(err(), "");
}

// The first dialog starts at the seeded dialogFolder; after that, each start is the last folder
// chosen by dialog or by useFolder, and a cancelled answer leaves it unchanged.
TEST_F(DeviceTab, TheDialogOpensInTheFolderChosenLastWhereverItCameFrom) {
    state.dialogFolder = "/from/an/earlier/run";
    folders = {"/rec/a", "", "/rec/b", ""};
    press(folderButton);
    press(folderButton);  // cancelled: the last folder stays
    useFolder(state, "/rec/dropped");
    press(folderButton);
    press(folderButton);
    // Trace: answer "/rec/a" sets the next start; "" changes nothing; useFolder sets
    // "/rec/dropped"; answer "/rec/b" sets the fourth start.
    EXPECT_EQ(startedIn, (std::vector<std::string>{"/from/an/earlier/run", "/rec/a", "/rec/dropped",
                                                   "/rec/b"}));
    // Drains the two printed folder lines so TearDown does not echo them.
    out();
}

TEST_F(DeviceTab, ChoosingAnotherFolderHidesTheReopenRowAndKeepsThePreview) {
    TempDir first;
    TempDir second;
    const std::string path = first.write("A.DAT", recording(1));
    const std::string other = second.write("B.DAT", recording(1));
    openFolder(first.path().string());
    press(entry(0));
    frame();

    folders.push_back(second.path().string());
    press(folderButton);
    // Choosing a folder clears fileLoaded but keeps selectedFile, so the old path remains only as
    // the preview.
    EXPECT_EQ(state.selectedFolder, second.path().string());
    EXPECT_FALSE(state.fileLoaded);
    EXPECT_EQ(state.selectedFile, path);
    EXPECT_EQ(occurrences(mainText(), glyphsOf(path)), 1u);  // the preview alone
    EXPECT_EQ(lastItemHeight, 1.0f);
    frame();
    EXPECT_EQ(listText(), glyphsOf(other));
    EXPECT_EQ(out(), first.path().string() + " - VAR - PATH\n" + second.path().string() +
                         " - VAR - PATH\n");
    EXPECT_EQ(dataSets.size(), 1u);
}

TEST_F(DeviceTab, AFolderRemovedAfterItWasChosenFailsPerFrameAndTheReopenButtonStillWorks) {
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "rec";
    std::filesystem::create_directory(folder);
    const std::string path = (folder / "A.DAT").string();
    dir.write("rec/A.DAT", recording(2));
    openFolder(folder.string());
    press(entry(0));
    // Removing the folder after the load makes listing fail in each later frame: two plain frames
    // plus the re-open frame give three lines.
    std::filesystem::remove_all(folder);
    frame();
    frame();
    press(reopenButton);
    EXPECT_EQ(lines(err()).size(), 3u);
    ASSERT_EQ(dataSets.size(), 2u);
    // Re-open still appends a data set for the vanished file, with no samples.
    EXPECT_EQ(dataSets[1].filePath, path);
    EXPECT_EQ(dataSets[1].fileName, "A.DAT");
    EXPECT_TRUE(dataSets[1].decodedSamples.empty());
    EXPECT_TRUE(state.fileLoaded);
}

// ImGui reads "##" in a label as the end of the visible text and "###" as an identity of
// its own; a name is outside input and must show in full and keep to its own widget.
TEST_F(DeviceTab, NamesAreShownInFullAndEachEntryOpensItsOwnFile) {
    TempDir dir;
    // Five entries: all of them fit in the drop-down's height. "x###k" and "y###k" would be
    // one widget if the name made the identity.
    for (const char* name :
         {"a#b%s%n%%.DAT", "c##d.DAT", "x###k.DAT", "y###k.DAT", "bad\xFF\xD0z лифт.DAT"}) {
        dir.write(name, recording(1));
    }
    const std::vector<std::string> paths = listing(dir.path());
    openFolder(dir.path().string());
    frame();
    std::u32string expected;
    // Expected text comes from displayText of each path, the form the panel must draw for names
    // that are not plain text.
    for (const std::string& path : paths) expected += glyphsOf(platform::displayText(path));
    EXPECT_EQ(listText(), expected);

    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string shown = platform::displayText(paths[i]);
        // Clicking by visible text rather than by position checks that the widget under that text
        // is the one that opens the file.
        clickEntryShowing(shown);
        ASSERT_EQ(dataSets.size(), i + 1) << paths[i];
        EXPECT_EQ(dataSets[i].filePath, paths[i]);
        EXPECT_EQ(dataSets[i].decodedSamples.size(), 1u) << paths[i];  // opened byte for byte
        EXPECT_EQ(state.selectedFile, paths[i]);
        // The frame after the load draws the re-open row beside the preview.
        frame();
        // The preview and the re-open button.
        EXPECT_EQ(occurrences(mainText(), glyphsOf(shown)), 2u) << paths[i];
    }
    EXPECT_EQ(err(), "");
}

// A pipe would wait for a writer for ever and /dev/zero never ends: neither is read, each
// opens at once as a recording without samples, like a subfolder.
TEST_F(DeviceTab, APipeAndAnEndlessDeviceOpenAtOnceAsEmptyRecordings) {
    TempDir dir;
    // A named pipe with no writer; opening it for reading would block.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.DAT").c_str(), 0600), 0);
    // A symlink to /dev/zero, which yields bytes without end.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.DAT");
    const std::vector<std::string> paths = listing(dir.path());
    openFolder(dir.path().string());
    for (int position = 0; position < 2; ++position) {
        const auto started = std::chrono::steady_clock::now();
        press(entry(position));
        // Each load must return within a second, so neither file is actually read to the end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ASSERT_EQ(dataSets.size(), static_cast<std::size_t>(position + 1));
        EXPECT_EQ(dataSets.back().filePath, paths[static_cast<std::size_t>(position)]);
        EXPECT_TRUE(dataSets.back().decodedSamples.empty());
        EXPECT_TRUE(dataSets.back().motionSamples.empty());
    }
    // The record store holds no capacity afterwards, so nothing stays reserved by these loads.
    EXPECT_EQ(recordStore().capacity(), 0u);
    EXPECT_EQ(err(), "");
}

TEST_F(DeviceTab, ALoadThatNeedsMoreMemoryThanThereIsIsRefusedWithOneLine) {
    TempDir dir;
    const std::string path = dir.write("A.DAT", recording(3));
    // decodeFile gets a second argument of 100, under which this three-record file is expected to
    // be refused.
    loader.decode = [](std::string file) { return decodeFile(std::move(file), 100); };
    // An earlier recording with four samples shows that existing data sets are left untouched.
    DataSet earlier;
    earlier.fileName = "earlier";
    earlier.decodedSamples.resize(4);
    dataSets.push_back(earlier);
    openFolder(dir.path().string());
    press(entry(0));
    ASSERT_EQ(dataSets.size(), 2u);
    EXPECT_EQ(dataSets[0].decodedSamples.size(), 4u) << "the open recordings stay";
    // A data set is still appended for the refused file, with no samples.
    EXPECT_TRUE(dataSets[1].decodedSamples.empty());
    const std::vector<std::string> said = lines(err());
    ASSERT_EQ(said.size(), 1u);
    // The single line names the file, the amount the load needs, and what is available.
    EXPECT_EQ(said[0].rfind(path + ": not read: loading it needs ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find(" is available"), std::string::npos) << said[0];
    EXPECT_EQ(recordStore().capacity(), 0u);
}

// Names the loader hook that an OutOfMemory case makes throw.
enum class Step { decode, motion, append };

// Each instance throws std::bad_alloc from exactly one hook while `failing` is set; the test
// clears it to let a load succeed.
struct OutOfMemory : DeviceTab, ::testing::WithParamInterface<Step> {
    bool failing = true;
    void SetUp() override {
        DeviceTab::SetUp();
        // Captures `this` so each hook reads `failing` at call time, not at SetUp.
        const auto fails = [this](Step step) { return failing && GetParam() == step; };
        loader.decode = [fails](std::string path) {
            if (fails(Step::decode)) throw std::bad_alloc();
            return decodeFile(std::move(path));
        };
        loader.motion = [fails](const std::vector<Sample>& decoded) {
            if (fails(Step::motion)) throw std::bad_alloc();
            return computeMotion(decoded);
        };
        loader.append = [fails](DataSetList& list, DataSet&& dataSet) {
            if (fails(Step::append)) throw std::bad_alloc();
            appendDataSet(list, std::move(dataSet));
        };
        // A recording already in the list shows that a failed load neither removes nor adds
        // entries.
        DataSet earlier;
        earlier.fileName = "earlier";
        dataSets.push_back(earlier);
    }
};

TEST_P(OutOfMemory, IsReportedAndLeavesTheOpenListAsItWas) {
    TempDir dir;
    const std::string path = dir.write("A.DAT", recording(2));
    openFolder(dir.path().string());
    press(entry(0));
    EXPECT_EQ(dataSets.size(), 1u);
    EXPECT_EQ(dataSets[0].fileName, "earlier");
    // The failure is caught and printed as the folder-access prefix followed by the exception
    // text, and the panel keeps drawing.
    EXPECT_EQ(err(), "Error accessing folder: std::bad_alloc\n");
    EXPECT_EQ(state.selectedFile, path);
    EXPECT_EQ(state.fileLoaded, GetParam() == Step::append);  // set just before the append
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(lastItemHeight, 1.0f);  // the panel went on to the separator

    // The same from the re-open button.
    failing = false;
    press(entry(0));
    frame();
    failing = true;
    press(reopenButton);
    // Two: the earlier entry plus the one successful load; the failed re-open adds nothing.
    EXPECT_EQ(dataSets.size(), 2u);
    EXPECT_EQ(err(), "Error accessing folder: std::bad_alloc\n");
    EXPECT_EQ(lastItemHeight, 1.0f);
    EXPECT_TRUE(state.fileLoaded);
}

// Gives each parameter a readable test-name suffix; the final return covers a value outside the
// enum.
std::string stepName(const ::testing::TestParamInfo<Step>& info) {
    switch (info.param) {
        case Step::decode:
            return "Decode";
        case Step::motion:
            return "Motion";
        case Step::append:
            return "Append";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(DeviceTab, OutOfMemory,
                         ::testing::Values(Step::decode, Step::motion, Step::append), stepName);

}  // namespace
}  // namespace trelvo
