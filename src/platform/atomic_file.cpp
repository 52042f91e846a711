/*
 * Replaces a file in one step, so readers see either the old content or the complete new content.
 * The caller's callback writes into a temporary file created beside the target, in the same
 * folder. Only when writing, flushing and closing all succeed is the temporary renamed over the
 * target. On any failure the temporary is removed, the target is left as it was, and `error`
 * receives the reason.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace trelvo::platform {

namespace {

// Creates a new, empty file beside `path` under a name nobody else uses, with the usual
// permissions of a new file (0666 less the umask).
std::string createTemporaryBeside(const std::string& path, std::string& error) {
    // Seeded once; up to 100 random names are then tried.
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        std::string candidate = path + suffix;
        // O_EXCL makes the create fail with EEXIST when the name already exists, so an existing
        // file is never reused. Any other error ends the search.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return {};
        }
    }
    error = "no free temporary name";
    return {};
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write,
                         std::string& error) {
    const std::string temporary = createTemporaryBeside(path, error);
    if (temporary.empty()) {
        return false;
    }
    bool written = false;
    {
        // The buffer is declared before the stream, so it outlives the stream. It is installed
        // before open so the stream uses it.
        std::vector<char> buffer(1 << 20);
        std::ofstream out;
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
        } else if (!write(out)) {
            error = "writing was abandoned";
        } else {
            out.flush();
            if (!out) {
                error = std::strerror(errno);
            } else {
                // Closing explicitly catches a failure of the final write, which the destructor
                // would hide.
                out.close();
                written = !out.fail();
                if (!written) error = std::strerror(errno);
            }
        }
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        // This also runs when the rename fails, so no temporary file is left behind.
        std::remove(temporary.c_str());
    }
    return written;
}

}  // namespace trelvo::platform
