#pragma once
// A button: a label, a layout, and operations bound by name that a press calls.
#include <string>
#include <vector>

#include "engine/schema/OperationBinding.h"
#include "engine/ui/TextElement.h"

namespace crown::engine {

class Button : public Component {
public:
    std::string label;
    ScreenLayout layout;
    float fontSize = 32.0f;
    Vec4 colour{0.2f, 0.6f, 1.0f, 1.0f};
    std::vector<OperationBinding> onClick;

    // Calls the bound operations if the button's object is active in the
    // hierarchy; returns whether it did.
    bool press();

private:
    friend void describe(Schema<Button>&);
};

}  // namespace crown::engine
