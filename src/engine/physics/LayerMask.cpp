/*
 * Turns a layer mask into the JSON list a scene stores and back again; encoding writes numbers
 * only, so a layer read by name is written out as its number.
 */
#include "engine/physics/LayerMask.h"

#include "engine/schema/FieldCodec.h"

namespace crown::engine {

// Scenes write a mask as a list of layers, by number or by name.
const char* FieldCodec<LayerMask>::kind() {
    return "layer mask";
}

Json FieldCodec<LayerMask>::encode(LayerMask mask) {
    Json list = Json::array();
    for (int i = 0; i < 32; ++i)
        if (mask.contains(i)) list.push_back(i);
    return list;
}

std::string FieldCodec<LayerMask>::decode(const Json& j, LayerMask& out, ResolveContext& ctx) {
    if (!j.is_array()) return expected("a list of layer numbers or names", j);
    // Items gather in a local mask, so a bad item leaves `out` as it was. An empty list gives the
    // empty mask, and a repeated layer changes nothing.
    LayerMask mask;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        int layer = -1;
        if (item.is_number_integer()) {
            // Checked at 64 bits before narrowing, so 4294967304 is refused instead of wrapping
            // round to layer 8.
            auto n = item.get<long long>();
            if (n < 0 || n > 31)
                return "item " + std::to_string(i) + ": layer " + item.dump() +
                       " is outside 0 to 31";
            layer = static_cast<int>(n);
        } else if (item.is_string()) {
            layer = ctx.layer(item.get<std::string>());
            if (layer < 0) return "item " + std::to_string(i) + ": no layer named " + item.dump();
        } else {
            return "item " + std::to_string(i) + ": " + expected("a layer number or name", item);
        }
        mask = mask | LayerMask::of(layer);
    }
    out = mask;
    return {};
}

}  // namespace crown::engine
