#include "report_data.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

namespace trelvo::reportgen {

namespace {

constexpr double gap = std::numeric_limits<double>::quiet_NaN();

// Streams the report file's events into a ReportData without building the document: a
// long recording's file holds millions of points. Returning false from an event stops
// the parse; `error` then says why.
class ReportReader {
public:
    using json = nlohmann::json;

    ReportData data;
    std::string error;
    bool sawData = false;
    bool sawHeightFlag = false;
    std::size_t seriesSeen = 0;

    bool null() { return scalar(Kind::null, 0.0); }
    bool boolean(bool b) {
        flag = b;
        return scalar(Kind::boolean, 0.0);
    }
    bool number_integer(json::number_integer_t v) {
        return scalar(Kind::number, static_cast<double>(v));
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return scalar(Kind::number, static_cast<double>(v));
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        return scalar(Kind::number, v);
    }
    bool string(json::string_t&) { return scalar(Kind::other, 0.0); }
    bool binary(json::binary_t&) { return scalar(Kind::other, 0.0); }
    bool start_object(std::size_t) { return start(true); }
    bool end_object() { return end(); }
    bool start_array(std::size_t) { return start(false); }
    bool end_array() { return end(); }

    bool key(json::string_t& name) {
        if (skipDepth > 0) return true;
        if (where == Where::top) {
            if (name == "data") {
                if (sawData) return fail("the report has \"data\" twice");
                pending = Pending::data;
            } else if (name == "xSwither") {
                pending = Pending::heightFlag;
            } else {
                pending = Pending::skip;
            }
        } else if (where == Where::point) {
            pending = name == "x"   ? Pending::value
                      : name == "y" ? Pending::position
                                    : Pending::skip;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The library's message starts with its own tag in brackets; the rest is for people.
        std::string what = e.what();
        if (const auto close = what.find("] ");
            !what.empty() && what[0] == '[' && close != std::string::npos) {
            what.erase(0, close + 2);
        }
        return fail("the report is not valid JSON: " + what);
    }

private:
    enum class Where { start, top, data, series, point, done };
    enum class Pending { none, skip, data, heightFlag, value, position };
    enum class Kind { null, boolean, number, other };

    Where where = Where::start;
    Pending pending = Pending::none;
    int skipDepth = 0;  // > 0 while inside a value that the report does not use
    bool flag = false;
    ReportPoint point{gap, gap};
    bool hasValue = false;
    bool hasPosition = false;

    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    std::string pointName() const {
        return "series " + std::to_string(seriesSeen - 1) + ", point " +
               std::to_string(data.series[seriesSeen - 1].size());
    }

    bool scalar(Kind kind, double number) {
        if (skipDepth > 0) return true;
        switch (where) {
            case Where::start:
                return fail("the report is not a JSON object");
            case Where::top:
                if (pending == Pending::data) {
                    return fail("\"data\" is not an array");
                }
                if (pending == Pending::heightFlag) {
                    if (kind != Kind::boolean) return fail("\"xSwither\" is not true or false");
                    data.byHeight = flag;
                    sawHeightFlag = true;
                }
                pending = Pending::none;
                return true;
            case Where::data:
                return fail("element " + std::to_string(seriesSeen) +
                            " of \"data\" is not an array of points");
            case Where::series:
                return fail(pointName() + " is not an object");
            case Where::point: {
                if (pending != Pending::value && pending != Pending::position) {
                    pending = Pending::none;
                    return true;
                }
                const bool isValue = pending == Pending::value;
                pending = Pending::none;
                if (kind != Kind::number && kind != Kind::null) {
                    return fail(pointName() + ": \"" + (isValue ? "x" : "y") +
                                "\" is not a number");
                }
                const double v = kind == Kind::number ? number : gap;
                (isValue ? point.value : point.position) = v;
                (isValue ? hasValue : hasPosition) = true;
                return true;
            }
            case Where::done:
                return true;
        }
        return true;
    }

    bool start(bool object) {
        if (skipDepth > 0) {
            ++skipDepth;
            return true;
        }
        switch (where) {
            case Where::start:
                if (!object) return fail("the report is not a JSON object");
                where = Where::top;
                return true;
            case Where::top:
                if (pending == Pending::data) {
                    if (object) return fail("\"data\" is not an array");
                    sawData = true;
                    where = Where::data;
                } else if (pending == Pending::heightFlag) {
                    return fail("\"xSwither\" is not true or false");
                } else {
                    skipDepth = 1;
                }
                pending = Pending::none;
                return true;
            case Where::data:
                if (object || seriesSeen == seriesCount) {
                    return fail(object ? "element " + std::to_string(seriesSeen) +
                                             " of \"data\" is not an array of points"
                                       : "\"data\" holds more than " + std::to_string(seriesCount) +
                                             " series");
                }
                ++seriesSeen;
                where = Where::series;
                return true;
            case Where::series:
                if (!object) return fail(pointName() + " is not an object");
                point = {gap, gap};
                hasValue = hasPosition = false;
                where = Where::point;
                return true;
            case Where::point:
                if (pending == Pending::value || pending == Pending::position) {
                    return fail(pointName() + ": \"" + (pending == Pending::value ? "x" : "y") +
                                "\" is not a number");
                }
                pending = Pending::none;
                skipDepth = 1;
                return true;
            case Where::done:
                return true;
        }
        return true;
    }

    bool end() {
        if (skipDepth > 0) {
            --skipDepth;
            return true;
        }
        switch (where) {
            case Where::point:
                if (!hasValue || !hasPosition) {
                    return fail(pointName() + " has no \"" + (hasValue ? "y" : "x") + "\"");
                }
                data.series[seriesSeen - 1].push_back(point);
                where = Where::series;
                return true;
            case Where::series: {
                const std::size_t n = data.series[seriesSeen - 1].size();
                if (seriesSeen > 1 && n != data.series[0].size()) {
                    return fail("series " + std::to_string(seriesSeen - 1) + " holds " +
                                std::to_string(n) + " points, series 0 holds " +
                                std::to_string(data.series[0].size()));
                }
                where = Where::data;
                return true;
            }
            case Where::data:
                where = Where::top;
                return true;
            case Where::top:
                where = Where::done;
                return true;
            case Where::start:
            case Where::done:
                return true;
        }
        return true;
    }
};

}  // namespace

std::optional<ReportData> parseReport(std::string_view text, std::string& error) {
    ReportReader reader;
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (!parsed) {
        error = reader.error.empty() ? "the report is not valid JSON" : reader.error;
        return std::nullopt;
    }
    if (!reader.sawHeightFlag) {
        error = "the report has no \"xSwither\" (true or false)";
        return std::nullopt;
    }
    if (reader.seriesSeen == 0 || reader.data.pointCount() == 0) {
        error =
            "the report holds no samples: \"data\" is missing or empty (a recording of two "
            "samples or fewer gives none)";
        return std::nullopt;
    }
    if (reader.seriesSeen != seriesCount) {
        error = "\"data\" holds " + std::to_string(reader.seriesSeen) + " series, not " +
                std::to_string(seriesCount);
        return std::nullopt;
    }
    return std::move(reader.data);
}

std::optional<ReportData> readReportFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the report: it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size > 0) {
            text.resize(static_cast<std::size_t>(size));
            in.read(text.data(), size);
        }
    }
    if (!in) {
        error = "cannot read the report: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    return parseReport(text, error);
}

void restoreTimeOrder(ReportData& data) {
    if (data.byHeight) return;
    const auto& first = data.series[0];
    std::size_t wrap = 0;
    for (std::size_t k = 1; k < first.size(); ++k) {
        if (first[k].position < first[k - 1].position) {
            if (wrap != 0) return;  // more than one step back: not a ring
            wrap = k;
        }
    }
    if (wrap == 0 || first.back().position > first.front().position) return;
    for (auto& s : data.series) {
        std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(wrap), s.end());
    }
}

}  // namespace trelvo::reportgen
