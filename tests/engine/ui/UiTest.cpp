/*
 * Checks what text, buttons and layouts let the outside see. Text changes and presses reach a
 * Trace through the runtime's observer calls, while the operations a press runs write to a journal
 * shared by their targets, so the two records can be compared separately. Layouts are decoded
 * straight from JSON, without a world.
 */
#include <gtest/gtest.h>

#include "engine/schema/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "support/TestWorld.h"

namespace crown::test {

// Counts its operation's calls, so a test can see what a press reached.
class PressTarget : public Component {
public:
    // Borrowed from the test and not checked in hit(), so it has to be set before the first press.
    std::vector<std::string>* journal = nullptr;
    void hit() { journal->push_back("hit " + object().name()); }
};
void describe(Schema<PressTarget>& s) {
    // A button finds the operation by this string, so it has to match the one in the onClick
    // entries.
    s.operation("hit", &PressTarget::hit);
}
CROWN_COMPONENT(PressTarget);

namespace {

// What the simulator's trace would write.
class Trace : public Runtime::Observer {
public:
    std::vector<std::string> records;
    void textChanged(SceneObject& o, const std::string& text) override {
        records.push_back("text " + o.path() + " " + text);
    }
    void buttonPressed(SceneObject& o) override { records.push_back("click " + o.path()); }
};

TEST(TextElement, ReportsEachChangeOfItsStringOnce) {
    TestWorld world;
    Trace trace;
    world.runtime.addObserver(&trace);
    auto& text = world.create("Score").add<TextElement>();
    // Five calls but three changes: the second "3" and the second "2" equal the current text and
    // report nothing.
    for (const char* s : {"3", "3", "2", "2", "GO"}) text.setText(s);
    EXPECT_EQ(text.text(), "GO");
    EXPECT_EQ(trace.records,
              (std::vector<std::string>{"text Score 3", "text Score 2", "text Score GO"}));
}

TEST(Button, APressCallsTheBoundOperationsInOrderOnlyWhileActiveInTheHierarchy) {
    TestWorld world;
    Trace trace;
    world.runtime.addObserver(&trace);
    std::vector<std::string> journal;
    auto& a = world.create("A").add<PressTarget>();
    auto& b = world.create("B").add<PressTarget>();
    a.journal = b.journal = &journal;
    SceneObject& panel = world.create("Panel");
    auto& button = world.create("Continue", Vec3(0.0f), &panel.transform()).add<Button>();
    // Bound in the reverse of the order of creation, so the journal shows that the order of the
    // list decides.
    button.onClick = {{b.object().ref(), "PressTarget", "hit"},
                      {a.object().ref(), "PressTarget", "hit"}};

    // Only the parent is switched off. The refused press must leave no trace either: the records
    // checked below hold one click, not two.
    panel.setActive(false);
    EXPECT_FALSE(button.press());
    panel.setActive(true);
    EXPECT_TRUE(button.press());
    EXPECT_EQ(journal, (std::vector<std::string>{"hit B", "hit A"}));
    EXPECT_EQ(trace.records, std::vector<std::string>{"click Panel/Continue"});

    // Removed at once, so b must not be used from here on. The press still succeeds and reaches A,
    // at the price of one warning.
    world.runtime.destroyImmediate(b.object());
    journal.clear();
    EXPECT_TRUE(button.press());
    EXPECT_EQ(journal, std::vector<std::string>{"hit A"}) << "a gone target is skipped";
    EXPECT_EQ(world.warnings(), 1);
}

// Decoding asks for a context, but a layout refers to no objects or prefabs, so null answers are
// enough.
class NoScene : public ResolveContext {
public:
    SceneObject* object(std::string_view) override { return nullptr; }
    PrefabRef prefab(std::string_view) override { return nullptr; }
};

TEST(ScreenLayout, ASceneSetsSomeKeysAndKeepsTheRestOrGetsAnErrorThatNamesTheKey) {
    NoScene scene;
    ScreenLayout layout;
    // The result is the error text, so an empty string means success.
    EXPECT_EQ(FieldCodec<ScreenLayout>::decode(Json::parse(R"({"anchor": [0, 1]})"), layout, scene),
              "");
    EXPECT_EQ(layout.anchor, Vec2(0.0f, 1.0f));
    EXPECT_EQ(layout.size, ScreenLayout{}.size);

    const std::pair<const char*, const char*> bad[] = {
        {R"({"anchr": [0, 1]})", "unknown layout key \"anchr\""},
        {R"({"size": [-1, 2]})", "size: expected no negative width or height"},
        {R"({"offset": [0]})", "offset: expected an array of 2 numbers, got an array of 1"},
        {R"([0, 1])", "expected an object with anchor, offset and size, got an array of 2"},
    };
    for (auto [json, error] : bad) {
        ScreenLayout untouched;
        EXPECT_EQ(FieldCodec<ScreenLayout>::decode(Json::parse(json), untouched, scene), error);
        EXPECT_EQ(untouched.anchor, ScreenLayout{}.anchor);
    }
}

}  // namespace
}  // namespace crown::test
