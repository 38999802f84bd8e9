#include "app/exposition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const std::string_view kEof = "# EOF";
const std::string_view kTextTypes[] = {"counter", "gauge", "histogram", "summary", "untyped"};
const std::string_view kOpenMetricsTypes[] = {"counter", "gauge",   "histogram", "gaugehistogram",
                                              "stateset", "info", "summary",   "unknown"};

// What each byte may be in a name, looked up: a page is mostly names.
enum CharClass : unsigned char { kLabelStart = 1, kLabelChar = 2, kMetricStart = 4, kMetricChar = 8 };
struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            bool digit = c >= '0' && c <= '9';
            of[c] = (letter ? kLabelStart | kMetricStart : 0) | (letter || digit ? kLabelChar | kMetricChar : 0) |
                    (c == ':' ? kMetricStart | kMetricChar : 0);
        }
    }
};
constexpr CharClasses kClasses;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != b[i]) return false;
    return true;
}

// A cursor over one line; every step checks the end, so no line can make it
// read past its bytes.
class LineReader {
public:
    explicit LineReader(std::string_view line) : s_(line) {}

    bool at_end() const { return i_ == s_.size(); }
    char peek() const { return at_end() ? '\0' : s_[i_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    size_t skip_blanks() {
        size_t from = i_;
        while (is_blank(peek())) ++i_;
        return i_ - from;
    }
    std::string_view word() {
        size_t from = i_;
        while (!at_end() && !is_blank(s_[i_])) ++i_;
        return s_.substr(from, i_ - from);
    }
    std::string_view rest() {
        std::string_view r = s_.substr(i_);
        i_ = s_.size();
        return r;
    }
    // A name of a `first` and then `next` characters; empty when none starts here.
    std::string_view name(CharClass first, CharClass next) {
        size_t from = i_, end = s_.size();
        if (at_end() || !(kClasses.of[static_cast<unsigned char>(s_[i_])] & first)) return {};
        const char* text = s_.data();
        size_t at = i_ + 1;  // in a local, which the loop keeps in a register
        while (at < end && (kClasses.of[static_cast<unsigned char>(text[at])] & next)) ++at;
        i_ = at;
        return s_.substr(from, at - from);
    }
    // A quoted label value with its escapes undone into `out`; false with a
    // reason when it is not one.
    bool quoted(std::string& out, const char*& error);

private:
    std::string_view s_;
    size_t i_ = 0;
};

bool LineReader::quoted(std::string& out, const char*& error) {
    if (!take('"')) return error = "a label value must be in double quotes", false;
    out.clear();
    for (;;) {
        size_t stop = i_;  // values are short: a plain scan beats a search
        while (stop < s_.size() && s_[stop] != '"' && s_[stop] != '\\') ++stop;
        if (stop == s_.size()) return error = "a label value has no closing quote", false;
        out.append(s_.data() + i_, stop - i_);
        i_ = stop + 1;
        if (s_[stop] == '"') return true;
        char e = peek();
        if (e != '\\' && e != '"' && e != 'n') return error = "a label value has an unknown escape", false;
        ++i_;
        out.push_back(e == 'n' ? '\n' : e);
    }
}

// Exact powers of ten: a double holds each of them without rounding.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with at most one point and at most 15 of them, as counters of
// seconds mostly are: their integer and a power of ten are both exact, so
// one division gives the correctly rounded value. False for anything else,
// which the full conversion takes.
bool plain_decimal(std::string_view digits, double& value) {
    std::uint64_t mantissa = 0;
    int count = 0, after_point = -1;
    for (char c : digits) {
        if (c == '.' && after_point < 0) {
            after_point = 0;
            continue;
        }
        if (!is_digit(c) || ++count > 15) return false;
        mantissa = mantissa * 10 + std::uint64_t(c - '0');
        if (after_point >= 0) ++after_point;
    }
    if (count == 0) return false;
    value = after_point > 0 ? double(mantissa) / kPowersOfTen[after_point] : double(mantissa);
    return true;
}

// A sample's value as Go's ParseFloat takes it: a decimal number, NaN or
// an infinity with an optional sign. Hexadecimal and numbers beyond a
// double's range are refused.
bool parse_number(std::string_view text, double& value) {
    if (text.empty()) return false;
    bool negative = text[0] == '-';
    std::string_view digits = text[0] == '+' || text[0] == '-' ? text.substr(1) : text;
    if (equal_folded(digits, "inf") || equal_folded(digits, "infinity")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (equal_folded(digits, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (digits.empty() || !(is_digit(digits[0]) || digits[0] == '.')) return false;
    if (plain_decimal(digits, value)) {
        if (negative) value = -value;
        return true;
    }
    const char* end = digits.data() + digits.size();
    auto [stop, status] = std::from_chars(digits.data(), end, value, std::chars_format::general);
    if (status != std::errc() || stop != end) return false;
    if (negative) value = -value;
    return true;
}

// Reads one page; holds what its lines share.
class PageReader {
public:
    PageReader(ExpoFormat format, std::vector<ExpoSample>& out, bool (*wanted)(std::string_view))
        : format_(format), out_(out), wanted_(wanted) {}

    // Null when the line is sound, else what is wrong with it.
    const char* line(std::string_view text);
    const char* finish() const;
    // Samples kept so far; those of `out` past them are room left from an earlier read.
    size_t used() const { return used_; }

private:
    const char* comment(LineReader& r);
    const char* sample(LineReader& r);
    const char* labels(LineReader& r, ExpoSample& keep);
    const char* labels_into(LineReader& r, ExpoSample& keep, size_t& used);
    bool open_metrics() const { return format_ == ExpoFormat::kOpenMetrics; }

    ExpoFormat format_;
    std::vector<ExpoSample>& out_;
    bool (*wanted_)(std::string_view);
    bool seen_eof_ = false;
    size_t used_ = 0;
};

const char* PageReader::line(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (seen_eof_) return "text after # EOF";
    LineReader r(text);
    if (!open_metrics()) r.skip_blanks();
    if (r.at_end()) return open_metrics() ? "an empty line" : nullptr;
    return r.peek() == '#' ? comment(r) : sample(r);
}

// A type the format knows.
bool known_type(std::string_view kind, ExpoFormat format) {
    if (format == ExpoFormat::kOpenMetrics) {
        for (std::string_view t : kOpenMetricsTypes)
            if (kind == t) return true;
        return false;
    }
    for (std::string_view t : kTextTypes)
        if (kind == t) return true;
    return false;
}

// HELP, TYPE and UNIT lines are checked; the text format allows any other
// comment, OpenMetrics only "# EOF", which must end the page.
const char* PageReader::comment(LineReader& r) {
    const char* other = open_metrics() ? "a comment that is not HELP, TYPE, UNIT or EOF" : nullptr;
    LineReader whole = r;
    if (open_metrics() && whole.rest() == kEof) return seen_eof_ = true, nullptr;
    r.take('#');
    if (!r.skip_blanks()) return other;
    std::string_view keyword = r.word();
    bool help = keyword == "HELP", type = keyword == "TYPE", unit = keyword == "UNIT" && open_metrics();
    if (!help && !type && !unit) return other;
    r.skip_blanks();
    if (r.name(kMetricStart, kMetricChar).empty()) return "a HELP, TYPE or UNIT line without a metric name";
    if (!type) return nullptr;
    if (!r.skip_blanks()) return "a TYPE line without a type";
    std::string_view kind = r.word();
    r.skip_blanks();
    if (!r.at_end()) return "a TYPE line with more than a type";
    return known_type(kind, format_) ? nullptr : "an unknown metric type";
}

// name="value" pairs up to the closing brace, each parted by a comma; a
// comma may end the list.
// The sample's labels are written over in place, keeping their strings' room.
const char* PageReader::labels(LineReader& r, ExpoSample& keep) {
    size_t used = 0;
    const char* error = labels_into(r, keep, used);
    keep.labels.resize(used);
    return error;
}

const char* PageReader::labels_into(LineReader& r, ExpoSample& keep, size_t& used) {
    const char* error = nullptr;
    for (;;) {
        if (!open_metrics()) r.skip_blanks();
        if (r.take('}')) return nullptr;
        std::string_view name = r.name(kLabelStart, kLabelChar);
        if (name.empty()) return "a label without a name";
        if (!open_metrics()) r.skip_blanks();
        if (!r.take('=')) return "a label without =";
        if (!open_metrics()) r.skip_blanks();
        if (keep.labels.size() == used) keep.labels.emplace_back();
        ExpoLabel& label = keep.labels[used++];
        if (label.name != name) label.name.assign(name.data(), name.size());  // mostly the same as the page before
        if (!r.quoted(label.value, error)) return error;
        if (!open_metrics()) r.skip_blanks();
        if (r.take('}')) return nullptr;
        if (r.at_end()) return "a label list without a closing brace";
        if (!r.take(',')) return "labels must be parted by commas";
    }
}

const char* PageReader::sample(LineReader& r) {
    std::string_view name = r.name(kMetricStart, kMetricChar);
    if (name.empty()) return "a line that is neither a sample nor a comment";
    // Most of a page is other metrics: their lines are passed over unread.
    if (wanted_ && !wanted_(name)) return nullptr;
    if (out_.size() == used_) out_.emplace_back();
    ExpoSample& keep = out_[used_++];
    if (keep.name != name) keep.name.assign(name.data(), name.size());
    size_t blanks = open_metrics() ? 0 : r.skip_blanks();
    if (r.take('{')) {
        if (const char* error = labels(r, keep)) return error;
        blanks = r.skip_blanks();
    } else {
        keep.labels.clear();
        if (open_metrics()) blanks = r.skip_blanks();
    }
    if (!blanks) return "a sample without a value";
    double value = 0, timestamp = 0;
    if (!parse_number(r.word(), value)) return "a sample whose value is not a number";
    keep.value = value;
    if (!r.skip_blanks()) return r.at_end() ? nullptr : "a sample with text after its value";
    if (r.at_end()) return nullptr;
    if (open_metrics() && r.peek() == '#') return nullptr;  // an exemplar, not wanted
    if (!parse_number(r.word(), timestamp) || !std::isfinite(timestamp)) return "a sample with a bad timestamp";
    r.skip_blanks();
    if (r.at_end() || (open_metrics() && r.peek() == '#')) return nullptr;
    return "a sample with text after its timestamp";
}

const char* PageReader::finish() const {
    return open_metrics() && !seen_eof_ ? "the page ends without # EOF (cut short?)" : nullptr;
}

}  // namespace

const std::string* ExpoSample::label(std::string_view label_name) const {
    for (const ExpoLabel& l : labels)
        if (l.name == label_name) return &l.value;
    return nullptr;
}

ExpoFormat expo_format_of(std::string_view content_type) {
    std::string_view om = "application/openmetrics-text";
    return content_type.substr(0, om.size()) == om ? ExpoFormat::kOpenMetrics : ExpoFormat::kText;
}

ExpoResult parse_exposition(std::string_view page, ExpoFormat format, std::vector<ExpoSample>& out,
                            bool (*wanted)(std::string_view name)) {
    // The samples of an earlier read are written over in place, so that a
    // page read every interval reuses their strings.
    PageReader reader(format, out, wanted);
    ExpoResult result;
    auto fail = [&](const char* what) {
        result.error = "line " + std::to_string(result.lines) + ": " + what;
        return result;
    };
    size_t at = 0;
    while (at < page.size()) {
        size_t feed = page.find('\n', at);
        size_t end = feed == std::string_view::npos ? page.size() : feed;
        ++result.lines;
        size_t kept = reader.used();
        if (const char* what = reader.line(page.substr(at, end - at))) {
            out.resize(kept);
            return fail(what);
        }
        at = end + 1;
    }
    out.resize(reader.used());
    if (const char* what = reader.finish()) return fail(what);
    return result;
}
