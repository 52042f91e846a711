// SPDX-License-Identifier: GPL-3.0-or-later
// The tab «Архив» headless, on a real SQLite archive of visits of our own making.
//
// Sections: the archive; the fleet table's logic; the history plot's lines; the tab drawn;
// the archive's notes in the panels' header lines.

#include "ui/archive_tab/archive_tab.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "archive/visit.h"
#include "sample_recordings/recording.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/temp_dir.h"
#include "ui/archive_tab/recording_notes.h"
#include "ui/plot/axis.h"

namespace trelvo::test {
namespace {

using namespace std::chrono;
using archive::LiftRow;

// --- The archive ---

year_month_day day(int d) { return year{2026} / December / d; }

// A visit of `lift` on December `d`, judged against at most 15 mg of x_pp_max: one recording
// at `folder`/REC<d>.DAT with one ride per value of `xPp`.
archive::PreparedVisit visit(const std::string& lift, int d, const std::vector<double>& xPp,
                             const std::filesystem::path& folder) {
    archive::PreparedVisit v;
    v.card.lift.id = lift;
    v.card.lift.address = "ул. Садовая, 5, подъезд 2";
    v.card.lift.ratedSpeed = 1.6;
    v.card.visit.date = day(d);
    v.card.visit.purpose = "периодическое";
    v.card.visit.engineer = "Иванов И. И.";
    v.card.visit.requirements = "req.toml";
    // The requirements come from a one-section TOML text whose only limit is a maximum of 15 for
    // x_pp_max, so a ride above 15 makes the recording fail.
    v.requirements =
        acceptance::parseRequirements("[maximum]\nx_pp_max = 15.0\n", "req.toml").requirements;
    archive::MeasuredRecording r;
    r.fileName = "REC" + std::to_string(d) + ".DAT";
    r.path = (folder / r.fileName).string();
    // The sha256 field holds the lift and day joined, e.g. "12-3456-5", so each recording in the
    // fixture carries a different key.
    r.sha256 = lift + "-" + std::to_string(d);
    // Rides are numbered from 1, and the direction alternates: index 0 goes up (1), index 1 down
    // (-1), and so on.
    for (std::size_t i = 0; i < xPp.size(); ++i) {
        analysis::Ride ride;
        ride.number = static_cast<int>(i) + 1;
        ride.direction = i % 2 == 0 ? 1 : -1;
        ride.xPpMax = xPp[i];
        r.rides.rides.push_back(ride);
    }
    // The verdict is judged here from the rides just built; for the 10th with 10 and 20, the 20 is
    // above 15 and the recording fails.
    r.verdict = acceptance::judgeRecording(*v.requirements, r.rides);
    v.recordings.push_back(std::move(r));
    return v;
}

// An archive with lift 12-3456 visited on the 5th (rides 4, 6, 8: passing) and the 10th
// (rides 10, 20: failing), and lift 7-1 once (the 8th, rides 1, 2: passing), in an SQLite
// file. The rides go up and down in turn.
struct ArchiveFixture : ::testing::Test {
    // dir is declared before location, and members are built in that order, so dir.path() is ready
    // when location is built.
    TempDir dir;
    archive::Location location{archive::Location::Kind::sqlite,
                               (dir.path() / "archive.sqlite").string()};
    void SetUp() override {
        // The Archive goes out of scope at the end of SetUp, before any test opens the same file
        // through location.
        archive::Archive a(location);
        a.addVisit(visit("12-3456", 5, {4.0, 6.0, 8.0}, dir.path()), false);
        a.addVisit(visit("12-3456", 10, {10.0, 20.0}, dir.path()), false);
        a.addVisit(visit("7-1", 8, {1.0, 2.0}, dir.path()), false);
    }
};

// Builds a fleet row by hand; a missing lastDay leaves lastVisit unset, and an empty verdict
// stands for a lift not judged.
LiftRow row(const std::string& id, const std::string& address, std::optional<double> speed,
            int visits, std::optional<int> lastDay, const char* verdict,
            std::vector<std::string> growing = {}) {
    LiftRow r;
    r.lift.id = id;
    r.lift.address = address;
    r.lift.ratedSpeed = speed;
    r.visits = visits;
    if (lastDay) r.lastVisit = day(*lastDay);
    r.lastVerdict = verdict;
    r.growing = std::move(growing);
    return r;
}

// Lists only the lift ids in row order, so a sort's result can be compared as one vector.
std::vector<std::string> ids(const std::vector<LiftRow>& rows) {
    std::vector<std::string> out;
    for (const LiftRow& r : rows) out.push_back(r.lift.id);
    return out;
}

// --- The fleet table's logic ---

TEST(FleetTable, SortsByEveryColumnWithLiftsWithoutAValueLastEitherWay) {
    // Lift A has no speed, no last visit, no verdict and no growing figure, so it tests where
    // missing values land in each sort.
    const std::vector<LiftRow> fleet = {
        row("B", "ул. Лесная", 1.0, 3, 9, "fail", {"x_pp_max"}),
        row("A", "Проспект Мира", std::nullopt, 1, std::nullopt, ""),
        row("C", "ул. Больничная", 2.5, 2, 1, "pass", {"x_pp_max", "v_max"}),
    };
    struct Case {
        FleetColumn column;
        bool ascending;
        std::vector<std::string> order;
    };
    // Worked orders: speed ascending is B (1.0), C (2.5), then A with none; visits descending is B
    // 3, C 2, A 1; growing descending is C with two names, B with one, A with none.
    const Case cases[] = {
        {FleetColumn::id, true, {"A", "B", "C"}},
        {FleetColumn::id, false, {"C", "B", "A"}},
        {FleetColumn::address, true, {"A", "C", "B"}},  // «П» before «у», case aside
        {FleetColumn::ratedSpeed, true, {"B", "C", "A"}},
        {FleetColumn::ratedSpeed, false, {"C", "B", "A"}},  // no speed: last either way
        {FleetColumn::visits, false, {"B", "C", "A"}},
        {FleetColumn::lastVisit, true, {"C", "B", "A"}},
        {FleetColumn::lastVisit, false, {"B", "C", "A"}},
        {FleetColumn::verdict, true, {"C", "B", "A"}},  // passes, fails, not judged
        {FleetColumn::growing, false, {"C", "B", "A"}},
    };
    for (const Case& c : cases) {
        // Each case sorts a fresh copy, so every case starts from the fleet's given order.
        std::vector<LiftRow> rows = fleet;
        sortFleet(rows, c.column, c.ascending);
        // On failure, the column is printed as its number together with the direction.
        EXPECT_EQ(ids(rows), c.order) << static_cast<int>(c.column) << " " << c.ascending;
    }
}

TEST(FleetTable, TheFilterMatchesNumberOrAddressInEitherCase) {
    const std::vector<LiftRow> rows = {
        row("12-3456", "ул. Садовая, 5", 1.0, 1, 1, ""),
        row("AB-7", "Ёлочная, 1", 1.0, 1, 1, ""),
        row("99-0001", "ул. САДОВАЯ, 12", 1.0, 1, 1, ""),
    };
    // filterFleet returns indices into the rows, not rows; an empty filter keeps every index in
    // order.
    EXPECT_EQ(filterFleet(rows, ""), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(filterFleet(rows, "садовая"), (std::vector<std::size_t>{0, 2}));
    // An uppercase Ё in the query matches the ё in the address, so the case folding covers
    // Cyrillic letters beyond plain ASCII.
    EXPECT_EQ(filterFleet(rows, "ЁЛОЧ"), (std::vector<std::size_t>{1}));
    EXPECT_EQ(filterFleet(rows, "ab-"), (std::vector<std::size_t>{1}));
    // A query can match inside the id, not only at its start.
    EXPECT_EQ(filterFleet(rows, "3456"), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(filterFleet(rows, "Лесная").empty());
}

TEST(FleetTable, VerdictsInTheirWordsTheFailureRedAndGrowingFiguresByName) {
    EXPECT_STREQ(verdictLook("pass").text, "соответствует");
    EXPECT_STREQ(verdictLook("fail").text, "не соответствует");
    EXPECT_STREQ(verdictLook("").text, "без требований");
    // The failure's colour is checked as red by its channels: red above 0.9 and green below 0.5.
    const ImVec4 red = verdictLook("fail").colour;
    EXPECT_GT(red.x, 0.9f);
    EXPECT_LT(red.y, 0.5f);
    for (const char* verdict : {"pass", ""}) {
        const ImVec4 c = verdictLook(verdict).colour;
        EXPECT_FALSE(c.x == red.x && c.y == red.y && c.z == red.z) << verdict;
    }
    const LiftRow r = row("1", "", 1.6, 2, 10, "fail", {"x_pp_max", "v_max"});
    // Growing figures are shown by their display names, joined with ", " in the order the row
    // lists them.
    EXPECT_EQ(fleetCellText(r, FleetColumn::growing), "X пик-пик, Vмакс");
    EXPECT_EQ(fleetCellText(r, FleetColumn::lastVisit), "10.12.2026");
    EXPECT_EQ(fleetCellText(r, FleetColumn::ratedSpeed), "1.6");
    // A row without a last visit shows an empty cell, not a date.
    EXPECT_EQ(
        fleetCellText(row("1", "", std::nullopt, 0, std::nullopt, ""), FleetColumn::lastVisit), "");
}

TEST(Background, WorkStartedAgainNeverWaitsForWorkStillRunning) {
    // The gate keeps the first job blocked until the end of the test, so it is still running when
    // the second job starts.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    Background<int> work;
    work.start([opened] {
        opened.wait();  // a read of a server that does not answer
        return 1;
    });
    EXPECT_TRUE(work.running());
    // take gives nothing while the job runs.
    EXPECT_EQ(work.take(), std::nullopt);
    work.start([] { return 2; });  // would never return if it waited for the first
    std::optional<int> result;
    // Polls for up to about 2000 × 1 ms for the second job's result.
    for (int i = 0; i < 2000 && !result; ++i) {
        result = work.take();
        std::this_thread::sleep_for(milliseconds(1));
    }
    EXPECT_EQ(result, 2) << "the second work's result, not the first's";
    EXPECT_FALSE(work.running());
    EXPECT_EQ(work.take(), std::nullopt) << "taken once";
    // Opening the gate lets the first job's thread return before the test ends.
    gate.set_value();
}

// --- The history plot's lines ---

TEST_F(ArchiveFixture, TheHistoryPlotHasEveryRideTheMediansAndTheLastLimit) {
    const LiftPage page = readLiftPage(location, "12-3456");
    ASSERT_EQ(page.error, "");
    ASSERT_EQ(page.visits.size(), 2u);
    // For x_pp_max, the medians are 6 for the 5th ({4, 6, 8}) and 15 for the 10th ({10, 20}).
    const HistoryLines lines =
        historyLines(*analysis::findRideFigure("x_pp_max"), page.rides, page.history);
    const float fifth = dayNumber(day(5));
    const float tenth = dayNumber(day(10));
    EXPECT_EQ(lines.rideDays, (std::vector<float>{fifth, fifth, fifth, tenth, tenth}));
    EXPECT_EQ(lines.rideValues, (std::vector<float>{4, 6, 8, 10, 20}));
    EXPECT_EQ(lines.medianDays, (std::vector<float>{fifth, tenth}));
    EXPECT_EQ(lines.medianValues, (std::vector<float>{6, 15}));
    EXPECT_EQ(lines.limitMax, (std::vector<float>{15, 15}));
    EXPECT_TRUE(lines.limitMin.empty());
    ASSERT_EQ(lines.limitDays.size(), 2u);
    // The limit line runs 3 days before the first visit and 3 days after the last, and the x view
    // spans the same range.
    EXPECT_EQ(lines.limitDays[0], fifth - 3) << "at least 3 days either side";
    EXPECT_EQ(lines.limitDays[1], tenth + 3);
    ASSERT_TRUE(lines.xView && lines.yView);
    EXPECT_EQ(*lines.xView, (plot::Range{fifth - 3, tenth + 3}));
    // Values span 4 to 20; a twentieth of the span, 16 / 20 = 0.8, pads each side, giving 3.2 to
    // 20.8.
    EXPECT_NEAR(lines.yView->min, 4 - 0.8, 1e-6) << "a twentieth of 4 to 20 below and above";
    EXPECT_NEAR(lines.yView->max, 20 + 0.8, 1e-6);
    EXPECT_EQ(plot::formatValue(plot::kDateFormat, tenth), "10.12.2026");

    // A figure without a limit and without values: no points, no limit.
    const HistoryLines sound =
        historyLines(*analysis::findRideFigure("sound_max"), page.rides, page.history);
    EXPECT_TRUE(sound.rideDays.empty());
    EXPECT_TRUE(sound.medianDays.empty());
    EXPECT_TRUE(sound.limitDays.empty());
    EXPECT_FALSE(sound.yView);
}

// --- The tab drawn ---

struct ArchiveTab : ArchiveFixture {
    // The harness is optional so it can be built in SetUp, after the archive file exists.
    std::optional<GuiHarness> gui;
    ArchiveTabState state;
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> programs;
    std::string programFailure;
    std::string chosenFolder;  // what the folder dialog returns
    ArchiveTabCollaborators with;

    void SetUp() override {
        ArchiveFixture::SetUp();
        gui.emplace(ImVec2(1280, 900));
        ASSERT_TRUE(useUiFont());
        // The tab state is pointed at the fixture's SQLite file; the fleet is then read in the
        // background by the frames that follow.
        useArchive(state, location.target);
        // Each collaborator records what the tab asked for, so tests can check the calls without
        // real dialogs or processes.
        with.openRecording = [this](const std::string& path) { opened.push_back(path); };
        // A recording counts as open once openRecording has been called with its path.
        with.isOpen = [this](const std::string& path) {
            return std::find(opened.begin(), opened.end(), path) != opened.end();
        };
        with.chooseSaveFile = [this](const std::string& name) {
            return (dir.path() / ("out-" + name)).string();
        };
        // runProgram returns programFailure, which is empty until a test sets a message, so a run
        // succeeds by default.
        with.runProgram = [this](const std::vector<std::string>& argv) {
            programs.push_back(argv);
            return programFailure;
        };
        with.chooseFolder = [this] { return chosenFolder; };
    }
    // The tab fills the whole display, so the harness can find drawn text at its centre.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Test", nullptr, ImGuiWindowFlags_NoSavedSettings);
        drawArchiveTab(state, with);
        ImGui::End();
    }
    void frame() {
        gui->frame([this] { draw(); });
    }
    // Frames until what was being read in the background is shown.
    void settle() {
        // Waits up to 400 frames, 5 ms apart, for all four background jobs; the two extra frames
        // give the tab time to take the results and draw them.
        for (int i = 0; i < 400; ++i) {
            frame();
            if (!state.fleetRead.running() && !state.pageRead.running() &&
                !state.protocolRun.running() && !state.addJob.running()) {
                frame();
                frame();
                return;
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        FAIL() << "the background work did not end";
    }
    // Counts how often the text's glyphs appear, in sequence, among the glyphs drawn in the last
    // frame.
    std::size_t count(const std::string& text) const {
        return occurrences(shownGlyphs(), glyphsOf(text));
    }
    // The click is placed at the centre of the drawn text, and the results of any work it started
    // are waited for.
    void click(const std::string& text) {
        const std::optional<ImVec2> centre = shownCentre(text);
        ASSERT_TRUE(centre) << text << " is not drawn";
        gui->click(*centre, [this] { draw(); });
        settle();
    }
};

TEST_F(ArchiveTab, TheFleetThenALiftsPageWithItsVisitsAndHistoryOnAClick) {
    settle();
    // "2 из 2" is the number of lifts shown out of all lifts; with no filter, both lifts are
    // shown.
    EXPECT_EQ(count("Лифтов: 2 из 2"), 1u);
    EXPECT_EQ(count("12-3456"), 1u);
    EXPECT_EQ(count("7-1"), 1u);
    EXPECT_EQ(count("не соответствует"), 1u) << "12-3456's last visit failed";
    EXPECT_EQ(count("10.12.2026"), 1u);
    EXPECT_EQ(count("X пик-пик"), 1u) << "grew from a median of 6 to 15";

    click("12-3456");
    EXPECT_EQ(count("Лифт 12-3456"), 1u);
    EXPECT_EQ(count("ул. Садовая, 5, подъезд 2"), 1u) << "the card";
    // Both visits: the second fails.
    EXPECT_EQ(count("Иванов И. И."), 2u);
    // The count is 2 because "соответствует" also occurs inside "не соответствует": one passing
    // visit plus one failing visit.
    EXPECT_EQ(count("соответствует"), 2u);
    EXPECT_EQ(count("не соответствует"), 1u);
    EXPECT_EQ(count("X пик-пик, mg"), 2u) << "the figure that grew, in the combo and the title";
    EXPECT_EQ(count("Медиана визита"), 1u) << "the history plot's legend";
    EXPECT_EQ(count("Предел, макс"), 1u);
    EXPECT_GE(count("12.2026"), 3u) << "dates along the plot's x axis";
    EXPECT_TRUE(opened.empty());

    click("К списку лифтов");
    EXPECT_EQ(count("Лифтов: 2 из 2"), 1u);
}

TEST_F(ArchiveTab, AVisitClickedOpensItsRecordingsAndNamesThoseGoneInRed) {
    // Only REC5.DAT is written, so the 10th visit's recording is missing from disk.
    std::ofstream(dir.path() / "REC5.DAT") << "x";  // REC10.DAT is gone
    settle();
    click("12-3456");
    click("05.12.2026");
    EXPECT_EQ(opened, std::vector<std::string>{(dir.path() / "REC5.DAT").string()});
    EXPECT_TRUE(state.showRecordings);
    // A second click on the same visit opens nothing, because isOpen already reports the path as
    // open.
    click("05.12.2026");
    EXPECT_EQ(opened.size(), 1u) << "one open already is left";

    click("10.12.2026");
    EXPECT_EQ(opened.size(), 1u);
    // The missing file is named with its full path, and nothing is opened for that visit.
    EXPECT_EQ(count("Файла записи больше нет: " + (dir.path() / "REC10.DAT").string()), 1u);
}

TEST_F(ArchiveTab, TheProtocolRunsTheArchivesCommandAndShowsAFailure) {
    settle();
    click("12-3456");
    click("10.12.2026");
    click("Протокол PDF…");
    // The suggested name is the lift id and the visit date run together as YYYYMMDD, prefixed by
    // chooseSaveFile's "out-".
    const std::string file = (dir.path() / "out-12-3456-20261210.pdf").string();
    ASSERT_EQ(programs.size(), 1u);
    // Options come before "--", and the subcommand, lift and ISO date come after it.
    EXPECT_EQ(programs[0],
              (std::vector<std::string>{"trelvo-archive", "--archive", location.target, "-o", file,
                                        "--", "protocol", "12-3456", "2026-12-10"}));
    EXPECT_EQ(count("Протокол сохранён: " + file), 1u);

    // A non-empty string returned by runProgram is treated as the failure's message.
    programFailure = "trelvo-archive failed (exit status 1)";
    click("Протокол PDF…");
    EXPECT_TRUE(state.protocolFailed);
    EXPECT_EQ(count("Протокол не создан: trelvo-archive failed (exit status 1)"), 1u);
}

TEST_F(ArchiveTab, AnArchiveThatCannotBeReadSaysSo) {
    const std::string notAnArchive = (dir.path() / "notes.sqlite").string();
    // 4096 bytes of 'x' do not form an SQLite database, so reading the fleet fails.
    std::ofstream(notAnArchive) << std::string(4096, 'x');
    useArchive(state, notAnArchive);
    settle();
    EXPECT_FALSE(state.fleetError.empty());
    EXPECT_EQ(count(state.fleetError), 1u);
    EXPECT_EQ(count("Лифтов: 0 из 0"), 1u);
}

// A visit's folder of lift `lift` on December `d` with one sample recording, and a card of
// `card` lines after the lift's id (none: no card at all).
std::filesystem::path visitFolder(const TempDir& dir, const std::string& lift, int d,
                                  std::optional<std::string> card) {
    // Each lift gets its own folder under the temp dir, so the folders of different tests do not
    // mix.
    const std::filesystem::path folder = dir.path() / ("visit-" + lift);
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(samples::writeRecording((folder / "REC1.DAT").string(), 1, 0, error)) << error;
    if (card) {
        // The card is written as [lift] with the id, then the given lines, then [visit] with the
        // date; for d = 12 the date is 2026-12-12.
        std::ofstream(folder / "lift.toml") << "[lift]\nid = \"" << lift << "\"\n"
                                            << *card << "\n[visit]\ndate = 2026-12-" << d << "\n";
    }
    return folder;
}

TEST_F(ArchiveTab, AFolderWithACardIsAddedAtOnceAndTheFleetReadAgain) {
    settle();
    chosenFolder = visitFolder(dir, "99-1", 12, "address = \"ул. Лесная, 1\"").string();
    click("Добавить визит…");
    // A folder that already has a card is added without opening the form.
    EXPECT_FALSE(state.cardForm.isOpen());
    EXPECT_FALSE(state.addFailed) << state.addOutcome;
    EXPECT_EQ(count("Визит добавлен: " + chosenFolder), 1u);
    // The fleet is read again after the add, so the new lift is counted: 3 of 3.
    EXPECT_EQ(count("Лифтов: 3 из 3"), 1u);
    EXPECT_EQ(count("ул. Лесная, 1"), 1u);
}

TEST_F(ArchiveTab, AFolderWithoutACardOpensTheFormAndARefusalShowsAndAddsNothing) {
    settle();
    chosenFolder = visitFolder(dir, "99-2", 12, std::nullopt).string();
    click("Добавить визит…");
    EXPECT_TRUE(state.cardForm.isOpen());
    EXPECT_EQ(count("Регистрационный номер (id)"), 1u) << "the form «Карточка лифта»";
    // The add job does not start while the form waits for a card.
    EXPECT_FALSE(state.addJob.running()) << "nothing added before the card is written";
    click("Отмена");
    EXPECT_FALSE(state.cardForm.isOpen());
    // Cancelling writes no card into the folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(chosenFolder) / "lift.toml"));

    // The card's key is misspelled, so reading it fails.
    chosenFolder = visitFolder(dir, "99-3", 12, "rated_spead = 1.6").string();
    click("Добавить визит…");
    EXPECT_TRUE(state.addFailed);
    EXPECT_EQ(count("Визит не добавлен: " + chosenFolder + "/lift.toml:3:"), 1u)
        << state.addOutcome;
    EXPECT_EQ(count("Лифтов: 2 из 2"), 1u);
}

TEST(ArchiveTabFleet, TenThousandLiftsAreDrawnARowAtATime) {
    GuiHarness gui(ImVec2(1280, 720));
    ArchiveTabState state;
    // The state is filled directly rather than read from an archive, so 10000 rows cost no
    // database work.
    useArchive(state, "");
    state.fleetAsked = true;
    for (int i = 0; i < 10000; ++i) {
        state.lifts.push_back(row(std::to_string(10000 + i), "ул. Садовая", 1.0, 1, 1, "pass"));
    }
    // Every lift is shown, so the table has all 10000 rows to lay out.
    state.shown = filterFleet(state.lifts, "");
    const ArchiveTabCollaborators with;
    // Three frames let the table's layout and scrolling settle before the drawn text is counted.
    for (int i = 0; i < 3; ++i) {
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Test", nullptr, ImGuiWindowFlags_NoSavedSettings);
            drawArchiveTab(state, with);
            ImGui::End();
        });
    }
    const std::size_t rows = occurrences(shownGlyphs(), glyphsOf("ул. Садовая"));
    EXPECT_GT(rows, 10u);
    // Only rows in view are drawn; drawing all 10000 would put far more than 100 addresses on
    // screen.
    EXPECT_LT(rows, 100u) << "only the rows in view";
}

// --- The archive's notes in the panels' header lines ---

TEST_F(ArchiveFixture, ARecordingInTheArchiveIsNamedByItsLiftAndVisit) {
    // A recording whose content the archive holds, wherever it is now.
    const std::string file = dir.write("LIFT0001.DAT", {1, 2, 3, 4});
    archive::PreparedVisit v = visit("55-1", 20, {5.0}, dir.path());
    v.recordings[0].path = file;
    // The recording's key is the real SHA-256 of the file's content, so the look-up finds it by
    // content wherever the file now is.
    v.recordings[0].sha256 = archive::fileSha256(file);
    archive::Archive(location).addVisit(v, false);
    EXPECT_EQ(archiveNoteOf(location, file), "Лифт 55-1, визит 20.12.2026");
    // A file whose content is not in the archive gets no note, and neither does a path with no
    // file.
    EXPECT_EQ(archiveNoteOf(location, dir.write("OTHER.DAT", {9})), "");
    EXPECT_EQ(archiveNoteOf(location, (dir.path() / "GONE.DAT").string()), "");

    // This archive's folder does not exist either, so the look-up has nothing to open.
    const archive::Location none{archive::Location::Kind::sqlite,
                                 (dir.path() / "none" / "archive.sqlite").string()};
    EXPECT_EQ(archiveNoteOf(none, file), "");
    EXPECT_FALSE(std::filesystem::exists(none.target)) << "no archive made for a look-up";

    // Asked for in frames: "" until the look-up is done, then the note.
    RecordingNotes notes(location);
    DataSet dataSet;
    dataSet.filePath = file;
    std::string note = notes.noteFor(7, dataSet);
    for (int i = 0; i < 400 && note.empty(); ++i) {
        std::this_thread::sleep_for(milliseconds(5));
        note = notes.noteFor(7, dataSet);
    }
    EXPECT_EQ(note, "Лифт 55-1, визит 20.12.2026");
}

}  // namespace
}  // namespace trelvo::test
