/*
 * Packs a creation's text into a page address fragment and unpacks it again. Writing deflates the
 * text, spells the bytes in URL-safe base64 and puts the prefix in front; reading undoes those
 * steps in reverse order, checking the fragment's length before decoding and handing Inflate a cap
 * on the output size. Failures come back as results with words meant for the player. Apart from
 * that, one process-wide callback is kept here, through which the app offers links.
 */
#include "game/sandbox/SandboxLink.h"

#include <cstdint>

#include "engine/core/Deflate.h"
#include "game/sandbox/SandboxCreation.h"

namespace Sandbox {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kPrefix = "c=";

// Inverse of kAlphabet, so the two must change together: 'a' gives 26, '0' gives 52, and a
// character outside the alphabet gives -1.
int SixBits(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

LinkSharer& Sharer() {
    static LinkSharer sharer;
    return sharer;
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // acc is never cleared: old bits shift off its top, and the mask keeps only the six wanted.
    // The single byte 0x4D gives 19 ('T') with bits 01 left over, which the last step pads to
    // 010000, 16 ('Q'), making "TQ".
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : bytes) {
        acc = (acc << 8) | static_cast<unsigned char>(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    return out;  // no padding: '=' has a meaning of its own in an address
}

engine::Result<std::string> FromBase64Url(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);  // padded by hand
    // One character beyond a group of four holds six bits, too few for a byte, so no whole
    // encoding has that length.
    if (text.size() % 4 == 1) return engine::Result<std::string>::Fail("the link is cut short");
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = SixBits(c);
        if (v < 0) return engine::Result<std::string>::Fail("the link has letters it cannot have");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return engine::Result<std::string>::Ok(std::move(out));
}

std::string LinkFragment(std::string_view creationText) {
    return std::string(kPrefix) + Base64Url(engine::Deflate(creationText));
}

bool IsCreationFragment(std::string_view fragment) {
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    return fragment.substr(0, kPrefix.size()) == kPrefix;
}

engine::Result<std::string> CreationFromFragment(std::string_view fragment) {
    using R = engine::Result<std::string>;
    if (!fragment.empty() && fragment.front() == '#') fragment.remove_prefix(1);
    if (!IsCreationFragment(fragment)) return R::Fail("the link carries no creation");
    fragment.remove_prefix(kPrefix.size());
    if (fragment.size() > kMaxLinkChars)
        return R::Fail("the link is too long (" + std::to_string(fragment.size() / 1024) +
                       " KiB; at most " + std::to_string(kMaxLinkChars / 1024) + " KiB)");
    if (fragment.empty()) return R::Fail("the link is empty");
    R packed = FromBase64Url(fragment);
    if (!packed) return packed;
    R text = engine::Inflate(packed.value(), kMaxCreationBytes);
    // This match leans on the wording of Inflate's error; with other wording the player is told
    // the link is damaged instead.
    if (!text) {
        // The same words as a file over the size limit.
        if (text.error().find("unpacks to more than") != std::string::npos)
            return R::Fail("the creation is too large (more than " +
                           std::to_string(kMaxCreationBytes / 1024) + " KiB)");
        return R::Fail("the link is damaged: " + text.error());
    }
    return text;
}

void SetLinkSharer(LinkSharer sharer) {
    Sharer() = std::move(sharer);
}

const LinkSharer& GetLinkSharer() {
    return Sharer();
}

}  // namespace Sandbox
