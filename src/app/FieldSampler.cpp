/*
 * Checks sample requests and reads their values as JSON. checkSample() tests the component and
 * field names without needing a scene; readSample() finds the object in the running one and reads
 * the value. Both treat Transform and SceneObject as special names before turning to the component
 * registry. A request should pass checkSample() first, as the readers for those two names do not
 * reject an unknown field.
 */
#include "app/FieldSampler.h"

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace crown::app {

using namespace crown::engine;

namespace {
// These names must match the branches in readTransform() and readObject(): one added here alone
// would pass the check and read as the last field there.
constexpr std::array<const char*, 5> kTransformFields{"position", "localPosition", "rotation",
                                                      "localRotation", "localScale"};
constexpr std::array<const char*, 4> kObjectFields{"active", "activeInHierarchy", "tag", "layer"};

template <size_t N>
bool listed(const std::array<const char*, N>& names, const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

Json readTransform(const Transform& t, const std::string& field) {
    if (field == "position") return FieldCodec<Vec3>::encode(t.position());
    if (field == "localPosition") return FieldCodec<Vec3>::encode(t.localPosition());
    if (field == "rotation") return FieldCodec<Quat>::encode(t.rotation());
    if (field == "localRotation") return FieldCodec<Quat>::encode(t.localRotation());
    // Whatever is left is taken as localScale, the one listed name not tested above.
    return FieldCodec<Vec3>::encode(t.localScale());
}

Json readObject(const SceneObject& o, const std::string& field) {
    if (field == "active") return o.activeSelf();
    if (field == "activeInHierarchy") return o.activeInHierarchy();
    if (field == "tag") return o.tag();
    return o.layer();
}
}  // namespace

// The path is left to readSample(), since whether an object is there depends on the running scene.
std::string checkSample(const SampleRequest& request) {
    const std::string& c = request.component;
    const std::string& f = request.field;
    if (c == "Transform")
        return listed(kTransformFields, f) ? "" : "Transform has no field \"" + f + "\"";
    if (c == "SceneObject")
        return listed(kObjectFields, f) ? "" : "SceneObject has no field \"" + f + "\"";
    const TypeInfo* type = Registry::global().find(c);
    if (!type) return "unknown component type \"" + c + "\"";
    if (!type->field(f)) return c + " has no setting or state \"" + f + "\"";
    return {};
}

Json readSample(const Runtime& runtime, const SampleRequest& request) {
    SceneObject* object = runtime.find(request.path);
    if (!object) return nullptr;
    if (request.component == "Transform") return readTransform(object->transform(), request.field);
    if (request.component == "SceneObject") return readObject(*object, request.field);
    const TypeInfo* type = Registry::global().find(request.component);
    const FieldInfo* field = type ? type->field(request.field) : nullptr;
    // The object may lack the component, which gives null rather than an error.
    Component* component = type ? type->find(*object) : nullptr;
    if (!component || !field) return nullptr;
    return field->read(*component);
}

}  // namespace crown::app
