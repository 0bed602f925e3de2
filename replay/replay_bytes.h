// The primitives of a replay body: little-endian fixed integers, LEB128 varints, zigzag for signed
// values, and length-prefixed strings. The reader never trusts a count: it throws ReplayDamage when
// a value runs past the end or is out of range, before anything is allocated for it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cybrawl {

// A body that cannot be what the writer wrote; `what()` says why, without the file name.
struct ReplayDamage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ReplayWriter {
public:
    void u8(uint8_t value) { bytes_ += static_cast<char>(value); }
    void fixed64(uint64_t value) {
        for (int i = 0; i < 8; ++i) u8(static_cast<uint8_t>(value >> (8 * i)));
    }
    void varint(uint64_t value) {
        while (value >= 0x80) {
            u8(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        u8(static_cast<uint8_t>(value));
    }
    void signed_varint(int64_t value) {
        varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
    }
    void text(std::string_view value) {
        varint(value.size());
        bytes_ += value;
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

class ReplayReader {
public:
    explicit ReplayReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - at_; }
    uint8_t u8() {
        if (at_ >= bytes_.size()) throw ReplayDamage("it ends too early");
        return static_cast<uint8_t>(bytes_[at_++]);
    }
    uint64_t fixed64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(u8()) << (8 * i);
        return value;
    }
    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = u8();
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        throw ReplayDamage("a number is too long");
    }
    int64_t signed_varint() {
        const uint64_t raw = varint();
        return static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
    }
    // A whole number in [low, high]; `what` names it in the message.
    int64_t ranged(int64_t low, int64_t high, const char* what) {
        const int64_t value = signed_varint();
        if (value < low || value > high) throw ReplayDamage(std::string(what) + " is out of range");
        return value;
    }
    // A count of items that take at least `least_bytes` each: never more than the bytes left.
    std::size_t count(std::size_t least_bytes, const char* what) {
        const uint64_t value = varint();
        if (value > remaining() / (least_bytes == 0 ? 1 : least_bytes))
            throw ReplayDamage(std::string("the count of ") + what + " is larger than the file");
        return static_cast<std::size_t>(value);
    }
    std::string text() {
        const std::size_t size = count(1, "characters of a text");
        std::string value(bytes_.substr(at_, size));
        at_ += size;
        return value;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace cybrawl
