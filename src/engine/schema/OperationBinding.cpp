/*
 * Calls a component's operation by name, with the names looked up both when a scene is read and
 * when the call is made. decode refuses a binding whose object, component type, operation or
 * attached component cannot be found. invoke looks them up again on each call, because the object
 * may be gone by then, and logs a warning instead of calling.
 */
#include "engine/schema/OperationBinding.h"

#include "engine/core/Component.h"
#include "engine/services/Log.h"

namespace crown::engine {

void OperationBinding::invoke(Log& log) const {
    SceneObject* object = target.get();
    const std::string what = component + "." + operation;
    if (!object) {
        log.warning("cannot call " + what + ": its object is gone");
        return;
    }
    const TypeInfo* type = Registry::global().find(component);
    Component* c = type ? type->find(*object) : nullptr;
    const auto* op = type ? type->operation(operation) : nullptr;
    if (!c || !op) {
        log.warning("cannot call " + what + " on \"" + object->path() +
                    "\": no such component or operation");
        return;
    }
    (*op)(*c);
}

Json FieldCodec<OperationBinding>::encode(const OperationBinding& b) {
    return Json{{"object", FieldCodec<Ref<SceneObject>>::encode(b.target)},
                {"component", b.component},
                {"operation", b.operation}};
}

std::string FieldCodec<OperationBinding>::decode(const Json& j, OperationBinding& out,
                                                 ResolveContext& ctx) {
    if (!j.is_object() || !j.contains("object") || !j.contains("component") ||
        !j.contains("operation") || !j["component"].is_string() || !j["operation"].is_string())
        return expected("an object with \"object\", \"component\" and \"operation\"", j);
    // Filled apart from out, so that an error return leaves the caller's binding as it was.
    OperationBinding b;
    if (auto error = FieldCodec<Ref<SceneObject>>::decode(j["object"], b.target, ctx);
        !error.empty())
        return error;
    // A null "object" decodes without error to an empty reference; refusing it here lets the steps
    // below dereference the target and read j["object"] as a string.
    if (!b.target) return "an operation needs an object";
    b.component = j["component"].get<std::string>();
    b.operation = j["operation"].get<std::string>();
    const TypeInfo* type = Registry::global().find(b.component);
    if (!type) return "unknown component type \"" + b.component + "\"";
    if (!type->operation(b.operation))
        return b.component + " has no operation \"" + b.operation + "\"";
    if (!type->find(*b.target.get()))
        return "object \"" + j["object"].get<std::string>() + "\" has no " + b.component;
    out = std::move(b);
    return {};
}

}  // namespace crown::engine
