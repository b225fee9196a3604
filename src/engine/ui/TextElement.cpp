/*
 * Reports text changes and converts layouts to and from JSON. Code changes the text through
 * setText, while the schema binds `text_` itself, so a text set by the scene does not pass through
 * that report.
 */
#include "engine/ui/TextElement.h"

#include "engine/core/Runtime.h"
#include "engine/schema/Schema.h"

namespace crown::engine {

void TextElement::setText(std::string text) {
    // Setting the same text again stops here, so an owner may call this every frame and only real
    // changes are reported.
    if (text == text_) return;
    text_ = std::move(text);
    runtime().reportTextChanged(object(), text_);
}

void describe(Schema<TextElement>& s) {
    s.setting("text", &TextElement::text_);
    s.setting("layout", &TextElement::layout);
    s.setting("fontSize", &TextElement::fontSize);
    s.setting("colour", &TextElement::colour);
    s.setting("record", &TextElement::record);
    s.setting("alignment", &TextElement::alignment);
}

CROWN_COMPONENT(TextElement);

Json FieldCodec<ScreenLayout>::encode(const ScreenLayout& l) {
    return Json{{"anchor", FieldCodec<Vec2>::encode(l.anchor)},
                {"offset", FieldCodec<Vec2>::encode(l.offset)},
                {"size", FieldCodec<Vec2>::encode(l.size)}};
}

std::string FieldCodec<ScreenLayout>::decode(const Json& j, ScreenLayout& out,
                                             ResolveContext& ctx) {
    if (!j.is_object()) return expected("an object with anchor, offset and size", j);
    // Parts are decoded into a copy of the current layout: keys left out keep their values, and an
    // error half-way leaves `out` untouched.
    ScreenLayout layout = out;
    const std::pair<const char*, Vec2*> parts[] = {
        {"anchor", &layout.anchor}, {"offset", &layout.offset}, {"size", &layout.size}};
    for (auto& [key, value] : j.items()) {
        Vec2* target = nullptr;
        for (auto& [name, field] : parts)
            if (key == name) target = field;
        if (!target) return "unknown layout key \"" + key + "\"";
        if (auto error = FieldCodec<Vec2>::decode(value, *target, ctx); !error.empty())
            return key + ": " + error;
    }
    // Zero passes; only a negative side is refused, so [400, -1] fails.
    if (layout.size.x < 0.0f || layout.size.y < 0.0f)
        return "size: expected no negative width or height";
    out = layout;
    return {};
}

}  // namespace crown::engine
