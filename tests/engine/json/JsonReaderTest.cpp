/*
 * Checks the error texts and the fault handling of JsonReader, and the nesting limit of parseJson.
 * A reader is passed over the nodes of a document and remembers the first fault it meets; from
 * then on its reads give defaults, so calling code can read on and ask once at the end. That makes
 * a reader stateful: a check that expects real values needs one without a fault.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/json/JsonFile.h"
#include "engine/json/JsonReader.h"

namespace crown::test {
namespace {

using namespace crown::engine;

// Each check on the value at /v of a small document, and the error it gives.
TEST(JsonReader, EachCheckNamesTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* value;
        // The lambdas below take auto parameters and get their actual types from this signature.
        std::function<void(JsonReader&, const JsonNode&)> read;
        const char* error;
    };
    // A path escapes a slash within a key as ~1, so the key b/c appears as b~1c in the place but
    // unchanged in the message. The integer 18446744073709551615 is the largest unsigned 64-bit
    // value; read as a signed one it would turn into -1, so the text also shows that it is
    // reported unaltered.
    const Case cases[] = {
        {R"({"a": 1, "b/c": 2})", [](auto& r, auto& n) { r.object(n, {"a"}); },
         "f.json: /v/b~1c: unknown key \"b/c\" (known keys: a)"},
        {R"([])", [](auto& r, auto& n) { r.object(n, {"a"}, "a layer"); },
         "f.json: /v: expected a layer, got an array of 0"},
        {R"({})", [](auto& r, auto& n) { r.require(n, "name"); }, "f.json: /v: missing \"name\""},
        {R"("")", [](auto& r, auto& n) { r.name(n); }, "f.json: /v: expected a name, got \"\""},
        {R"(0)", [](auto& r, auto& n) { r.number(n, 0.05f, 60.0f); },
         "f.json: /v: expected a number from 0.05 to 60, got 0"},
        {R"(1e39)", [](auto& r, auto& n) { r.number(n); },
         "f.json: /v: expected a number within +-3.4e38, got 1e+39"},
        {R"(3.5)", [](auto& r, auto& n) { r.integer(n, 0, 31); },
         "f.json: /v: expected an integer from 0 to 31, got 3.5"},
        {R"(18446744073709551615)", [](auto& r, auto& n) { r.integer(n, 0, 31); },
         "f.json: /v: expected an integer from 0 to 31, got 18446744073709551615"},
        {R"(-1)", [](auto& r, auto& n) { r.integer(n, 0, 31); },
         "f.json: /v: expected an integer from 0 to 31, got -1"},
        {R"("int")",
         [](auto& r, auto& n) {
             r.oneOf(n, {"float", "bool"});
         },
         "f.json: /v: expected \"float\" or \"bool\", got \"int\""},
        {R"({"x": 1})", [](auto& r, auto& n) { r.list(n["x"]); },
         "f.json: /v/x: expected a list, got 1"},
        {R"([true, 2])", [](auto& r, auto& n) { r.boolean(n[1]); },
         "f.json: /v/1: expected true or false, got 2"},
    };
    for (const Case& c : cases) {
        const Json document = {{"v", Json::parse(c.value)}};
        // A new reader for each case, since a used one would go on reporting its first fault.
        JsonReader r;
        c.read(r, JsonNode(document, "f.json")["v"]);
        ASSERT_FALSE(r.ok()) << c.value;
        EXPECT_EQ(r.error()->text(), c.error);
    }
}

TEST(JsonReader, KeepsTheFirstFaultAndReadsDefaultsAfterIt) {
    const Json document = Json::parse(R"({"name": 7, "count": 3, "items": [1, 2]})");
    const JsonNode root(document, "f.json");
    JsonReader r;
    EXPECT_EQ(r.integer(root["count"], 0, 9), 3);
    EXPECT_EQ(r.list(root["items"]).size(), 2u);
    // This is the first fault: 7 is not a name, so the reader records it and returns an empty one.
    // The two reads above came earlier and gave real values.
    EXPECT_EQ(r.name(root["name"]), "");
    // Sound values read after the fault give defaults; the fault stays the first.
    EXPECT_EQ(r.integer(root["count"], 0, 9), 0);
    EXPECT_TRUE(r.list(root["items"]).empty());
    r.fail(root, "a later fault");
    EXPECT_EQ(r.error()->text(), "f.json: /name: expected a name, got 7");
    // A reader with a fault withholds the value it is handed and gives the error instead; one
    // without a fault, as in the next line, passes the value through.
    EXPECT_FALSE(r.result(5));
    EXPECT_EQ(JsonReader().result(5).value(), 5);
}

// The depth counts the containers around a value, the document's own at level
// 0, so an empty list one level down fits a limit of 1 and a number in it does not.
TEST(JsonFile, ADocumentNestedPastItsLimitIsAnError) {
    EXPECT_TRUE(parseJson("[[]]", "f.json", 1));
    EXPECT_TRUE(parseJson(R"({"a": {"b": 1}})", "f.json", 2));
    // Each of these has a number inside two containers, one more than the limit of 1 allows. The
    // second is the text accepted above with a limit of 2.
    for (const char* deep : {"[[1]]", R"({"a": {"b": 1}})", R"([{"k": 1}])"}) {
        auto parsed = parseJson(deep, "f.json", 1);
        ASSERT_FALSE(parsed) << deep;
        EXPECT_EQ(parsed.error().text(), "f.json: nests deeper than 1 levels") << deep;
    }
    // The text has three characters, so the missing value is reported at column 4, just past its
    // end.
    EXPECT_EQ(parseJson("[1,", "f.json").error().text(),
              "f.json: line 1, column 4: syntax error while parsing value - unexpected end of "
              "input; expected '[', '{', or a literal");
}

}  // namespace
}  // namespace crown::test
