#include "render/Hud.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FingerHint.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextElement.h"
#include "engine/view/Visual.h"
#include "render/CameraView.h"

namespace crown::render {

using namespace engine;

namespace {

// Glyphs are rasterised once at this size and scaled for every text size.
constexpr float kFontPixels = 96.0f;
constexpr float kFingerUnits = 44.0f;  // the least a touch target measures, in window units
constexpr float kGuardUnits = 24.0f;   // the dead ring around the ad's close button

ImVec2 im(Vec2 v) {
    return {v.x, v.y};
}
ImU32 colourOf(Vec4 c) {
    return ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w});
}

// Text in a rectangle: aligned horizontally, centred vertically, with a soft
// drop shadow so that it reads over the 3D view.
void drawText(ImDrawList* dl, ImFont* font, const std::string& text, Rect r, float size,
              TextAlign align, Vec4 colour) {
    if (text.empty() || !(size > 0.0f)) return;
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    float x = r.min.x;
    if (align == TextAlign::Center) x = 0.5f * (r.min.x + r.max.x - extent.x);
    if (align == TextAlign::Right) x = r.max.x - extent.x;
    float y = 0.5f * (r.min.y + r.max.y - extent.y);
    float drop = std::max(1.0f, size * 0.04f);
    dl->AddText(font, size, {x + drop, y + drop}, IM_COL32(0, 0, 0, int(150 * colour.w)),
                text.c_str());
    dl->AddText(font, size, {x, y}, colourOf(colour), text.c_str());
}

void drawButtonShape(ImDrawList* dl, ImFont* font, Rect r, const std::string& label, float fontSize,
                     Vec4 colour, float scale) {
    float rounding = 10.0f * scale;
    dl->AddRectFilled(im(r.min + Vec2(0, 3 * scale)), im(r.max + Vec2(0, 3 * scale)),
                      IM_COL32(0, 0, 0, 90), rounding);
    dl->AddRectFilled(im(r.min), im(r.max), colourOf(colour), rounding);
    drawText(dl, font, label, r, fontSize, TextAlign::Center, Vec4(1.0f));
}

// A small gold crown with three points, standing on `base` (its bottom centre).
void drawCrownIcon(ImDrawList* dl, Vec2 base, float width) {
    const ImU32 gold = IM_COL32(255, 200, 40, 255);
    const float w = 0.5f * width, h = 0.45f * width;
    dl->AddRectFilled(im(base + Vec2(-w, -0.35f * h)), im(base + Vec2(w, 0.0f)), gold);
    for (float x : {-w, 0.0f, w}) {
        const float spread = 0.35f * w;
        const float left = std::max(x - spread, -w), right = std::min(x + spread, w);
        dl->AddTriangleFilled(im(base + Vec2(left, -0.3f * h)), im(base + Vec2(x, -h)),
                              im(base + Vec2(right, -0.3f * h)), gold);
    }
}

// The race's progress: a dark track with a dot per runner along it (the
// player's larger, ringed in white; the leader's on top), a crown over the leader's
// dot, the title over the track's left end and the badge, large, under it.
void drawProgressBar(ImDrawList* dl, ImFont* font, const ProgressBar& bar, Vec2 windowSize,
                     float scale) {
    const Rect r = layoutRect(bar.layout, windowSize, scale);
    const float height = r.size().y;
    dl->AddRectFilled(im(r.min), im(r.max), IM_COL32(20, 24, 40, 170), 0.5f * height);
    // The finish: a white post at the right end.
    dl->AddRectFilled(im(Vec2(r.max.x - 0.25f * height, r.min.y - 0.5f * height)),
                      im(Vec2(r.max.x + 0.25f * height, r.max.y + 0.5f * height)),
                      IM_COL32(255, 255, 255, 230));
    const float title = bar.fontSize * scale;
    // The title stands clear of the crown over a dot at the bar's left end.
    const float clear = 2.6f * height;
    drawText(dl, font, bar.title,
             {{r.min.x, r.min.y - clear - 1.6f * title}, {r.max.x, r.min.y - clear}}, title,
             TextAlign::Left, Vec4(1.0f));
    drawText(dl, font, bar.badge,
             {{r.min.x, r.max.y + 0.2f * title}, {r.max.x, r.max.y + 3.4f * title}}, 3.0f * title,
             TextAlign::Left, Vec4(1.0f));
    const float mid = 0.5f * (r.min.y + r.max.y);
    const auto place = [&](const ProgressBar::Dot& dot) {
        const float p = std::isfinite(dot.progress) ? std::clamp(dot.progress, 0.0f, 1.0f) : 0.0f;
        return Vec2(r.min.x + p * r.size().x, mid);
    };
    const auto radius = [&](const ProgressBar::Dot& dot) {
        return (dot.own ? 1.2f : 0.85f) * height;
    };
    // The others first, then the player's, then the leader's: dots that meet
    // stack, and the crowned dot must show its runner's colour under the crown.
    const auto layer = [](const ProgressBar::Dot& dot) {
        return dot.leading ? 2 : dot.own ? 1 : 0;
    };
    for (int drawn : {0, 1, 2})
        for (const ProgressBar::Dot& dot : bar.dots) {
            if (layer(dot) != drawn) continue;
            if (dot.own)
                dl->AddCircleFilled(im(place(dot)), radius(dot) + 2.5f * scale,
                                    IM_COL32(255, 255, 255, 255), 24);
            dl->AddCircleFilled(im(place(dot)), radius(dot), colourOf(Vec4(Vec3(dot.colour), 1.0f)),
                                24);
        }
    for (const ProgressBar::Dot& dot : bar.dots)
        if (dot.leading)
            drawCrownIcon(dl, place(dot) - Vec2(0.0f, radius(dot) + 2.0f * scale),
                          2.0f * radius(dot));
}

// A fingertip that presses at the bottom of its box, drags up while swaying
// side to side, and lifts: a press ring while down, the finger fading out as
// it lifts. `seconds` is real time, so the gesture plays on under a pause.
void drawFingerHint(ImDrawList* dl, const FingerHint& hint, double seconds, Vec2 windowSize,
                    float scale) {
    const Rect r = layoutRect(hint.layout, windowSize, scale);
    const float period = hint.period > 0.0f ? hint.period : 2.0f;
    const float phase = float(std::fmod(seconds, double(period))) / period;  // 0 to 1
    const float drag = std::clamp((phase - 0.15f) / 0.6f, 0.0f, 1.0f);
    const float eased = drag * drag * (3.0f - 2.0f * drag);
    const float fade = phase < 0.85f ? 1.0f : std::max(0.0f, 1.0f - (phase - 0.85f) / 0.15f);
    const Vec2 centre = 0.5f * (r.min + r.max), half = 0.5f * r.size();
    const Vec2 tip(centre.x + 0.6f * half.x * std::sin(eased * 6.2831853f),
                   r.max.y - 0.25f * half.y - eased * 1.3f * half.y);
    const float width = 0.22f * std::min(r.size().x, r.size().y) + 1.0f;
    const auto alpha = [&](float a) { return int(255.0f * a * fade); };
    if (phase >= 0.1f && phase < 0.85f)  // the press ring under the fingertip
        dl->AddCircle(im(tip), 0.75f * width, IM_COL32(255, 255, 255, alpha(0.7f)), 32,
                      3.0f * scale);
    // The finger points up from below the tip: a rounded bar, with a fingernail.
    const Vec2 lower = tip + Vec2(0.12f * width, 1.6f * width);
    dl->AddLine(im(tip + Vec2(0.0f, 0.2f * width)), im(lower), IM_COL32(0, 0, 0, alpha(0.35f)),
                width + 4.0f * scale);
    dl->AddLine(im(tip + Vec2(0.0f, 0.2f * width)), im(lower), IM_COL32(255, 224, 196, alpha(1.0f)),
                width);
    dl->AddCircleFilled(im(tip + Vec2(0.0f, 0.2f * width)), 0.5f * width,
                        IM_COL32(255, 224, 196, alpha(1.0f)), 24);
    dl->AddCircleFilled(im(tip + Vec2(0.0f, 0.1f * width)), 0.25f * width,
                        IM_COL32(255, 245, 235, alpha(1.0f)), 16);
}

// From this far from the camera on, a worn crown gets an icon over it on
// screen, so that whose crown it is stays readable.
constexpr float kCrownMarkerFrom = 30.0f;

// A crown icon over every crown far from the camera, where it shows on screen.
void drawFarCrownMarkers(ImDrawList* dl, const Runtime& runtime, Vec2 windowSize, float scale) {
    const CameraPose pose = cameraPoseOf(runtime);
    const Mat4 viewProjection =
        projectionMatrix(pose, windowSize.x / std::max(windowSize.y, 1.0f)) * viewMatrix(pose);
    for (const SceneObject* o : runtime.objectsWith<Visual>()) {
        const Visual* visual = o->get<Visual>();
        if (visual->look != "crown" || !o->activeInHierarchy()) continue;
        const Vec3 at = o->transform().position();
        if (glm::distance(at, pose.position) < kCrownMarkerFrom) continue;
        const Vec4 clip = viewProjection * Vec4(at + Vec3(0.0f, 0.6f, 0.0f), 1.0f);
        if (clip.w <= 1e-3f) continue;  // behind the camera
        const Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) continue;
        const Vec2 screen((0.5f + 0.5f * ndc.x) * windowSize.x,
                          (0.5f - 0.5f * ndc.y) * windowSize.y);
        drawCrownIcon(dl, screen, 22.0f * scale);
    }
}

}  // namespace

Rect bannerRect(Vec2 windowSize, float scale, float heightDp, bool atTop) {
    if (atTop) return {{0.0f, 0.0f}, {windowSize.x, heightDp * scale}};
    return {{0.0f, windowSize.y - heightDp * scale}, windowSize};
}

Rect interstitialCloseRect(Vec2 windowSize, float scale) {
    float side = std::max(44.0f * scale, kFingerUnits), margin = std::max(12.0f * scale, 8.0f);
    return {{windowSize.x - margin - side, margin}, {windowSize.x - margin, margin + side}};
}

Rect interstitialCloseGuard(Vec2 windowSize, float scale) {
    Rect close = interstitialCloseRect(windowSize, scale);
    return {close.min - Vec2(kGuardUnits), close.max + Vec2(kGuardUnits)};
}

Rect resumeButtonRect(Vec2 windowSize, float scale) {
    Vec2 centre(0.5f * windowSize.x, 0.5f * windowSize.y + 30.0f * scale);
    Vec2 half(80.0f * scale, 24.0f * scale);
    return {centre - half, centre + half};
}

Rect soundButtonRect(Vec2 /*windowSize*/, float scale) {
    float side = 44.0f * scale, margin = 12.0f * scale;
    return {{margin, margin}, {margin + side, margin + side}};
}

Rect pauseButtonRect(Vec2 windowSize, float scale) {
    float side = 44.0f * scale, margin = 12.0f * scale;
    return {{windowSize.x - margin - side, margin}, {windowSize.x - margin, margin + side}};
}

Hud::~Hud() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool Hud::init(SDL_Window* window, SDL_GLContext context, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the HUD is saved between runs
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) ||
        !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        error = "Dear ImGui could not start on this window";
        ImGui::DestroyContext();
        return false;
    }
    const std::string bold = std::string(CROWN_FONT_DIR) + "/DejaVuSans-Bold.ttf";
    if (std::filesystem::exists(bold))
        font_ = io.Fonts->AddFontFromFileTTF(bold.c_str(), kFontPixels);
    if (!font_) {
        std::fprintf(stderr, "crownrun: %s not found; using Dear ImGui's built-in font\n",
                     bold.c_str());
        font_ = io.Fonts->AddFontDefault();
    }
    ready_ = true;
    return true;
}

namespace {
// The GL calls Dear ImGui's OpenGL 3 backend (1.86, built for ES 3) makes for
// `data`: its state set up and restored once a frame, the two buffers filled
// once a command list, and a scissor box, a texture bind and a draw call for
// every command that is not clipped away. Read off the backend's code: it is
// Debian's, built as it comes (for the browser, into a library), so its calls
// cannot be counted where they are made.
GlCounts backendCalls(const ImDrawData& data) {
    GlCounts calls;
    calls.programBinds = 2;      // its program, then the one before
    calls.vertexArrayBinds = 2;  // a vertex array of its own, then the one before
    calls.bufferBinds = 3;       // vertices and indices, then the array buffer before
    calls.textureBinds = 3;      // the texture unit chosen and restored, the texture restored
    calls.toggles = 10;          // blend, culling, depth, stencil and scissor set and restored
    // Blend equation, function and viewport set; their three and the scissor
    // box restored; the three vertex attributes' layout.
    calls.fixedState = 13;
    calls.uniforms = 2;  // the texture unit and the projection
    for (int i = 0; i < data.CmdListsCount; ++i) {
        calls.uploads += 2;
        for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) {
            if (cmd.ClipRect.z <= cmd.ClipRect.x || cmd.ClipRect.w <= cmd.ClipRect.y) continue;
            ++calls.fixedState;
            ++calls.textureBinds;
            ++calls.drawCalls;
        }
    }
    return calls;
}
}  // namespace

void Hud::draw(const Runtime& runtime, Vec2 windowSize, Vec2 origin, float scale,
               const Overlays& overlays) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    window_ = {-origin, glm::max(Vec2(display.x, display.y) - origin, windowSize)};
    drawFarCrownMarkers(ImGui::GetBackgroundDrawList(), runtime, windowSize, scale);
    drawScene(runtime, windowSize, scale);
    if (overlays.soundButton) drawSoundButton(windowSize, scale, overlays.muted);
    if (overlays.pauseButton && !overlays.paused) drawPauseButton(windowSize, scale);
    drawAds(windowSize, scale, overlays);
    if (overlays.paused) drawPause(windowSize, scale);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // The frame's corner goes to `origin`: the backend maps DisplayPos to the window's corner.
    data->DisplayPos = im(-origin);
    glCounts_ = backendCalls(*data);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

namespace {
// What the HUD draws, in creation order: objects with text, a progress bar or
// a button, and the panels that hold buttons.
std::vector<SceneObject*> drawnOnHud(const Runtime& runtime) {
    std::vector<SceneObject*> drawn =
        runtime.objectsWith<TextElement, ProgressBar, Button, FingerHint>();
    for (const Button* b : runtime.componentsOf<Button>())
        if (SceneObject* panel = b->object().parent()) drawn.push_back(panel);
    std::sort(drawn.begin(), drawn.end(), SceneObject::createdBefore);
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    return drawn;
}
}  // namespace

void Hud::drawScene(const Runtime& runtime, Vec2 windowSize, float scale) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const SceneObject* o : drawnOnHud(runtime)) {
        if (!o->activeInHierarchy()) continue;
        // A panel: an object whose own children hold buttons gets a backdrop around them.
        if (o->parent() && !o->get<Button>()) {
            Rect box{Vec2(1e9f), Vec2(-1e9f)};
            bool any = false;
            for (const Transform* child : o->transform().children()) {
                const SceneObject& c = child->object();
                if (!c.activeInHierarchy()) continue;
                if (const Button* b = c.get<Button>()) {
                    any = true;
                    Rect r = layoutRect(b->layout, windowSize, scale);
                    box = {glm::min(box.min, r.min), glm::max(box.max, r.max)};
                }
                if (const TextElement* t = c.get<TextElement>()) {
                    Rect r = layoutRect(t->layout, windowSize, scale);
                    box = {glm::min(box.min, r.min), glm::max(box.max, r.max)};
                }
            }
            if (any) {
                Vec2 pad(24.0f * scale);
                dl->AddRectFilled(im(box.min - pad), im(box.max + pad), IM_COL32(20, 24, 40, 190),
                                  18.0f * scale);
            }
        }
        if (const TextElement* t = o->get<TextElement>(); t && t->enabled())
            drawText(dl, font_, t->text(), layoutRect(t->layout, windowSize, scale),
                     t->fontSize * scale, t->alignment, t->colour);
        if (const FingerHint* hint = o->get<FingerHint>(); hint && hint->enabled() && hint->visible)
            drawFingerHint(dl, *hint, runtime.time().unscaledTime(), windowSize, scale);
        if (const ProgressBar* bar = o->get<ProgressBar>(); bar && bar->enabled())
            drawProgressBar(dl, font_, *bar, windowSize, scale);
        if (const Button* b = o->get<Button>(); b && b->enabled())
            drawButtonShape(dl, font_, layoutRect(b->layout, windowSize, scale), b->label,
                            b->fontSize * scale, b->colour, scale);
    }
}

void Hud::drawAds(Vec2 windowSize, float scale, const Overlays& overlays) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    if (overlays.bannerHeightDp > 0.0f) {
        Rect r = bannerRect(windowSize, scale, overlays.bannerHeightDp, overlays.bannerAtTop);
        dl->AddRectFilled(im(r.min), im(r.max), IM_COL32(250, 250, 250, 255));
        dl->AddRect(im(r.min), im(r.max), IM_COL32(60, 120, 220, 255), 0.0f, 0, 2.0f * scale);
        float size = std::min(r.size().y * 0.45f, 18.0f * scale);
        drawText(dl, font_, "Test Ad  |  banner", r, size, TextAlign::Center,
                 Vec4(0.15f, 0.3f, 0.6f, 1.0f));
    }
    if (overlays.interstitial) {
        dl->PushClipRect(im(window_.min), im(window_.max));
        dl->AddRectFilled(im(window_.min), im(window_.max), IM_COL32(28, 32, 48, 255));
        dl->PopClipRect();
        Rect middle{Vec2(0.0f, 0.3f * windowSize.y), Vec2(windowSize.x, 0.5f * windowSize.y)};
        drawText(dl, font_, overlays.videoInterstitial ? "Test Ad  |  video" : "Test Ad", middle,
                 34.0f * scale, TextAlign::Center, Vec4(1.0f));
        Rect close = interstitialCloseRect(windowSize, scale);
        if (overlays.closableIn > 0.0f) {
            char seconds[16];
            std::snprintf(seconds, sizeof seconds, "%d", int(std::ceil(overlays.closableIn)));
            dl->AddCircle(im(0.5f * (close.min + close.max)), 0.5f * close.size().x,
                          IM_COL32(255, 255, 255, 160), 32, 2.0f * scale);
            drawText(dl, font_, seconds, close, 20.0f * scale, TextAlign::Center, Vec4(1.0f));
        } else {
            dl->AddCircleFilled(im(0.5f * (close.min + close.max)), 0.5f * close.size().x,
                                IM_COL32(255, 255, 255, 230), 32);
            drawText(dl, font_, "X", close, 24.0f * scale, TextAlign::Center,
                     Vec4(0.1f, 0.1f, 0.15f, 1.0f));
        }
    }
}

// A loudspeaker in a round button: with its sound waves when on, crossed out when off.
void Hud::drawSoundButton(Vec2 windowSize, float scale, bool muted) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Rect r = soundButtonRect(windowSize, scale);
    const Vec2 c = 0.5f * (r.min + r.max);
    const float u = r.size().x / 44.0f;  // the button is 44 units across
    const ImU32 white = IM_COL32(255, 255, 255, 235);
    dl->AddCircleFilled(im(c), 22.0f * u, IM_COL32(20, 24, 40, 170), 32);
    const Vec2 left = c + Vec2(-6.0f * u, 0.0f);
    dl->AddRectFilled(im(left + Vec2(-7.0f, -4.0f) * u), im(left + Vec2(-1.0f, 4.0f) * u), white);
    dl->AddTriangleFilled(im(left + Vec2(-1.0f, -4.0f) * u), im(left + Vec2(7.0f, -11.0f) * u),
                          im(left + Vec2(7.0f, 11.0f) * u), white);
    dl->AddTriangleFilled(im(left + Vec2(-1.0f, -4.0f) * u), im(left + Vec2(7.0f, 11.0f) * u),
                          im(left + Vec2(-1.0f, 4.0f) * u), white);
    const Vec2 right = c + Vec2(6.0f * u, 0.0f);
    if (muted) {
        const ImU32 red = IM_COL32(255, 90, 80, 255);
        dl->AddLine(im(right + Vec2(-4.0f, -5.0f) * u), im(right + Vec2(6.0f, 5.0f) * u), red,
                    2.5f * u);
        dl->AddLine(im(right + Vec2(-4.0f, 5.0f) * u), im(right + Vec2(6.0f, -5.0f) * u), red,
                    2.5f * u);
        return;
    }
    for (float radius : {6.0f, 11.0f}) {
        dl->PathArcTo(im(right + Vec2(-6.0f, 0.0f) * u), radius * u, -0.9f, 0.9f, 12);
        dl->PathStroke(white, 0, 2.2f * u);
    }
}

// Two bars in a round button, as the sound button beside it is drawn.
void Hud::drawPauseButton(Vec2 windowSize, float scale) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const Rect r = pauseButtonRect(windowSize, scale);
    const Vec2 c = 0.5f * (r.min + r.max);
    const float u = r.size().x / 44.0f;
    dl->AddCircleFilled(im(c), 22.0f * u, IM_COL32(20, 24, 40, 170), 32);
    for (float x : {-5.0f, 5.0f})
        dl->AddRectFilled(im(c + Vec2(x - 3.0f, -9.0f) * u), im(c + Vec2(x + 3.0f, 9.0f) * u),
                          IM_COL32(255, 255, 255, 235), 1.5f * u);
}

void Hud::drawPause(Vec2 windowSize, float scale) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->PushClipRect(im(window_.min), im(window_.max));
    dl->AddRectFilled(im(window_.min), im(window_.max), IM_COL32(0, 0, 0, 140));
    dl->PopClipRect();
    Vec2 centre = 0.5f * windowSize;
    Vec2 half(150.0f * scale, 90.0f * scale);
    dl->AddRectFilled(im(centre - half), im(centre + half), IM_COL32(20, 24, 40, 230),
                      18.0f * scale);
    Rect title{centre - Vec2(half.x, half.y), centre + Vec2(half.x, -20.0f * scale)};
    drawText(dl, font_, "Paused", title, 40.0f * scale, TextAlign::Center, Vec4(1.0f));
    drawButtonShape(dl, font_, resumeButtonRect(windowSize, scale), "Resume", 24.0f * scale,
                    Vec4(0.2f, 0.6f, 1.0f, 1.0f), scale);
}

}  // namespace crown::render
