#pragma once
// Raw DEFLATE (RFC 1951) in both directions, small and with no library: the compressor finds
// repeats (LZ77) and writes them with the fixed codes, which is enough for text such as JSON;
// the decompressor reads every block kind (so streams from other compressors, the browser's
// CompressionStream among them, read too) and stops at a size limit, so a small input can
// never grow into a large allocation.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

/// `data` compressed as one raw DEFLATE stream.
std::string Deflate(std::string_view data);

/// The bytes of the raw DEFLATE stream `data`, at most `limit` of them. Fails (saying why) on a
/// malformed or cut-short stream, and as soon as the output would pass `limit`.
Result<std::string> Inflate(std::string_view data, size_t limit);

}  // namespace engine
