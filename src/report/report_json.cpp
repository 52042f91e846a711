// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the report file. A long recording gives some 1.65 million points and 170 MB of
// text, so the text is streamed rather than built as a document, and the numbers are
// formatted as few times as possible.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "report/report_export.h"
#include "report/report_format.h"

namespace trelvo {

using namespace std::string_view_literals;

namespace {

// The longest number text: a sign, 17 digits, a point and an exponent ("e-308").
constexpr std::size_t numberTextSize = 24;

// A number as nlohmann json writes a double: the library's own shortest round-trip digits,
// and null for a value that is not finite. Returns the length of the text put at `text`.
std::size_t formatNumber(float value, char* text) {
    if (!std::isfinite(value)) {
        std::memcpy(text, "null", 4);
        return 4;
    }
    char* end = nlohmann::detail::to_chars(text, text + 64, static_cast<double>(value));
    return static_cast<std::size_t>(end - text);
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The text of `parts` one after the other, made when the program is compiled.
template <std::size_t capacity>
struct JoinedText {
    char text[capacity]{};
    std::size_t size = 0;

    consteval JoinedText(std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts) {
            for (const char c : part) {
                text[size++] = c;
            }
        }
    }
    constexpr std::string_view view() const { return {text, size}; }
};

// Every point of an inner array is written as two fragments, its value with what comes before
// it and its position with what surrounds it. The first point of an array drops the leading
// comma of its first fragment.
// Members' names are quoted and followed by ": ".
constexpr std::string_view pointIndent = "                ";
constexpr std::string_view topIndent = "    ";
constexpr JoinedText<64> valueHeadText{",\n            {\n", pointIndent, "\"",
                                       report_format::valueKey, "\": "};
constexpr JoinedText<64> positionHeadText{",\n", pointIndent, "\"", report_format::positionKey,
                                          "\": "};
constexpr JoinedText<32> dataHeadText{topIndent, "\"", report_format::dataKey, "\": ["};
constexpr JoinedText<32> byHeightHeadText{topIndent, "\"", report_format::byHeightKey, "\": "};
constexpr std::string_view valueHead = valueHeadText.view();
constexpr std::string_view positionHead = positionHeadText.view();
constexpr std::string_view pointTail = "\n            }";

// A fragment lives in a slot of fixed size and is copied a whole slot at a time, which takes
// a few wide moves; only its length counts. The text it is copied into has a slot to spare.
constexpr std::size_t slotSize = 64;
static_assert(valueHead.size() + numberTextSize <= slotSize);
static_assert(positionHead.size() + numberTextSize + pointTail.size() <= slotSize);

struct Fragment {
    char text[slotSize];
    std::uint32_t bits = 0;
    std::uint8_t length = 0;
    bool used = false;

    void make(std::string_view head, float number, std::string_view tail) {
        std::memcpy(text, head.data(), head.size());
        std::size_t size = head.size();
        size += formatNumber(number, text + size);
        std::memcpy(text + size, tail.data(), tail.size());
        length = static_cast<std::uint8_t>(size + tail.size());
        bits = bitsOf(number);
        used = true;
    }
};

// The value fragments of recently written values, by their bits. Recordings repeat values a
// lot (quantised readings, constant series), and formatting numbers is most of the work. A
// series whose first values are nearly all new (a computed, smoothly varying quantity) skips
// the cache: looking up values that never come again only costs memory traffic.
class ValueFragments {
public:
    void startSeries() {
        looked_ = 0;
        found_ = 0;
        bypass_ = false;
    }

    const Fragment& of(float value) {
        if (bypass_) {
            scratch_.make(valueHead, value, ""sv);
            return scratch_;
        }
        const std::uint32_t bits = bitsOf(value);
        Fragment& fragment = slots_[(bits * 2654435761u) >> (32 - slotBits)];
        if (fragment.used && fragment.bits == bits) {
            ++found_;
        } else {
            fragment.make(valueHead, value, ""sv);
        }
        if (++looked_ == probeLength && found_ < probeLength / 4) {
            bypass_ = true;
        }
        return fragment;
    }

private:
    static constexpr int slotBits = 13;
    static constexpr int probeLength = 512;
    std::vector<Fragment> slots_ = std::vector<Fragment>(std::size_t{1} << slotBits);
    Fragment scratch_;
    int looked_ = 0;
    int found_ = 0;
    bool bypass_ = false;
};

// The position fragments of one series, in time order. Every series of a set built from a
// recording has the same positions, so each is formatted once, not 33 times. Read-only once
// made; a series whose position differs formats it into a fragment of its own.
class PositionFragments {
public:
    explicit PositionFragments(const PlotSeries& series)
        : slots_(static_cast<std::size_t>(series.size())) {
        for (int k = 0; k < series.size(); ++k) {
            slots_[static_cast<std::size_t>(k)].make(positionHead, series.inTimeOrder(k).position,
                                                     pointTail);
        }
    }

    const Fragment& of(int k, float position, Fragment& scratch) const {
        const auto index = static_cast<std::size_t>(k);
        if (index < slots_.size() && slots_[index].bits == bitsOf(position)) {
            return slots_[index];
        }
        scratch.make(positionHead, position, pointTail);
        return scratch;
    }

private:
    std::vector<Fragment> slots_;
};

// Collects the text in a buffer small enough to stay in the processor's cache and hands it
// to the stream a buffer at a time. Fragments are copied a whole slot at a time, so the buffer
// keeps a slot to spare.
class ChunkedWriter {
public:
    explicit ChunkedWriter(std::ostream& out)
        : out_(out), buffer_(std::make_unique_for_overwrite<char[]>(bufferSize + slotSize)) {}

    void put(std::string_view text) {
        if (used_ + text.size() > bufferSize) {
            flush();
        }
        std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(const Fragment& fragment) {
        if (used_ + slotSize > bufferSize) {
            flush();
        }
        std::memcpy(buffer_.get() + used_, fragment.text, slotSize);
        used_ += fragment.length;
    }

    bool flush() {
        if (used_ > 0 && out_) {
            out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
        }
        used_ = 0;
        return static_cast<bool>(out_);
    }
    bool good() const { return static_cast<bool>(out_); }

private:
    static constexpr std::size_t bufferSize = std::size_t{256} << 10;
    std::ostream& out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace

// The layout is that of nlohmann json's pretty printing with an indent of four: every member
// and every array element on a line of its own, ",\n" between elements, the closing bracket
// on a line of its own at the indent of its opening line, no line break at the very end. The
// members of the top-level object come sorted by name, as nlohmann json sorts them: the
// series before the axis mode (report/report_format.h has the names).
bool writeReportJson(std::ostream& out, const SeriesSet& set, bool byHeight) {
    int dataLength = 0;
    for (int i = 0; i < seriesCount; ++i) {
        if (set[static_cast<std::size_t>(i)].size() > 0) {
            dataLength = i + 1;
        }
    }
    ChunkedWriter writer(out);
    writer.put("{\n");
    if (dataLength > 0) {
        writer.put(dataHeadText.view());
        const auto first = std::find_if(set.begin(), set.end(),
                                        [](const PlotSeries& series) { return series.size() > 0; });
        const PositionFragments positions(*first);
        ValueFragments values;
        Fragment positionScratch;
        for (int i = 0; i < dataLength && writer.good(); ++i) {
            const PlotSeries& series = set[static_cast<std::size_t>(i)];
            writer.put(i == 0 ? "\n        "sv : ",\n        "sv);
            if (series.size() == 0) {
                writer.put("null");
                continue;
            }
            writer.put("[");
            values.startSeries();
            for (int k = 0; k < series.size(); ++k) {
                const SeriesPoint& point = series.inTimeOrder(k);
                const Fragment& value = values.of(point.value);
                if (k == 0) {
                    writer.put(std::string_view(value.text + 1, value.length - 1u));
                } else {
                    writer.put(value);
                }
                writer.put(positions.of(k, point.position, positionScratch));
            }
            writer.put("\n        ]");
        }
        writer.put("\n    ],\n");
    }
    writer.put(byHeightHeadText.view());
    writer.put(byHeight ? "true\n}"sv : "false\n}"sv);
    return writer.flush();
}

}  // namespace trelvo
