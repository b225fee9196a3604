#pragma once
// A bar across the screen with a dot for each entrant at its share of the way
// (0 at the bar's left end, 1 at its right), in the entrant's colour; one dot
// may be marked as the leader's (the renderer puts a crown over it) and one
// as the viewer's own (drawn larger). A title sits over the bar's left end
// and a badge, in large type, under it. Whoever owns the race fills it in
// every frame; the renderer draws it. Its changes are not reported to the
// trace: it shows what the race's own records already hold.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/TextElement.h"

namespace crown::engine {

class ProgressBar : public Component {
public:
    struct Dot {
        float progress = 0.0f;  // 0 to 1
        Vec4 colour{1.0f};
        bool leading = false;
        bool own = false;
    };

    ScreenLayout layout;     // the bar itself
    float fontSize = 28.0f;  // the title's; the badge is three times as large
    std::string title;
    std::string badge;
    std::vector<Dot> dots;
};

}  // namespace crown::engine
