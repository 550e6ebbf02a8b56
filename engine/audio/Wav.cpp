/*
 * Turns the bytes of a RIFF/WAVE file into mono float samples, and writes such samples back as
 * 16-bit PCM. Reading loads the whole file, then the decoder walks the chunks, notes the format
 * fields and where the sample bytes lie, and converts only after the walk, so the 'fmt ' and
 * 'data' chunks may come in either order. Writing builds the complete file in memory first and
 * opens the target only then. Failures come back as failed Results that start with the path or
 * source name.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

Result<PcmSound> DecodeWav(const std::vector<unsigned char>& b, const std::string& what) {
    auto fail = [&what](const std::string& why) {
        return Result<PcmSound>::Fail(what + ": " + why);
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    // Each chunk is a 4-byte tag, a 4-byte size and the body. A tail shorter than those 8 header
    // bytes is ignored.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = U32(&b[at + 4]);
        const size_t body = at + 8;
        // A size larger than what is left is cut to the bytes present, so a truncated file still
        // yields the samples it has.
        const size_t avail = std::min<size_t>(size, b.size() - body);
        // The fields read below end at byte 16 of the body, hence the minimum. If a chunk kind
        // appears twice, the later one wins.
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && avail >= 16) {
            format = U16(&b[body]);
            channels = U16(&b[body + 2]);
            rate = U32(&b[body + 4]);
            bits = U16(&b[body + 14]);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format at the start of its sub-format GUID.
            if (format == 0xFFFE && avail >= 26) format = U16(&b[body + 24]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            dataBytes = avail;
        }
        // Bodies are padded to an even length: a 5-byte body at offset 20 puts the next chunk at
        // 26. The uncut size is used, so a chunk that claims too much ends the walk.
        at = body + size + (size & 1);
    }
    if (!format) return fail("no 'fmt ' chunk");
    if (!data) return fail("no 'data' chunk");
    if (channels < 1 || rate < 1000 || rate > 384000)
        return fail("unsupported channel count or sample rate");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt)
        return fail("unsupported sample format " + std::to_string(format) + " with " +
                    std::to_string(bits) + " bits (use PCM 8/16/24/32-bit or 32-bit float)");
    const size_t bytesPer = bits / 8;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    const size_t frames = dataBytes / (bytesPer * channels);
    PcmSound out;
    out.sampleRate = static_cast<int>(rate);
    out.samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const unsigned char* p = data + (f * channels + c) * bytesPer;
            float v = 0;
            if (flt) {
                std::memcpy(&v, p, 4);
            } else if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about
                // 0.992.
                v = (static_cast<float>(p[0]) - 128.f) / 128.f;
            } else if (bits == 16) {
                v = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.f;
            } else if (bits == 24) {
                int32_t s = int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
                // Bit 23 is the sign; copying it upward turns 0xFFFFFF into -1 instead of
                // 16777215.
                if (s & 0x800000) s |= ~0xffffff;
                v = static_cast<float>(s) / 8388608.f;
            } else {
                v = static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.f;
            }
            sum += v;
        }
        // Averaging instead of summing keeps full-scale PCM within -1..1 however many channels
        // there are.
        out.samples[f] = sum / static_cast<float>(channels);
    }
    return Result<PcmSound>::Ok(std::move(out));
}

Result<PcmSound> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<PcmSound>::Fail(path + ": cannot be read");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return DecodeWav(bytes, path);
}

Result<void> WriteWav(const std::string& path, const PcmSound& sound) {
    std::string out;
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 header bytes less 8 gives the 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(sound.sampleRate));
    Put32(out, static_cast<uint32_t>(sound.sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : sound.samples) {
        const float c = std::clamp(s, -1.f, 1.f);
        // Scaling by 32767 lets 1.0 fit into an int16_t, while DecodeWav divides by 32768, so 1.0
        // reads back as about 0.99997.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.f))));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return Result<void>::Fail(path +
                                  ": cannot be written (does the folder exist and allow writing?)");
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) return Result<void>::Fail(path + ": write failed (disk full?)");
    return Result<void>::Ok();
}

}  // namespace engine
