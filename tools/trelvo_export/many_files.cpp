// SPDX-License-Identifier: GPL-3.0-or-later
// Many recordings at once, for the formats that take files and folders.
//
// Sections: the files of the arguments; reading many files on worker threads.

#include "trelvo_export/many_files.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

#include "device/dat_reader.h"
#include "device/decode.h"
#include "device/recording_files.h"
#include "trelvo_export/run.h"

namespace trelvo::exporter {

// --- The files of the arguments ---

std::vector<std::string> recordingFiles(const std::vector<std::string>& inputs, std::ostream& err,
                                        bool& failed) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // Each input that is not a folder, including one whose folder check ends in an error, is kept
    // as a file name; reading it later decides whether it is usable.
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        // A folder's files come in the order recordingsInFolder gives them and take the folder's
        // place among the inputs.
        std::vector<std::string> inFolder = recordingsInFolder(input, ec);
        if (ec) {
            err << "trelvo-export: " << input << ": cannot list the folder: " << ec.message()
                << '\n';
            // The unlistable folder is skipped and the other inputs still go on; the caller learns
            // of it only through `failed`.
            failed = true;
            continue;
        }
        files.insert(files.end(), std::make_move_iterator(inFolder.begin()),
                     std::make_move_iterator(inFolder.end()));
    }
    return files;
}

// --- Reading many files on worker threads ---

namespace {

// What became of one file: its lines, or why it could not be read.
struct FileResult {
    // Set once the file is finished, so that the writing loop can tell a filled slot from a
    // default one.
    bool done = false;
    RecordingLines lines;
    std::string error;
};

FileResult rowsOfFile(const std::string& path, RecordStore& store, const RecordingRows& rowsOf,
                      std::int64_t memoryLimit) {
    FileResult result;
    // A file that whyUnreadable refuses, for example one too big for memoryLimit, is neither
    // decoded nor given to rowsOf; its lines stay empty and passed stays true.
    if (const std::string why = whyUnreadable(path, memoryLimit); !why.empty()) {
        result.error = path + ": " + why;
        return result;
    }
    try {
        const std::vector<Sample> samples = decodeFileWith(path, store, memoryLimit);
        result.lines = rowsOf(path, samples);
    } catch (const std::bad_alloc&) {
        result.error = path + ": not enough memory to load it";
    }
    return result;
}

}  // namespace

void drawProgress(std::ostream& err, std::size_t done, std::size_t total) {
    constexpr std::size_t width = 40;
    // With 40 columns, 3 of 10 files give 3 * 40 / 10 = 12 '#' and 28 spaces; no files at all draw
    // a full bar.
    const std::size_t filled = total == 0 ? width : done * width / total;
    err << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done
        << '/' << total << " files" << std::flush;
}

FilesWritten writeRowsOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                              std::ostream& out, std::ostream& err, const RecordingRows& rowsOf,
                              std::int64_t memoryLimit) {
    // One slot per file, made before any worker starts, so that workers write into fixed places
    // and the vector never grows while it is shared.
    std::vector<FileResult> results(files.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t next = 0;  // the next file a worker takes

    const auto work = [&] {
        // Each worker has its own RecordStore, kept across all the files it takes.
        RecordStore store;
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex);
                // Workers take files in index order under the mutex until none are left, then
                // return.
                if (next == files.size()) return;
                index = next++;
            }
            FileResult result = rowsOfFile(files[index], store, rowsOf, memoryLimit);
            result.done = true;
            {
                const std::lock_guard lock(mutex);
                results[index] = std::move(result);
            }
            // Notified after the lock is released; the writer waits for one particular index, so
            // every completion has to wake it.
            finished.notify_all();
        }
    };
    const std::size_t workerCount =
        std::min(files.size(), static_cast<std::size_t>(std::max(jobs, 1)));
    // The jthreads are joined when `workers` goes out of scope at return; by then the loop below
    // has taken every result, so each worker has found no file left.
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < workerCount; ++i) workers.emplace_back(work);

    // The results are written in the order of the files, each as soon as it and all before
    // it are there.
    FilesWritten written;
    if (progress) drawProgress(err, 0, files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileResult result;
        {
            std::unique_lock lock(mutex);
            // File i is waited for even when later files finished first; their results wait in
            // their slots until their turn.
            finished.wait(lock, [&] { return results[i].done; });
            result = std::move(results[i]);
        }
        out << result.lines.rows;
        if (!result.error.empty() || !result.lines.note.empty()) {
            // A carriage return and the erase-line escape clear the progress bar before a message,
            // so the message does not land on the bar.
            if (progress) err << "\r\033[K";
            if (!result.error.empty()) err << "trelvo-export: " << result.error << '\n';
            err << result.lines.note;
        }
        // Each flag can only go false, so one unreadable file or one recording that did not pass
        // makes the whole result false.
        written.allRead = written.allRead && result.error.empty();
        written.allPassed = written.allPassed && result.lines.passed;
        if (progress) drawProgress(err, i + 1, files.size());
    }
    if (progress) err << '\n';
    return written;
}

}  // namespace trelvo::exporter
