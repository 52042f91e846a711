// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file whole or not at all: a temporary file beside the target, written through a
// stream that remembers the system's reason for the first failed write, then renamed over
// the target.

#include "system/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <streambuf>
#include <vector>

namespace trelvo::platform {

namespace {

// Creates a new, empty file beside `path` under a name nobody else uses, with the usual
// permissions of a new file (0666 less the umask), and returns it open for writing.
int createTemporaryBeside(const std::string& path, std::string& temporary, std::string& error) {
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        temporary = path + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return -1;
        }
    }
    error = "no free temporary name";
    return -1;
}

// An output buffer over a file descriptor that keeps the errno of the first write that
// failed, so that the reason (no space left, file too large, ...) reaches the user.
class FileWriteBuffer : public std::streambuf {
public:
    explicit FileWriteBuffer(int fd) : fd_(fd), buffer_(1 << 20) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    int failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* next = pbase();
        while (failure_ == 0 && next < pptr()) {
            const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
            if (written > 0) {
                next += written;
            } else if (written == 0) {
                failure_ = EIO;
            } else if (errno != EINTR) {
                failure_ = errno;
            }
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return failure_ == 0;
    }

    int fd_;
    std::vector<char> buffer_;
    int failure_ = 0;
};

}  // namespace

bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write,
                         std::string& error) {
    std::string temporary;
    const int fd = createTemporaryBeside(path, temporary, error);
    if (fd < 0) {
        return false;
    }
    bool written = false;
    {
        FileWriteBuffer buffer(fd);
        std::ostream out(&buffer);
        const bool complete = write(out);
        out.flush();
        if (buffer.failure() != 0) {
            error = std::strerror(buffer.failure());
        } else if (!complete || !out) {
            error = "writing was abandoned";
        } else {
            written = true;
        }
    }
    // A full disk may only show when the data reaches it.
    if (::close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::remove(temporary.c_str());
    }
    return written;
}

}  // namespace trelvo::platform
