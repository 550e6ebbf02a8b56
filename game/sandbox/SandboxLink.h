#pragma once
// A creation carried in a page address: "#c=" and the creation's file, compressed (raw DEFLATE)
// and written in the URL-safe base64 alphabet. What a link brings is outside input like any
// file: its length is checked before anything is unpacked, the unpacked size is capped while it
// unpacks, and the creation then goes through the checked import of files.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace Sandbox {

/// The longest fragment read (before unpacking); a creation file at its own limit packs into
/// far less.
inline constexpr size_t kMaxLinkChars = 256 * 1024;

/// "c=..." for a creation's file text.
std::string LinkFragment(std::string_view creationText);
/// The creation file text a fragment ("#c=...", or without the '#') carries; fails saying why.
engine::Result<std::string> CreationFromFragment(std::string_view fragment);
/// Whether the fragment is meant for the sandbox at all ("c=" first).
bool IsCreationFragment(std::string_view fragment);

std::string Base64Url(std::string_view bytes);
engine::Result<std::string> FromBase64Url(std::string_view text);

/// Where the app offers a link to the player (the browser: the Web Share sheet, or the
/// clipboard); returns what to tell them. None set: no Share button.
using LinkSharer =
    std::function<std::string(const std::string& fragment, const std::string& title)>;
void SetLinkSharer(LinkSharer sharer);
const LinkSharer& GetLinkSharer();

}  // namespace Sandbox
