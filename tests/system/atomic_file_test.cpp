// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"

using trelvo::test::readFile;

namespace trelvo::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own; `dir` is declared after `scratch`, so it is set from a
// folder that already exists, and the folder is removed only after TearDown has run.
struct AtomicFile : ::testing::Test {
    test::TempDir scratch;
    fs::path dir = scratch.path();
    // A test may take the write permission away; the folder is removed with it back.
    void TearDown() override { fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add); }
    // Counts the entries directly in the folder, files and folders alike, without going into
    // subfolders. A count of 1 after a write shows that no temporary file was left beside the
    // target.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

TEST_F(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
    const fs::path file = dir / "out.json";
    std::ofstream(file) << "old content that is longer";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(
        file.string(), [](std::ostream& out) { return static_cast<bool>(out << "new"); }, error))
        << error;
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(entries(), 1u);
    // The replaced file must still be readable by its owner, so the new file's mode does not drop
    // the owner's read bit.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IRUSR, 0u);
}

TEST_F(AtomicFile, AnAbandonedWriteKeepsTheEarlierFile) {
    const fs::path file = dir / "out.json";
    std::ofstream(file) << "old";
    std::string error;
    EXPECT_FALSE(writeFileAtomically(
        file.string(),
        [](std::ostream& out) {
            // Text already sits in the stream, but the false result abandons the write; the call
            // must then return false, leave "old" in place and still give a reason in `error`.
            out << "partial";
            return false;
        },
        error));
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(), 1u);
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFile, FailsWithAReasonWhereNothingCanBeWritten) {
    std::string error;
    // A folder stands where the file should go: the rename fails.
    fs::create_directory(dir / "taken");
    EXPECT_FALSE(writeFileAtomically(
        (dir / "taken").string(), [](std::ostream& out) { return static_cast<bool>(out << "x"); },
        error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    // The one entry is the "taken" folder itself: the failed write left no temporary file in the
    // folder.
    EXPECT_EQ(entries(), 1u);

    // A folder that does not exist.
    error.clear();
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "f").string(),
                                     [](std::ostream&) { return true; }, error));
    EXPECT_FALSE(error.empty());
}

// The disk fills up part-way through: the write fails with the system's reason and the
// earlier file stays whole.
TEST_F(AtomicFile, AWriteThatFailsPartWayGivesTheSystemsReasonAndKeepsTheEarlierFile) {
    const fs::path file = dir / "out.json";
    std::ofstream(file) << "old";
    std::string error;
    bool written = true;
    {
        // The limit is 64 KiB (65,536 bytes), and the writer sends 3 << 20 = 3,145,728 bytes, far
        // past it. The inner block lifts the limit again before readFile and entries run. "File
        // too large" is the system's own message for a write past the file-size limit.
        test::FileSizeLimit limit(64 * 1024);
        written = writeFileAtomically(
            file.string(),
            [](std::ostream& out) { return static_cast<bool>(out << std::string(3 << 20, 'x')); },
            error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace trelvo::platform
