#pragma once
// On-screen text, laid out by anchor and offset; the renderer draws it.
#include <string>

#include "engine/core/Component.h"
#include "engine/schema/FieldCodec.h"

namespace crown::engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
template <>
struct EnumNames<TextAlign> {
    static constexpr std::string_view names[] = {"left", "center", "right"};
};

// Where an element sits: an anchor in screen fractions ((0, 0) lower-left,
// (1, 1) upper-right), an offset and a size in density-independent pixels.
struct ScreenLayout {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0.0f};
    Vec2 size{200.0f, 60.0f};
};

class TextElement : public Component {
public:
    const std::string& text() const { return text_; }
    // Every change is reported to the listener (the simulator's trace).
    void setText(std::string text);

    ScreenLayout layout;
    float fontSize = 32.0f;
    Vec4 colour{1.0f};
    TextAlign alignment = TextAlign::Center;
    // The kind under which a trace files this element's changes: elements
    // added to a screen later get a kind of their own, so a trace of the
    // screens before them reads the same.
    std::string record = "text";

private:
    friend void describe(Schema<TextElement>&);
    std::string text_;
};

// In a scene: {"anchor": [0.5, 1], "offset": [0, -80], "size": [400, 120]};
// keys left out keep their defaults.
template <>
struct FieldCodec<ScreenLayout> {
    static const char* kind() { return "layout"; }
    static Json encode(const ScreenLayout& l);
    static std::string decode(const Json& j, ScreenLayout& out, ResolveContext& ctx);
};

}  // namespace crown::engine
