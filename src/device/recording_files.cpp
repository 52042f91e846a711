// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/recording_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace trelvo {

// Listing stops at the first error, which is left in `error`. Names gathered before the error are
// still sorted and returned, so callers must check `error`.
std::vector<std::string> recordingsInFolder(const std::string& folder, std::error_code& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // An entry whose type cannot be read counts as not regular and is skipped. Its error is
        // dropped and does not end the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // A name of exactly four characters, ".DAT" itself, is still accepted.
        if (name.size() < 4) continue;
        std::string ending = name.substr(name.size() - 4);
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (ending == ".DAT") names.push_back(std::move(name));
    }
    // Names are sorted before the folder is joined to them, so the order is by byte value of the
    // name alone: "B.DAT" comes before "a.dat".
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const std::string& name : names) files.push_back((fs::path(folder) / name).string());
    return files;
}

// The checks run in order: existence, folder, other non-regular file, size and memory refusal, and
// finally permission to open. The first check that fails gives the text.
std::string whyUnreadable(const std::string& path, std::int64_t memoryLimit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "cannot open: " + std::string(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return "cannot open: it is a folder";
    }
    if (!S_ISREG(info.st_mode)) {
        return "cannot open: it is not a regular file";
    }
    if (const std::string refusal =
            loadRefusal(static_cast<std::int64_t>(info.st_size), recordFileByteLimit, memoryLimit);
        !refusal.empty()) {
        return "not read: " + refusal;
    }
    // The file is opened only to test that it can be opened, and then closed at once. O_NONBLOCK
    // keeps the open from waiting, and O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open: " + std::string(std::strerror(errno));
    }
    ::close(fd);
    return {};
}

}  // namespace trelvo
