// SPDX-License-Identifier: GPL-3.0-or-later
// The joints format: the guide-rail joints of recordings as CSV.

#include "trelvo_export/joints.h"

#include <sstream>

#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "trelvo_export/many_files.h"
#include "trelvo_export/rides.h"

namespace trelvo::exporter {

// The columns match, in order, the cells that writeJointRows puts on each line, so a change to one
// needs the same change to the other.
std::string jointsHeader() {
    return "file,axis,height_m,rides_flagged,rides_passing,pp_max,ratio_max\n";
}

void writeJointRows(std::ostream& out, std::string_view file,
                    const std::vector<analysis::Joint>& joints) {
    // The file name is quoted once, as csvField does, and reused as the first cell of every
    // joint's line; the axis goes in as it is.
    const std::string name = csvField(file);
    std::string line;
    // One string is rebuilt per joint and written with one insertion; an empty joints list writes
    // nothing, not even a line end.
    for (const analysis::Joint& joint : joints) {
        line = name;
        line += ',';
        line += joint.axis;
        for (const std::string& cell :
             {formatFigure(joint.height), std::to_string(joint.ridesFlagged),
              std::to_string(joint.ridesPassing), formatFigure(joint.ppMax),
              formatFigure(joint.ratioMax)}) {
            line += ',';
            line += cell;
        }
        line += '\n';
        out << line;
    }
}

std::vector<analysis::Joint> jointsOf(const std::vector<Sample>& decodedSamples) {
    const analysis::RideInput input = analysis::rideInputOf(decodedSamples);
    // The filtered recording is made once and given both to the ride analysis and to findJoints,
    // which also takes the rides found in it.
    const analysis::FilteredRecording filtered = analysis::filterRecording(input);
    return analysis::findJoints(filtered, analysis::analyseRidesWith(input, filtered).rides);
}

void writeJoints(std::ostream& out, const DataSet& recording) {
    out << jointsHeader();
    writeJointRows(out, recording.filePath, jointsOf(recording.decodedSamples));
}

bool writeJointsOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                        std::ostream& out, std::ostream& err, std::int64_t memoryLimit) {
    const auto jointsOfFile = [](std::string_view file, const std::vector<Sample>& samples) {
        std::ostringstream rows;
        writeJointRows(rows, file, jointsOf(samples));
        // The note is empty and passed stays true, so of what writeRowsOfFiles reports only
        // allRead matters for joints.
        return RecordingLines{std::move(rows).str(), {}, true};
    };
    return writeRowsOfFiles(files, jobs, progress, out, err, jointsOfFile, memoryLimit).allRead;
}

}  // namespace trelvo::exporter
