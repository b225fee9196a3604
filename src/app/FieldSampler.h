#pragma once
// Reads PATH:Component.field values from a running scene through the
// component registry; "Transform" (position, localPosition, rotation,
// localRotation, localScale) and "SceneObject" (active, activeInHierarchy,
// tag, layer) read the object itself.
#include <string>

#include "app/SimOptions.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {
class Runtime;
}

namespace crown::app {

// Why the request can never be read (unknown component type or field), or empty.
std::string checkSample(const SampleRequest& request);
// The value now, or null when the object or its component is not there.
engine::Json readSample(const engine::Runtime& runtime, const SampleRequest& request);

}  // namespace crown::app
