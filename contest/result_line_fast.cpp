/*
 * Reads a result line in one forward pass, accepting a single exact layout: fixed key order, no
 * spaces between the parts, nothing after the closing brace. A Cursor moves through the text while
 * the identity, the bots and then either the error or the played part are taken in that order,
 * each giving up at the first mismatch. The target's strings and vectors are overwritten in place,
 * so after a false return it may mix this line with the one before and must not be used as a
 * result.
 */
#include "contest/result_line_fast.h"

#include <cstdint>

#include "contest/ladder_plan.h"

namespace cybrawl {

namespace {

// Far from the 64-bit limits, so no digit string taken here can overflow.
constexpr size_t kMostDigits = 18;

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool at_end() const { return at_ == text_.size(); }

    // A mismatch leaves the position where it was, so a caller can test for an optional piece,
    // such as a comma or a minus sign, and go on from the same place.
    bool literal(std::string_view expected) {
        if (text_.compare(at_, expected.size(), expected) != 0) return false;
        at_ += expected.size();
        return true;
    }

    // A string of printable ASCII; of the escapes only \", \\ and \u00XX, each its one byte.
    bool string(std::string& out) {
        out.clear();
        if (!literal("\"")) return false;
        while (at_ < text_.size()) {
            const size_t plain = at_;
            while (at_ < text_.size() && text_[at_] >= 0x20 && text_[at_] <= 0x7E && text_[at_] != '"' && text_[at_] != '\\')
                ++at_;
            out.append(text_, plain, at_ - plain);
            if (at_ == text_.size()) return false;
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\' || at_ == text_.size()) return false;
            const char e = text_[at_++];
            if (e == '"' || e == '\\') {
                out += e;
            } else if (e == 'u' && literal("00")) {
                const int high = hex_digit(), low = hex_digit();
                if (high < 0 || low < 0) return false;
                out += static_cast<char>(high * 16 + low);
            } else {
                return false;
            }
        }
        return false;
    }

    // One or more digits, as they stand.
    bool digits(std::string_view& out) {
        const size_t first = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        out = text_.substr(first, at_ - first);
        return !out.empty();
    }

    // A whole number as JSON writes it: no leading zeros, no "-0".
    bool integer(long long& out) {
        const bool negative = literal("-");
        std::string_view d;
        // Digits end at the first other character, so 1.5 yields 1 here and is then refused by the
        // literal the caller expects next.
        if (!digits(d) || d.size() > kMostDigits || (d.size() > 1 && d[0] == '0')) return false;
        long long value = 0;
        for (char c : d) value = value * 10 + (c - '0');
        if (negative && value == 0) return false;
        out = negative ? -value : value;
        return true;
    }

private:
    int hex_digit() {
        if (at_ >= text_.size()) return -1;
        const char c = text_[at_++];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// As the full reader takes a seed, though only written as bare digits: 1 to 20 of them, at most
// 2^64 - 1.
bool seed(Cursor& in, uint64_t& out) {
    std::string_view digits;
    if (!in.literal("\"") || !in.digits(digits) || !in.literal("\"") || digits.size() > 20) return false;
    // Twenty digits can exceed 64 bits, so the sum is kept in 128 and compared afterwards; the
    // length check above keeps it from overflowing those as well.
    unsigned __int128 value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > UINT64_MAX) return false;
    out = static_cast<uint64_t>(value);
    return true;
}

bool identity(Cursor& in, ResultLine& r) {
    long long number = 0, total = 0;
    if (!(in.literal("{\"plan\":") && in.string(r.plan) && in.literal(",\"battle\":") && in.integer(number) &&
          in.literal(",\"of\":") && in.integer(total) && in.literal(",\"seed\":") && seed(in, r.seed)))
        return false;
    // With 1 <= number <= total <= INT32_MAX, both casts below keep their value.
    if (number < 1 || number > INT32_MAX || total < number || total > INT32_MAX) return false;
    r.number = static_cast<int>(number);
    r.total = static_cast<int>(total);
    return true;
}

bool bots(Cursor& in, ResultLine& r) {
    if (!in.literal(",\"bots\":[")) return false;
    size_t count = 0;
    do {
        if (count == static_cast<size_t>(kLadderLargestGroup)) return false;
        // Strings left from an earlier line are reused: after a line of three bots, one of two
        // overwrites the first two and the resize drops the third.
        if (r.bots.size() == count) r.bots.emplace_back();
        if (!in.string(r.bots[count++])) return false;
    } while (in.literal(","));
    r.bots.resize(count);
    return in.literal("]") && count >= static_cast<size_t>(kLadderSmallestGroup);
}

bool unit(Cursor& in, UnitResult& u) {
    long long place = 0, damage = 0, fuel = 0;
    if (!(in.literal("{\"place\":") && in.integer(place) && in.literal(",\"bot\":") && in.string(u.ai_file) &&
          in.literal(",\"name\":") && in.string(u.name) && in.literal(",\"damage\":") && in.integer(damage) &&
          in.literal(",\"fuel\":") && in.integer(fuel) && in.literal(",\"score\":") && in.integer(u.score) &&
          in.literal(",\"author\":") && in.string(u.author) && in.literal("}")))
        return false;
    // Cast as the full reader casts them.
    u.place = static_cast<int>(place);
    u.damage = static_cast<int>(damage);
    u.fuel = static_cast<int>(fuel);
    return true;
}

bool played(Cursor& in, ResultLine& r) {
    if (!(in.literal(",\"passes\":") && in.integer(r.passes) && in.literal(",\"results\":[")) || r.passes < 0) return false;
    size_t count = 0;
    do {
        // Relies on `bots` having filled r.bots from this same line: one unit too many is refused
        // here before it is read, one too few by the count check after the list.
        if (count == r.bots.size()) return false;
        if (r.units.size() == count) r.units.emplace_back();
        if (!unit(in, r.units[count++])) return false;
    } while (in.literal(","));
    r.units.resize(count);
    return in.literal("]}") && count == r.bots.size();
}

}  // namespace

bool read_written_result_line(std::string_view text, ResultLine& into) {
    Cursor in(text);
    ResultLine& r = into;
    if (!identity(in, r) || !bots(in, r)) return false;
    r.replay_error.clear();
    if (in.literal(",\"error\":")) {
        r.played = false;
        r.passes = 0;
        // The target may still hold the units of the line read before, which a battle that was not
        // played must not keep.
        r.units.clear();
        return in.string(r.error) && in.literal("}") && in.at_end();
    }
    r.played = true;
    r.error.clear();
    return played(in, r) && in.at_end();
}

}  // namespace cybrawl
