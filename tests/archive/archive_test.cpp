// SPDX-License-Identifier: GPL-3.0-or-later
// The lift archive on both databases: an SQLite file and the suite's own PostgreSQL server.
//
// Sections: visits of our own making; the archive on both databases; faults; plain functions.

#include "archive/archive.h"

#include <gtest/gtest.h>
#include <soci/soci.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace trelvo::archive {
namespace {

using namespace std::chrono;
using analysis::Ride;

// --- Visits of our own making ---

year_month_day day(int d) { return year{2026} / December / d; }

// A ride whose vibration figures are `xPp` (X and Y peak-to-peak) and whose sound is not there.
Ride ride(int number, double xPp) {
    // Ride numbers drive the varying fields. Only ride 1 is cut, odd numbers go up (1) and even
    // ones down (-1), and start times are 1000 s apart per number.
    Ride r;
    r.number = number;
    r.durationS = 12.5;
    r.cut = number == 1;
    r.startTime = 1000.0f * static_cast<float>(number);
    r.startHeight = 0.0f;
    r.endHeight = 30.25f;
    r.direction = number % 2 == 1 ? 1 : -1;
    r.distance = 30.25;
    // The extra 0.001 per ride number keeps each ride's v_max distinct, so a mix-up in ride order
    // shows.
    r.vMax = 1.6 + 0.001 * number;
    r.v95 = 1.55;
    r.aMax = 0.7;
    // One third is not exact in binary, so a storage that rounded doubles would fail the bit-exact
    // read-back.
    r.jerkMax = 1.1 / 3.0;  // a value with every bit of a double in use
    r.xPpMax = xPp;
    r.yPpMax = xPp;
    r.zPpMax = 11.0;
    return r;
}

// A visit of `lift` on December `d`: one recording per entry of `recordings`, its rides of
// those x_pp_max values; judged against a maximum of 15 mg on x_pp_max with `judged`.
PreparedVisit visit(const std::string& lift, int d,
                    const std::vector<std::vector<double>>& recordings, bool judged = true) {
    // The card texts are fixed. Only the lift id and the day vary between visits made here.
    PreparedVisit v;
    v.card.lift.id = lift;
    v.card.lift.address = "ул. Садовая, 5, подъезд 2";
    v.card.lift.ratedSpeed = 1.6;
    v.card.lift.year = 2009;
    v.card.visit.date = day(d);
    v.card.visit.purpose = "периодическое";
    v.card.visit.engineer = "Иванов И. И.";
    if (judged) {
        v.card.visit.requirements = "req.toml";
        // The requirements name "Комфорт" and limit x_pp_max alone, to a maximum of 15. Any ride
        // above 15 fails.
        v.requirements = acceptance::parseRequirements(
                             "name = \"Комфорт\"\n[maximum]\nx_pp_max = 15.0\n", "req.toml")
                             .requirements;
    }
    int k = 0;
    for (const std::vector<double>& values : recordings) {
        MeasuredRecording r;
        // File names are numbered from 1 within each visit: REC1.DAT, REC2.DAT and so on.
        r.fileName = "REC" + std::to_string(++k) + ".DAT";
        r.path = "/visits/" + lift + "/" + std::to_string(d) + "/" + r.fileName;
        r.size = 68 * 1000;
        // The content key is built from lift, day and recording number, e.g. lift "7", day 1,
        // second recording gives "7-1-2". The duplicate and moved-copy tests use these keys.
        r.sha256 = lift + "-" + std::to_string(d) + "-" + std::to_string(k);
        r.samples = 1000;
        r.durationS = 10.0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            r.rides.rides.push_back(ride(static_cast<int>(i) + 1, values[i]));
        }
        // A recording given no values is marked as having no rides because the station speed was
        // zero.
        r.rides.noRides =
            values.empty() ? analysis::NoRides::stationSpeedZero : analysis::NoRides::none;
        // Every recording carries one X joint. The joints test adds a Y joint to one of them.
        r.joints.push_back({'X', 17.5, 3, 4, 21.5, 2.5});
        // A verdict exists only for a judged visit. An unjudged one keeps its default verdict.
        if (v.requirements) r.verdict = acceptance::judgeRecording(*v.requirements, r.rides);
        v.recordings.push_back(std::move(r));
    }
    return v;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// --- The archive on both databases ---

enum class Backend { sqlite, postgresql };

// One server for the whole program: starting one takes seconds.
test::PostgresServer& server() {
    // A function-local static starts on first use and lives until program exit. Its initialisation
    // is thread-safe in C++.
    static test::PostgresServer s;
    return s;
}

class ArchiveOn : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::sqlite) {
            // The SQLite file lies in a subdirectory that SetUp itself does not create.
            location_ = {Location::Kind::sqlite, (dir_.path() / "a" / "archive.sqlite").string()};
        } else {
            // Each PostgreSQL test gets its own new database on the shared server, so tests never
            // see each other's rows.
            location_ = {Location::Kind::postgresql, server().uri(server().createDatabase())};
        }
    }
    test::TempDir dir_;
    Location location_;
};

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveOn, testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) {
                             // Instance names end in SQLite or PostgreSQL, so a failure names its
                             // database.
                             return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
                         });

TEST_P(ArchiveOn, AVisitReadsBackAsItWasAdded) {
    // There are three rides: 4 and 20 in REC1, 5 in REC2. With a maximum of 15 only the 20 fails,
    // giving 2 passing and a failing visit.
    PreparedVisit v = visit("12-3456", 10, {{4.0, 20.0}, {5.0}});
    // Hostile texts go in as values and come back as they were.
    v.card.lift.maker = "12-'; drop table lift; --";
    v.card.lift.model = std::string(10000, 'z') + "\"Ё\"";
    v.card.visit.notes = "a;b -- c\n'd'";
    Archive archive(location_);
    archive.addVisit(v, false);

    const std::vector<LiftRow> lifts = archive.lifts();
    ASSERT_EQ(lifts.size(), 1u);
    EXPECT_EQ(lifts[0].lift, v.card.lift);
    EXPECT_EQ(lifts[0].visits, 1);
    EXPECT_EQ(lifts[0].lastVisit, day(10));
    EXPECT_EQ(lifts[0].lastVerdict, "fail");  // 20 mg is over 15
    EXPECT_EQ(lifts[0].rides, 3);
    // A lift with a single visit has nothing to compare, so nothing is marked as growing.
    EXPECT_TRUE(lifts[0].growing.empty());
    EXPECT_EQ(archive.lift("12-3456"), v.card.lift);
    // An unknown lift yields nullopt here, whereas rides, visits and the like throw ArchiveError
    // for a lift or day that is not there.
    EXPECT_EQ(archive.lift("nope"), std::nullopt);

    const std::vector<VisitRow> visits = archive.visits("12-3456");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].visit, v.card.visit);
    EXPECT_EQ(visits[0].requirementsName, "Комфорт");
    EXPECT_EQ(visits[0].recordings, 2);
    EXPECT_EQ(visits[0].rides, 3);
    EXPECT_EQ(visits[0].ridesPassing, 2);
    EXPECT_EQ(visits[0].verdict, "fail");

    // Every figure of every ride, to the bit, absent ones absent; in recording order.
    const std::vector<StoredRide> rides = archive.rides("12-3456");
    ASSERT_EQ(rides.size(), 3u);
    // Each stored ride holds one optional value per entry of the figures table, in table order.
    // Figures a ride lacks must read back empty.
    const std::span<const analysis::RideFigure> figures = analysis::rideFigures();
    const Ride* expected[] = {&v.recordings[0].rides.rides[0], &v.recordings[0].rides.rides[1],
                              &v.recordings[1].rides.rides[0]};
    for (std::size_t r = 0; r < rides.size(); ++r) {
        ASSERT_EQ(rides[r].values.size(), figures.size());
        for (std::size_t f = 0; f < figures.size(); ++f) {
            EXPECT_EQ(rides[r].values[f], figures[f].value(*expected[r]))
                << "ride " << r << ", " << figures[f].name;
        }
        EXPECT_EQ(rides[r].cut, expected[r]->cut);
    }
    EXPECT_EQ(rides[0].file, "/visits/12-3456/10/REC1.DAT");
    EXPECT_EQ(rides[1].verdict, "fail");
    EXPECT_EQ(rides[1].failed, "x_pp_max");
    EXPECT_EQ(rides[2].verdict, "pass");
    EXPECT_EQ(archive.rides("12-3456", day(10)).size(), 3u);
    EXPECT_THROW(archive.rides("12-3456", day(11)), ArchiveError);

    const std::vector<HistoryRow> history = archive.history("12-3456");
    // With one visit, history holds exactly one row per measured figure.
    ASSERT_EQ(history.size(), measuredFigures().size());
    const auto xpp = std::find_if(history.begin(), history.end(),
                                  [](const HistoryRow& h) { return h.figure == "x_pp_max"; });
    ASSERT_NE(xpp, history.end());
    // Summaries read as rides, minimum, median, maximum. The values 4, 20 and 5 give 3 rides,
    // minimum 4, median 5, maximum 20.
    EXPECT_EQ(xpp->summary, (FigureSummary{3, 4.0, 5.0, 20.0}));
    EXPECT_EQ(xpp->limitMax, 15.0);
    EXPECT_EQ(xpp->limitMin, std::nullopt);
    // sound_eq is the last measured figure. ride() leaves sound unset, so no ride counts toward
    // it.
    EXPECT_EQ(history.back().figure, "sound_eq");
    EXPECT_EQ(history.back().summary.rides, 0);

    const std::vector<StoredRecording> recordings = archive.recordings("12-3456", day(10));
    ASSERT_EQ(recordings.size(), 2u);
    EXPECT_EQ(recordings[1].sha256, "12-3456-10-2");
    EXPECT_EQ(recordings[1].size, 68000);

    // Opened again, it is all still there.
    Archive again(location_);
    // A second Archive on the same location reads what the first one committed.
    EXPECT_EQ(again.lifts().size(), 1u);
}

TEST_P(ArchiveOn, ARefusedAddLeavesTheArchiveAsItWas) {
    Archive archive(location_);
    archive.addVisit(visit("7", 1, {{4.0, 5.0}}), false);

    // The same lift and date again.
    try {
        // The same lift and date without the replace flag is refused.
        archive.addVisit(visit("7", 1, {{9.0}}), false);
        FAIL() << "a second visit of one date was added";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("the visit of lift 7 on 2026-12-01 is in the archive"),
                  std::string::npos)
            << e.what();
    }
    // A recording that is in another visit already: named, and nothing of the new visit kept.
    PreparedVisit copy = visit("8", 2, {{6.0}, {6.0}});
    // This key belongs to REC1 of lift 7 on day 1, so this visit's REC2 duplicates a stored
    // recording.
    copy.recordings[1].sha256 = "7-1-1";
    try {
        archive.addVisit(copy, false);
        FAIL() << "a recording was added twice";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("REC2.DAT: the same recording is in the visit of "
                                             "lift 7 on 2026-12-01"),
                  std::string::npos)
            << e.what();
    }
    // Both refused adds left nothing behind: lift 8 is absent and lift 7 still has its two rides.
    EXPECT_EQ(archive.lifts().size(), 1u);
    EXPECT_EQ(archive.rides("7").size(), 2u);

    // Replaced on request, with the same recording content.
    archive.addVisit(visit("7", 1, {{9.0}}), true);
    // With the replace flag, the visit of that date is swapped whole: one ride remains and there
    // is still one visit.
    ASSERT_EQ(archive.rides("7").size(), 1u);
    EXPECT_EQ(archive.rides("7")[0].values[15], 9.0);  // x_pp_max
    EXPECT_EQ(archive.visits("7").size(), 1u);
}

TEST_P(ArchiveOn, AVisitsRequirementsJointsAndSummariesReadBack) {
    PreparedVisit judged = visit("4", 10, {{4.0, 20.0}, {5.0}});
    // These limits mix maxima and minima, so the read-back covers both bounds and their order in
    // the table.
    judged.requirements = acceptance::parseRequirements(
                              "name = \"Комфорт\"\n[maximum]\nx_pp_max = 15.0\njerk_max = 2\n"
                              "[minimum]\nv95 = 1.5\nv_max = 1.2\n",
                              "req.toml")
                              .requirements;
    // REC1 has one X joint and REC2 has X and Y, giving three joints in file-name order.
    judged.recordings[1].joints.push_back({'Y', 3.25, 2, 2, 9.5, 2.25});
    Archive archive(location_);
    archive.addVisit(judged, false);
    // The day-11 visit is unjudged, so its requirements read back as nullopt.
    archive.addVisit(visit("4", 11, {{4.0}}, false), false);

    // The limits as they were, in the order of the table of figures.
    const std::optional<acceptance::Requirements> requirements = archive.requirements("4", day(10));
    ASSERT_TRUE(requirements);
    EXPECT_EQ(requirements->name, "Комфорт");
    ASSERT_EQ(requirements->limits.size(), judged.requirements->limits.size());
    for (std::size_t i = 0; i < requirements->limits.size(); ++i) {
        const acceptance::Limit& got = requirements->limits[i];
        const acceptance::Limit& expected = judged.requirements->limits[i];
        EXPECT_EQ(got.figure, expected.figure) << i;
        EXPECT_EQ(got.minimum, expected.minimum) << expected.figure->name;
        EXPECT_EQ(got.maximum, expected.maximum) << expected.figure->name;
    }
    EXPECT_EQ(archive.requirements("4", day(11)), std::nullopt);

    // Each recording's joints, by file name, X before Y.
    const std::vector<StoredJoint> joints = archive.joints("4", day(10));
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[0].fileName, "REC1.DAT");
    EXPECT_EQ(joints[1].fileName, "REC2.DAT");
    EXPECT_EQ(joints[2].fileName, "REC2.DAT");
    EXPECT_EQ(joints[1].joint.axis, 'X');
    const analysis::Joint& y = joints[2].joint;
    EXPECT_EQ(y.axis, 'Y');
    EXPECT_EQ(y.height, 3.25);
    EXPECT_EQ(y.ridesFlagged, 2);
    EXPECT_EQ(y.ridesPassing, 2);
    EXPECT_EQ(y.ppMax, 9.5);
    EXPECT_EQ(y.ratioMax, 2.25);

    // The stored summaries must equal what summariseVisit computes for the same prepared visit.
    EXPECT_EQ(archive.summaries("4", day(10)), summariseVisit(judged));
    EXPECT_THROW(archive.summaries("4", day(12)), ArchiveError);
    EXPECT_THROW(archive.joints("5", day(10)), ArchiveError);
    EXPECT_THROW(archive.requirements("4", day(12)), ArchiveError);
}

TEST_P(ArchiveOn, TheNewestVisitsCardGivesTheLiftsFields) {
    Archive archive(location_);
    PreparedVisit later = visit("3", 20, {{4.0}});
    later.card.lift.address = "новый адрес";
    later.card.lift.stops = 12;
    PreparedVisit earlier = visit("3", 2, {{5.0}});
    earlier.card.lift.address = "старый адрес";
    archive.addVisit(later, false);
    // The lift's fields follow the card of the latest-dated visit, not the last one added.
    archive.addVisit(earlier, false);  // added afterwards, but older: its card is not the lift's
    EXPECT_EQ(archive.lift("3"), later.card.lift);
    PreparedVisit newest = visit("3", 25, {{5.0}});
    // The newest card has no year, and the lift's year becomes empty too. The fields are taken
    // whole from that card, not merged with older ones.
    newest.card.lift.year.reset();
    archive.addVisit(newest, false);
    EXPECT_EQ(archive.lift("3"), newest.card.lift);
}

TEST_P(ArchiveOn, TheFleetMarksWhatGrewSinceTheVisitBefore) {
    Archive archive(location_);
    // Without requirements, vibration is watched: X grows from a median of 5 to 9 (over the
    // 6 of the worst ride before); nothing else moves.
    archive.addVisit(visit("1", 5, {{4.0, 5.0, 6.0}}, false), false);
    // Before, X was 4, 5 and 6 (median 5, worst 6); now it is 8, 9 and 10 (median 9). 9 is at
    // least 1.25 × 5 and above 6, so X grows. Y drops from median 5 to 5 and does not.
    PreparedVisit worse = visit("1", 8, {{8.0, 9.0, 10.0}}, false);
    for (MeasuredRecording& r : worse.recordings) {
        for (Ride& ride : r.rides.rides) ride.yPpMax = 5.0;
    }
    archive.addVisit(worse, false);
    std::vector<LiftRow> lifts = archive.lifts();
    ASSERT_EQ(lifts.size(), 1u);
    EXPECT_EQ(lifts[0].growing, std::vector<std::string>{"x_pp_max"});
    EXPECT_EQ(lifts[0].lastVisit, day(8));
    // An unjudged visit has an empty verdict.
    EXPECT_EQ(lifts[0].lastVerdict, "");
    EXPECT_EQ(lifts[0].visits, 2);

    // A visit added out of order, before both: the last two are still compared.
    archive.addVisit(visit("1", 1, {{30.0}}, false), false);
    // The day-1 visit is the oldest, so days 5 and 8 are still the two compared.
    lifts = archive.lifts();
    EXPECT_EQ(lifts[0].visits, 3);
    EXPECT_EQ(lifts[0].growing, std::vector<std::string>{"x_pp_max"});

    // The history: one row per visit and measured figure, by date.
    const std::vector<HistoryRow> history = archive.history("1");
    // Three visits times the measured figures, sorted by date.
    ASSERT_EQ(history.size(), 3 * measuredFigures().size());
    EXPECT_EQ(history.front().date, day(1));
    EXPECT_EQ(history.back().date, day(8));

    // Removing the last visit compares what is left; removing them all removes the lift.
    archive.removeVisit("1", day(8));
    // Now day 5 (median 5) is compared with day 1 (30), so nothing grows.
    lifts = archive.lifts();
    EXPECT_EQ(lifts[0].lastVisit, day(5));
    EXPECT_TRUE(lifts[0].growing.empty());  // 5 against 30 before
    archive.removeVisit("1", day(5));
    archive.removeVisit("1", day(1));
    // Once the last visit is removed, the lift itself is gone, and later calls about it throw.
    EXPECT_TRUE(archive.lifts().empty());
    EXPECT_THROW(archive.removeVisit("1", day(1)), ArchiveError);
    EXPECT_THROW(archive.visits("1"), ArchiveError);
}

TEST_P(ArchiveOn, ARecordingIsFoundByItsContentWhereverItIsNow) {
    Archive archive(location_);
    // A lookup on an empty archive yields nullopt, not an error.
    EXPECT_EQ(archive.findRecording("/visits/1/5/REC1.DAT", "1-5-1"), std::nullopt)
        << "an empty archive";
    archive.addVisit(visit("1", 5, {{4.0}, {5.0}}), false);
    archive.addVisit(visit("12-3456", 8, {{4.0}}), false);
    const RecordingPlace second{"1", day(5)};
    EXPECT_EQ(archive.findRecording("/visits/1/5/REC2.DAT", "1-5-2"), second);
    // The content key finds the recording even under a path it was never stored at.
    EXPECT_EQ(archive.findRecording("/home/u/copy/REC2.DAT", "1-5-2"), second)
        << "moved or copied elsewhere";
    EXPECT_EQ(archive.findRecording("/visits/12-3456/8/REC1.DAT", "12-3456-8-1"),
              (RecordingPlace{"12-3456", day(8)}));
    // The path alone does not make it the same recording, and texts go in as values.
    EXPECT_EQ(archive.findRecording("/visits/1/5/REC1.DAT", "changed"), std::nullopt);
    // A quoted condition is compared as plain text and matches nothing.
    EXPECT_EQ(archive.findRecording("x' OR '1'='1", "x' OR '1'='1"), std::nullopt);
}

TEST_P(ArchiveOn, TwoWritersAtOnceBothLand) {
    // The archive is created once before the threads start, so the two writers only race on adding
    // visits.
    Archive(location_).lifts();  // made before the race, as a first add would
    std::vector<std::string> errors(2);
    {
        // Each writer owns its own Archive and lift. The jthreads join at the end of this block,
        // before errors is read.
        std::vector<std::jthread> writers;
        for (int w = 0; w < 2; ++w) {
            writers.emplace_back([&, w] {
                try {
                    Archive archive(location_);
                    for (int d = 1; d <= 5; ++d) {
                        archive.addVisit(visit("L" + std::to_string(w), d, {{4.0}, {5.0}}), false);
                    }
                } catch (const ArchiveError& e) {
                    errors[static_cast<std::size_t>(w)] = e.what();
                }
            });
        }
    }
    // Both entries must still be empty: neither writer hit an ArchiveError.
    EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
    const std::vector<LiftRow> lifts = Archive(location_).lifts();
    ASSERT_EQ(lifts.size(), 2u);
    EXPECT_EQ(lifts[0].visits, 5);
    EXPECT_EQ(lifts[1].visits, 5);
}

// --- Faults ---

TEST_P(ArchiveOn, AKillWhileAddingLeavesNoPartOfTheVisit) {
    const PreparedVisit v = visit("99", 3, {{4.0}, {5.0}, {6.0}});
    // The archive exists before the fork, so the child's kill can only interrupt the add.
    Archive(location_).lifts();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Archive archive(location_);
        archive.addVisit(v, false, [](std::size_t written) {
            // The progress callback fires after each written recording. SIGKILL after the first
            // one allows no cleanup in the child.
            if (written == 1) ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by the signal, not reached _exit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Archive archive(location_);
    // Nothing of the killed add remains, not even the lift.
    EXPECT_TRUE(archive.lifts().empty());
    archive.addVisit(v, false);  // the same add again succeeds
    EXPECT_EQ(archive.rides("99").size(), 3u);
}

TEST_P(ArchiveOn, ANewerArchiveIsRefusedAndLeftAsItIs) {
    Archive(location_).lifts();
    {
        // The test writes to the database directly with soci, bypassing Archive.
        const std::string connect = GetParam() == Backend::sqlite
                                        ? "sqlite3://db=" + location_.target
                                        : "postgresql://" + location_.target;
        soci::session sql(connect);
        // Raising the stored version above schemaVersion makes the archive look newer than the
        // program.
        sql << "UPDATE archive_info SET schema_version = 99";
    }
    // The SQLite bytes are taken before the refused open, so the test can check the file was not
    // touched.
    const std::string before =
        GetParam() == Backend::sqlite ? fileBytes(location_.target) : std::string();
    try {
        Archive archive(location_);
        FAIL() << "a newer archive was opened";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("of version 99, newer than this program's version " +
                                             std::to_string(schemaVersion)),
                  std::string::npos)
            << e.what();
    }
    if (GetParam() == Backend::sqlite) {
        EXPECT_EQ(fileBytes(location_.target), before);
    }
}

// An archive of version 1 (tests/archive/fixtures/archive_v1.sql) on either database, made with
// `change` run after it: the session's SQL to spoil it.
void makeVersion1(Backend backend, const Location& location,
                  const std::string& change = std::string()) {
    // Every @ID@ in the fixture becomes the id column type of the chosen database. The script then
    // runs statement by statement.
    std::string script = fileBytes(std::filesystem::path(TRELVO_SOURCE_DIR) / "tests" / "archive" /
                                   "fixtures" / "archive_v1.sql");
    const std::string id = backend == Backend::sqlite
                               ? "INTEGER PRIMARY KEY"
                               : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    // The search resumes at the replaced spot. The replacement contains no @ID@, so each one is
    // replaced once.
    for (std::size_t at = script.find("@ID@"); at != std::string::npos;
         at = script.find("@ID@", at)) {
        script.replace(at, 4, id);
    }
    if (backend == Backend::sqlite) {
        // The fixture runs before any Archive opens this location, so the SQLite file's directory
        // is made here.
        std::filesystem::create_directories(std::filesystem::path(location.target).parent_path());
    }
    soci::session sql(backend == Backend::sqlite ? "sqlite3://db=" + location.target
                                                 : "postgresql://" + location.target);
    std::size_t start = 0;
    // Statements are split at ";\n". Any text after the last separator is not run.
    for (std::size_t end = script.find(";\n"); end != std::string::npos;
         start = end + 2, end = script.find(";\n", start)) {
        std::string statement = script.substr(start, end - start);
        // Leave out the comment lines.
        while (statement.starts_with("--")) statement.erase(0, statement.find('\n') + 1);
        sql << statement;
    }
    // The spoiling statement runs in the same session, after the whole script.
    if (!change.empty()) sql << change;
}

TEST_P(ArchiveOn, AnArchiveOfVersion1IsUpgradedAndKeepsItsVisits) {
    // The upgrade happens while the Archive is constructed.
    makeVersion1(GetParam(), location_);
    Archive archive(location_);

    // Its visit as it was, the rides found from the station, their floors unknown.
    const std::vector<LiftRow> lifts = archive.lifts();
    ASSERT_EQ(lifts.size(), 1u);
    EXPECT_EQ(lifts[0].lift.stops, 12);
    EXPECT_EQ(lifts[0].lift.lowestFloor, std::nullopt);
    EXPECT_EQ(lifts[0].visits, 1);
    const std::vector<StoredRide> rides = archive.rides("12-3456");
    ASSERT_EQ(rides.size(), 2u);
    // The figure's index is its pointer's offset within the figures table. at() throws if the name
    // lands outside it.
    const auto value = [&](const StoredRide& r, const char* name) {
        return r.values.at(static_cast<std::size_t>(analysis::findRideFigure(name) -
                                                    analysis::rideFigures().data()));
    };
    EXPECT_EQ(value(rides[1], "v_max"), 1.5);
    EXPECT_EQ(value(rides[1], "direction"), -1.0);
    EXPECT_EQ(value(rides[0], "start_floor"), std::nullopt);
    EXPECT_EQ(value(rides[0], "end_floor"), std::nullopt);
    for (const StoredRide& r : rides) {
        EXPECT_EQ(value(r, "ride_source"), static_cast<double>(analysis::RideSource::station));
    }
    const std::vector<HistoryRow> history = archive.history("12-3456");
    ASSERT_EQ(history.size(), 1u);  // the fixture keeps one figure's summary
    // The kept summary covers 2 rides with minimum 1.5, median 1.55 and maximum 1.6.
    EXPECT_EQ(history[0].summary, (FigureSummary{2, 1.5, 1.55, 1.6}));

    // A visit with floors and a lowest floor goes in beside it, and so on the next opening.
    PreparedVisit v = visit("12-3456", 10, {{4.0, 20.0}});
    // These fields are stored only after the upgrade: a lowest floor, start and end floors, and a
    // ride source other than station.
    v.card.lift.lowestFloor = -1;
    v.recordings[0].rides.rides[0].startFloor = -1;
    v.recordings[0].rides.rides[0].endFloor = 5;
    v.recordings[0].rides.rides[1].source = analysis::RideSource::acceleration;
    archive.addVisit(v, false);
    Archive again(location_);
    EXPECT_EQ(again.lift("12-3456")->lowestFloor, -1);
    const std::vector<StoredRide> added = again.rides("12-3456", day(10));
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(value(added[0], "start_floor"), -1.0);
    EXPECT_EQ(value(added[0], "end_floor"), 5.0);
    EXPECT_EQ(value(added[1], "ride_source"),
              static_cast<double>(analysis::RideSource::acceleration));
    EXPECT_EQ(again.visits("12-3456").size(), 2u);
}

// The upgrade is one transaction: when a step fails, none of it is kept.
TEST_P(ArchiveOn, AnUpgradeThatFailsLeavesTheArchiveOfVersion1) {
    // A column that the upgrade adds is there already: its third step fails.
    makeVersion1(GetParam(), location_, "ALTER TABLE ride ADD COLUMN ride_source TEXT");
    // The upgrade fails inside the constructor, which throws ArchiveError.
    EXPECT_THROW(Archive archive(location_), ArchiveError);
    soci::session sql(GetParam() == Backend::sqlite ? "sqlite3://db=" + location_.target
                                                    : "postgresql://" + location_.target);
    // The database is read directly: the version must still be 1.
    int version = 0;
    sql << "SELECT schema_version FROM archive_info", soci::into(version);
    EXPECT_EQ(version, 1);
    int floors = 0;
    const std::string columns =
        GetParam() == Backend::sqlite
            ? "SELECT count(*) FROM pragma_table_info('ride') WHERE name = 'start_floor'"
            : "SELECT count(*) FROM information_schema.columns WHERE table_name = 'ride' AND "
              "column_name = 'start_floor' AND table_schema = current_schema()";
    sql << columns, soci::into(floors);
    EXPECT_EQ(floors, 0) << "the first steps were rolled back";
    int rides = 0;
    sql << "SELECT count(*) FROM ride", soci::into(rides);
    // The two version-1 rides survive the failed upgrade.
    EXPECT_EQ(rides, 2);
}

TEST(ArchiveOnPostgreSQL, TheServerStoppedDuringAnAddKeepsNoPartOfTheVisit) {
    // This test runs on PostgreSQL only, because it stops the server itself.
    const Location location{Location::Kind::postgresql, server().uri(server().createDatabase())};
    Archive archive(location);
    archive.addVisit(visit("5", 1, {{4.0}}), false);
    try {
        archive.addVisit(visit("5", 2, {{4.0}, {5.0}}), false, [](std::size_t written) {
            // The server stops after the first of the two recordings is written.
            if (written == 1) server().stop();
        });
        // The server is restarted on both paths, so later tests still have it.
        server().start();
        FAIL() << "the add went on without its server";
    } catch (const ArchiveError& e) {
        server().start();
        // The error names the location it failed on.
        EXPECT_NE(std::string(e.what()).find(location.target), std::string::npos) << e.what();
    }
    Archive again(location);
    // Only the earlier visit of lift 5 remains.
    EXPECT_EQ(again.visits("5").size(), 1u);
}

TEST(ArchiveOnSQLite, AFileThatIsNotAnArchiveIsRefusedAndLeftAsItIs) {
    test::TempDir dir;
    Archive(Location{Location::Kind::sqlite, (dir.path() / "good.sqlite").string()})
        .addVisit(visit("1", 1, {{4.0, 5.0}}), false);
    const std::string good = fileBytes(dir.path() / "good.sqlite");
    // The file must be large enough that both cuts land past its first pages.
    ASSERT_GT(good.size(), 8192u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text.sqlite", "lift,address\n12-3456,Садовая\n", "not an SQLite archive"},
        {"cut.sqlite", good.substr(0, good.size() / 2), "the archive is cut short"},
        {"cut-odd.sqlite", good.substr(0, good.size() - 100), "the archive is cut short"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir.path() / c.name;
        // The temporary stream is closed at the end of this statement, before the archive opens
        // the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            Archive archive(Location{Location::Kind::sqlite, file.string()});
            // lifts() is called as well, in case a fault shows only on the first read.
            archive.lifts();
            ADD_FAILURE() << c.name << " was opened";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(fileBytes(file), c.bytes) << c.name;
        // A refused file leaves no write-ahead log beside it.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.name;
    }
}

// --- Plain functions ---

TEST(ArchiveLocation, NamesAFileOrAServerAndNeverTakesAPassword) {
    struct Case {
        std::string text;
        std::optional<Location> location;
        std::string error;
    };
    const Case cases[] = {
        {"postgresql://db.example.org/lifts",
         Location{Location::Kind::postgresql, "postgresql://db.example.org/lifts"}, ""},
        {"postgres:///lifts?host=/run/pg&port=5433&user=u",
         Location{Location::Kind::postgresql, "postgres:///lifts?host=/run/pg&port=5433&user=u"},
         ""},
        {"/srv/a b/архив.sqlite", Location{Location::Kind::sqlite, "/srv/a b/архив.sqlite"}, ""},
        {"/srv/x/../a=1.sqlite", Location{Location::Kind::sqlite, "/srv/a=1.sqlite"}, ""},
        {"postgresql://u:s3cret@db/lifts", std::nullopt,
         "postgresql://u:***@db/lifts: a password is not taken here; put it in ~/.pgpass"},
        {"postgresql:///lifts?user=u&password=s3cret&port=1", std::nullopt,
         "postgresql:///lifts?user=u&password=***&port=1: a password is not taken here"},
        {"/srv/\"x\".sqlite", std::nullopt,
         "/srv/\"x\".sqlite: an archive file's name may not hold a double quote"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseLocation(c.text, error), c.location) << c.text;
        // Only the start of the error is compared, so the message may go on after it.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
    EXPECT_EQ(withoutPassword("postgresql://u@db/x"), "postgresql://u@db/x");
    // A file path whose text only looks like user:password@host is left unchanged.
    EXPECT_EQ(withoutPassword("/home/u:p@x/archive.sqlite"), "/home/u:p@x/archive.sqlite");
}

TEST(VisitSummary, MedianAndGrowth) {
    const PreparedVisit odd = visit("1", 1, {{6.0, 4.0}, {5.0}}, false);
    const PreparedVisit even = visit("1", 2, {{8.0, 10.0}, {7.0, 12.0}}, false);
    // The assertion below pins index 8 to x_pp_max.
    const std::size_t x = 8;  // x_pp_max among the measured figures
    ASSERT_EQ(std::string(measuredFigures()[x]->name), "x_pp_max");
    // With 6, 4 and 5 the median is 5. With 8, 10, 7 and 12 (sorted 7, 8, 10, 12) it is (8 + 10) /
    // 2 = 9.
    EXPECT_EQ(summariseVisit(odd)[x], (FigureSummary{3, 4.0, 5.0, 6.0}));
    EXPECT_EQ(summariseVisit(even)[x], (FigureSummary{4, 7.0, 9.0, 12.0}));

    struct Case {
        double before;     // every ride of the visit before
        double beforeMax;  // its worst ride
        double now;        // the median now
        bool grows;
    };
    // A figure grows when its median is at least 1.25 times the median before and above the worst
    // ride before. 5.5 meets 1.25 × 4 = 5 but not 6; 6.5 meets both.
    const Case cases[] = {
        {4.0, 4.0, 5.0, true},    // exactly 1.25 times, above the worst
        {4.0, 4.0, 4.99, false},  // under 1.25 times
        {4.0, 6.0, 5.5, false},   // 1.375 times, but within the spread before
        {4.0, 6.0, 6.5, true},
    };
    for (const Case& c : cases) {
        std::vector<FigureSummary> before(measuredFigures().size());
        std::vector<FigureSummary> now(measuredFigures().size());
        // Before, the minimum and median are c.before and the maximum is c.beforeMax. Now, all
        // three equal c.now.
        before[x] = {3, c.before, c.before, c.beforeMax};
        now[x] = {3, c.now, c.now, c.now};
        // A null list means there are no requirements, so vibration is watched.
        EXPECT_EQ(!growingFigures(now, before, nullptr).empty(), c.grows) << c.now;
        // With requirements, only what they limit by a maximum is watched.
        const std::vector<std::string> limited{"y_pp_max"};
        // A list that names only y_pp_max leaves x_pp_max unwatched, so nothing grows.
        EXPECT_TRUE(growingFigures(now, before, &limited).empty());
        const std::vector<std::string> xLimited{"x_pp_max"};
        EXPECT_EQ(!growingFigures(now, before, &xLimited).empty(), c.grows);
    }
}

}  // namespace
}  // namespace trelvo::archive
