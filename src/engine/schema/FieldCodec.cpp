/*
 * Fallback answers for a ResolveContext that overrides none of them: plain not-found messages, and
 * -1 for any layer name but "Default".
 */
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

std::string ResolveContext::missingObject(std::string_view path) {
    return "no object at path \"" + std::string(path) + "\"";
}

std::string ResolveContext::missingPrefab(std::string_view name) {
    return "no prefab named \"" + std::string(name) + "\"";
}

int ResolveContext::layer(std::string_view name) {
    return name == "Default" ? 0 : -1;
}

}  // namespace crown::engine
