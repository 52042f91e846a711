// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>

#include "archive/location.h"
#include "datasets/dataset.h"
#include "series/compared_rides.h"
#include "ui/archive_tab/background.h"

namespace trelvo {

// Where the archive holds the recording at `path`, as its panel's header line says it:
// «Лифт 12-3456, визит 10.12.2026»; "" when it holds none, when the file cannot be read or
// the archive cannot be (an SQLite archive that does not exist is not made for this).
// Reads the whole file (its SHA-256): call it off the frame.
std::string archiveNoteOf(const archive::Location& location, const std::string& path);

// The archive's notes of the open recordings: each recording is looked up once, when its
// note is first asked for, on a thread of its own; until that is done its note is "".
class RecordingNotes {
public:
    explicit RecordingNotes(std::optional<archive::Location> location)
        : location_(std::move(location)) {}

    const std::string& noteFor(RecordingId recording, const DataSet& dataSet);

private:
    struct Note {
        Background<std::string> lookup;
        std::string text;
    };
    std::optional<archive::Location> location_;
    std::map<RecordingId, Note> notes_;
};

}  // namespace trelvo
