// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/archive_tab/recording_notes.h"

#include <filesystem>
#include <system_error>

#include "archive/archive.h"
#include "archive/lift_card.h"
#include "archive/visit.h"

namespace trelvo {

std::string archiveNoteOf(const archive::Location& location, const std::string& path) {
    std::error_code error;
    // A missing SQLite file is caught here, before an Archive is constructed, so that no archive
    // file is made by this lookup.
    if (location.kind == archive::Location::Kind::sqlite &&
        !std::filesystem::exists(location.target, error)) {
        return {};
    }
    const std::string sha256 = archive::fileSha256(path);
    // An empty hash means the file could not be read, so there is nothing to look up.
    if (sha256.empty()) {
        return {};
    }
    try {
        archive::Archive archive(location);
        if (const std::optional<archive::RecordingPlace> place =
                archive.findRecording(std::filesystem::absolute(path, error).string(), sha256)) {
            return "Лифт " + place->liftId + ", визит " + archive::displayDate(place->date);
        }
    } catch (const archive::ArchiveError&) {
        // The header line stays as it is; the tab «Архив» says what is wrong with the archive.
    }
    return {};
}

const std::string& RecordingNotes::noteFor(RecordingId recording, const DataSet& dataSet) {
    // try_emplace inserts only on the first request, so the background lookup starts at most once
    // per recording. The lambda captures copies of the location and path, so it does not depend on
    // `dataSet` or the map.
    auto [at, added] = notes_.try_emplace(recording);
    Note& note = at->second;
    // Without an archive location or a file path, no lookup is ever started and the note stays "".
    if (added && location_ && !dataSet.filePath.empty()) {
        note.lookup.start([location = *location_, path = dataSet.filePath] {
            return archiveNoteOf(location, path);
        });
    }
    // The text is kept once the lookup delivers it. The returned reference stays valid across
    // later inserts because std::map does not move its nodes.
    if (std::optional<std::string> text = note.lookup.take()) {
        note.text = std::move(*text);
    }
    return note.text;
}

}  // namespace trelvo
