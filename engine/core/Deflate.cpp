/*
 * Compresses and unpacks raw DEFLATE streams held in memory. Compression writes a single block
 * with the fixed codes: a hash of three bytes leads to earlier positions, and each step sends a
 * literal or a repeat through the bit writer. Unpacking pulls bits through the bit reader, builds
 * the Huffman tables a block asks for and appends to the output, which also serves as the history
 * that repeats copy from. There is no zlib or gzip wrapper and no checksum, so damage that still
 * decodes goes unnoticed. A failure returns an error text instead of partial output.
 */
#include "engine/core/Deflate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Lengths 3..258 and distances 1..32768 as a code plus extra bits (RFC 1951, 3.2.5).
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// ---- Compression ----

class BitWriter {
public:
    // The value is not masked, so it must have no bits set above `count`. Fewer than 8 bits stay
    // pending between calls, which leaves ample room in the 64-bit buffer.
    void Bits(uint32_t value, int count) {  // least significant bit first
        acc_ |= static_cast<uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xff));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void Code(uint32_t code, int length) {
        // For example, code 110 of length 3 is turned into 011, so that its top bit leaves first.
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    // Pads the last byte with zero bits and moves the buffer out, so it has to be the last call on
    // a writer.
    std::string Finish() {
        if (used_ > 0) out_.push_back(static_cast<char>(acc_ & 0xff));
        acc_ = 0;
        used_ = 0;
        return std::move(out_);
    }

private:
    std::string out_;
    uint64_t acc_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of symbol `s` (RFC 1951, 3.2.6).
void FixedLiteral(BitWriter& w, int s) {
    // The four ranges differ in code length: 'A' (65) is sent as 0x71 in 8 bits, the end mark 256
    // as seven zero bits.
    if (s < 144)
        w.Code(0x30 + s, 8);
    else if (s < 256)
        w.Code(0x190 + (s - 144), 9);
    else if (s < 280)
        w.Code(s - 256, 7);
    else
        w.Code(0xc0 + (s - 280), 8);
}

// Length 20 at distance 100 becomes symbol 269 (base 19) with extra value 1 in 2 bits, then
// distance code 13 (base 97) with extra value 3 in 5 bits. The length must be 3..258 and the
// distance 1..32768, or the searches leave the tables.
void Match(BitWriter& w, int length, int distance) {
    // Searching from the top gives 258 its own entry without extra bits, although the entry before
    // it also reaches 258 with all 5 extra bits set.
    int l = 28;
    while (kLengthBase[l] > length) --l;
    FixedLiteral(w, 257 + l);
    w.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistBase[d] > distance) --d;
    w.Code(static_cast<uint32_t>(d), 5);
    w.Bits(static_cast<uint32_t>(distance - kDistBase[d]), kDistExtra[d]);
}

// ---- Decompression ----

class BitReader {
public:
    explicit BitReader(std::string_view in) : in_(in) {}
    // False once the input is used up.
    bool Bits(int count, uint32_t& value) {
        // Bytes are fetched only while bits are lacking, so a successful read leaves fewer than 8
        // pending. A count of 0 succeeds even at the end of the input and sets the value to 0,
        // which codes without extra bits rely on.
        while (used_ < count) {
            if (at_ >= in_.size()) return false;
            acc_ |= static_cast<uint64_t>(static_cast<unsigned char>(in_[at_++])) << used_;
            used_ += 8;
        }
        value = static_cast<uint32_t>(acc_ & ((1ull << count) - 1));
        acc_ >>= count;
        used_ -= count;
        return true;
    }
    // Drops the rest of a partly read byte, as stored blocks start on a byte boundary.
    void ToByte() {
        acc_ >>= used_ % 8;
        used_ -= used_ % 8;
    }
    // Whole bytes left once aligned (what the bit buffer holds first).
    bool Byte(uint8_t& b) {
        uint32_t v = 0;
        if (!Bits(8, v)) return false;
        b = static_cast<uint8_t>(v);
        return true;
    }

private:
    std::string_view in_;
    size_t at_ = 0;
    uint64_t acc_ = 0;
    int used_ = 0;
};

// A canonical Huffman code as counts per length and symbols in code order.
struct Huffman {
    std::array<uint16_t, 16> count{};
    std::vector<uint16_t> symbol;

    // False when the lengths make an over-subscribed code (an incomplete one is allowed,
    // as RFC 1951 allows a single distance code).
    bool Build(const uint8_t* lengths, int n) {
        count.fill(0);
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        // Length 0 marks an unused symbol, which must not take up any code space.
        count[0] = 0;
        // `left` is the number of codes still free at each length; it doubles with every added
        // bit. Lengths 1, 2, 2 use it up exactly (2-1=1, then 2-2=0), while three codes of length
        // 1 give -1 and are refused.
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left <<= 1;
            left -= count[len];
            if (left < 0) return false;
        }
        std::array<uint16_t, 16> offs{};
        // Each length's symbols start where those of the shorter lengths end. Lengths {2, 1, 2}
        // for symbols 0, 1, 2 give the order 1, 0, 2, that is the codes 0, 10 and 11.
        for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + count[len];
        symbol.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offs[lengths[i]]++] = static_cast<uint16_t>(i);
        return true;
    }
    // The next symbol, or -1 (input used up, or a code that is not in the table).
    int Decode(BitReader& r) const {
        // `first` is the lowest code of the current length and `index` its place in `symbol`. With
        // lengths {2, 1, 2}, the bits 1, 1 pass length 1, then give code 3 with first 2 and index
        // 1, so symbol[2], which is 2.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            uint32_t bit = 0;
            if (!r.Bits(1, bit)) return -1;
            code |= static_cast<int>(bit);
            const int c = count[len];
            if (code - c < first) return symbol[static_cast<size_t>(index + (code - first))];
            index += c;
            first += c;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }
};

Result<std::string> Fail(const std::string& why) {
    return Result<std::string>::Fail(why);
}

}  // namespace

std::string Deflate(std::string_view data) {
    BitWriter w;
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // fixed codes
    constexpr int kHashBits = 14;
    constexpr size_t kWindow = 32768;
    constexpr int kChain = 32;  // candidates tried per position
    // `head` holds the newest position for each hash and `prev` links a position to the one before
    // it with the same hash; -1 ends a chain. Positions are stored as int32_t, so the input must
    // stay below 2^31 bytes.
    std::vector<int32_t> head(1u << kHashBits, -1);
    std::vector<int32_t> prev(data.size(), -1);
    auto hash = [&](size_t i) {
        const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8 |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[i + 2])) << 16;
        // Different byte triples can share a hash, so a candidate is only a hint and its bytes are
        // compared in the search.
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        // The hash reads three bytes, so the last two positions never enter a chain.
        if (i + 3 > data.size()) return;
        const uint32_t h = hash(i);
        prev[i] = head[h];
        head[h] = static_cast<int32_t>(i);
    };
    size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + 3 <= data.size()) {
            int32_t candidate = head[hash(i)];
            const size_t most = std::min<size_t>(258, data.size() - i);
            for (int tries = 0; candidate >= 0 && tries < kChain; ++tries) {
                const size_t c = static_cast<size_t>(candidate);
                // Chains run from newest to oldest, so once one candidate is too far away the rest
                // are too.
                if (i - c > kWindow) break;
                // The comparison may run past `i` into the bytes being matched: "aaaa" becomes one
                // literal and a repeat of length 3 at distance 1.
                size_t n = 0;
                while (n < most && data[c + n] == data[i + n]) ++n;
                // Only a strictly longer match replaces the best one, so the nearest of equal
                // matches is kept, and it never needs more distance bits.
                if (static_cast<int>(n) > bestLength) {
                    bestLength = static_cast<int>(n);
                    bestDistance = static_cast<int>(i - c);
                    if (n == most) break;
                }
                candidate = prev[c];
            }
        }
        // The format has no repeat shorter than 3; a hash collision can leave a best length of 1
        // or 2, which goes out as a literal.
        if (bestLength >= 3) {
            Match(w, bestLength, bestDistance);
            // Positions inside the repeat are indexed too, so that later matches can start there.
            for (int k = 0; k < bestLength; ++k) insert(i + static_cast<size_t>(k));
            i += static_cast<size_t>(bestLength);
        } else {
            FixedLiteral(w, static_cast<unsigned char>(data[i]));
            insert(i);
            ++i;
        }
    }
    FixedLiteral(w, 256);  // end of block
    return w.Finish();
}

Result<std::string> Inflate(std::string_view data, size_t limit) {
    BitReader r(data);
    std::string out;
    const std::string cut = "the compressed data is cut short";
    const std::string tooLarge = "it unpacks to more than " + std::to_string(limit) + " bytes";
    // Code lengths' own code comes in this order (RFC 1951, 3.2.7).
    constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
    Huffman fixedLit, fixedDist;
    {
        uint8_t lengths[288];
        // Symbols 286 and 287 stand for nothing, but they take part in the fixed code and are
        // needed to give the others their right codes. They are turned away later as length codes
        // out of range.
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        fixedLit.Build(lengths, 288);
        uint8_t d[30];
        for (uint8_t& x : d) x = 5;
        fixedDist.Build(d, 30);
    }
    for (uint32_t last = 0; !last;) {
        uint32_t type = 0;
        if (!r.Bits(1, last) || !r.Bits(2, type)) return Fail(cut);
        if (type == 0) {
            r.ToByte();
            uint8_t b[4];
            for (uint8_t& x : b)
                if (!r.Byte(x)) return Fail(cut);
            const uint32_t len = b[0] | b[1] << 8, nlen = b[2] | b[3] << 8;
            // The length is followed by its complement; a length of 5 must come with 0xFFFA.
            if (len != (~nlen & 0xffff)) return Fail("a stored block's length is damaged");
            if (out.size() + len > limit) return Fail(tooLarge);
            for (uint32_t k = 0; k < len; ++k) {
                uint8_t x = 0;
                if (!r.Byte(x)) return Fail(cut);
                out.push_back(static_cast<char>(x));
            }
            continue;
        }
        if (type == 3) return Fail("an unknown block kind");
        Huffman dynLit, dynDist;
        const Huffman* lit = &fixedLit;
        const Huffman* dist = &fixedDist;
        if (type == 2) {
            uint32_t hlit = 0, hdist = 0, hclen = 0;
            if (!r.Bits(5, hlit) || !r.Bits(5, hdist) || !r.Bits(4, hclen)) return Fail(cut);
            hlit += 257;
            hdist += 1;
            hclen += 4;
            // The 5-bit fields can reach 288 and 32, beyond both alphabets and the `lengths` array
            // that is filled below.
            if (hlit > 286 || hdist > 30) return Fail("a block's code table is damaged");
            uint8_t clen[19] = {};
            for (uint32_t k = 0; k < hclen; ++k) {
                uint32_t v = 0;
                if (!r.Bits(3, v)) return Fail(cut);
                clen[kOrder[k]] = static_cast<uint8_t>(v);
            }
            Huffman lencode;
            if (!lencode.Build(clen, 19)) return Fail("a block's code table is damaged");
            // Both tables' lengths are read as one sequence, since a repeat may start among the
            // literal lengths and run on into the distance lengths.
            uint8_t lengths[286 + 30] = {};
            for (uint32_t k = 0; k < hlit + hdist;) {
                const int sym = lencode.Decode(r);
                if (sym < 0) return Fail(cut);
                if (sym < 16) {
                    lengths[k++] = static_cast<uint8_t>(sym);
                    continue;
                }
                uint8_t repeat = 0;
                uint32_t times = 0, extra = 0;
                if (sym == 16) {
                    if (k == 0) return Fail("a block's code table is damaged");
                    repeat = lengths[k - 1];
                    if (!r.Bits(2, extra)) return Fail(cut);
                    times = 3 + extra;
                } else if (sym == 17) {
                    if (!r.Bits(3, extra)) return Fail(cut);
                    times = 3 + extra;
                } else {
                    if (!r.Bits(7, extra)) return Fail(cut);
                    times = 11 + extra;
                }
                // A repeat can add up to 138 entries (11 + 127), so it is checked before anything
                // is written.
                if (k + times > hlit + hdist) return Fail("a block's code table is damaged");
                while (times--) lengths[k++] = repeat;
            }
            // Symbol 256 is the only regular way out of the decoding loop, so a table without it
            // is refused.
            if (lengths[256] == 0) return Fail("a block has no end");
            if (!dynLit.Build(lengths, static_cast<int>(hlit)) ||
                !dynDist.Build(lengths + hlit, static_cast<int>(hdist)))
                return Fail("a block's code table is damaged");
            lit = &dynLit;
            dist = &dynDist;
        }
        for (;;) {
            const int sym = lit->Decode(r);
            if (sym < 0) return Fail(cut);
            if (sym < 256) {
                if (out.size() >= limit) return Fail(tooLarge);
                out.push_back(static_cast<char>(sym));
                continue;
            }
            if (sym == 256) break;
            const int l = sym - 257;
            if (l >= 29) return Fail("a length code out of range");
            uint32_t extra = 0;
            if (!r.Bits(kLengthExtra[l], extra)) return Fail(cut);
            const size_t length = kLengthBase[l] + extra;
            const int d = dist->Decode(r);
            if (d < 0) return Fail(cut);
            if (d >= 30) return Fail("a distance code out of range");
            if (!r.Bits(kDistExtra[d], extra)) return Fail(cut);
            const size_t distance = kDistBase[d] + extra;
            // Repeats may reach into earlier blocks, because `out` is kept across them, but not
            // before its first byte.
            if (distance > out.size()) return Fail("a repeat reaches back before the start");
            if (out.size() + length > limit) return Fail(tooLarge);
            const size_t from = out.size() - distance;
            // Bytes are copied one at a time because the source may overlap what is being
            // appended: "ab" with distance 2 and length 5 grows to "abababa".
            for (size_t k = 0; k < length; ++k) out.push_back(out[from + k]);
        }
    }
    return Result<std::string>::Ok(std::move(out));
}

}  // namespace engine
