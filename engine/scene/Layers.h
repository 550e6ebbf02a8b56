#pragma once
// The 32 named layers. Layers without a name are still usable by number.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;

    /// Layer number of a name, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, or an empty text.
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    /// A mask with the bits of the given layer names set (unknown names are skipped).
    static unsigned GetMask(std::initializer_list<std::string_view> names);

private:
    static std::array<std::string, kCount>& Names();
};

}  // namespace engine
