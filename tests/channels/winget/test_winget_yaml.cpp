/*
 * Checks both directions of the YAML text handling: Scalar, which writes a text as a value, and
 * ParseYaml, which turns a document into a tree of YamlNode. The first test joins them: what
 * Scalar returns is set into a small document, and ParseYaml has to give the same text back. The
 * other two feed ParseYaml fixed documents, one for values that YAML would type as numbers, dates
 * or booleans, one for brackets and dashes that look like nesting but are text.
 */
#include <gtest/gtest.h>

#include "formats/channel/Finding.h"
#include "formats/winget/WingetYaml.h"

namespace pregonix::winget {
namespace {

// Each text as written after a key at `column`, and read back from "Key: <written>" (or from
// an entry of a list at that column) as the same text.
TEST(WingetYaml, EachTextIsWrittenInTheStyleItNeedsAndReadsBackTheSame) {
    struct Case {
        std::string text;
        // Either 0, for a key at the top level, or at least 2, for a key inside a list entry. A
        // column of 1 would make indent.substr(2) throw.
        std::size_t column;
        std::string written;
    };
    // A block starting with a blank needs the digit after the bar, since its indentation can't be
    // told from the first line. The digit counts from the key's column: at column 2, "|2-" puts
    // the content at 4 blanks, so " first" stands behind 5. The sign after it governs the end: "-"
    // for a text without a final line break, "+" where its line breaks must be kept.
    const Case cases[] = {
        {"Widget", 0, "Widget"},
        {"https://northwind.example/changes.html#v1.3", 0,
         "https://northwind.example/changes.html#v1.3"},
        {"\xC3\xA9t\xC3\xA9 & <b>", 0, "\xC3\xA9t\xC3\xA9 & <b>"},
        {"\xC2\xA9 2024", 0, "\xC2\xA9 2024"},
        {"\xC2\xA0space", 0, "'\xC2\xA0space'"},  // no-break space first: quoted
        {"1.3", 0, "'1.3'"},
        {"2024-05-14", 0, "'2024-05-14'"},
        {"3D563C55", 0, "'3D563C55'"},
        {"D3996D4E", 0, "D3996D4E"},
        {"order: drag", 0, "'order: drag'"},
        {"ends:", 0, "'ends:'"},
        {"a #tag", 0, "'a #tag'"},
        {"it's \"so\"", 0, "it's \"so\""},
        {"'q' and \"r\"", 0, "'''q'' and \"r\"'"},
        {"\"q\"", 0, "'\"q\"'"},
        {"NO", 0, "'NO'"},
        {"Off", 0, "'Off'"},
        {"~", 0, "'~'"},
        {"Null", 0, "'Null'"},
        {"nothing", 0, "nothing"},
        {" lead", 0, "' lead'"},
        {"trail ", 0, "'trail '"},
        {"tab\there", 0, "'tab\there'"},
        {"- item", 0, "'- item'"},
        {"[x]", 0, "'[x]'"},
        {"&anchor", 0, "'&anchor'"},
        {"*alias", 0, "'*alias'"},
        {"one\n\ntwo", 0, "|-\n  one\n\n  two"},
        {"one\n   deeper: #x\n'q'", 2, "|-\n    one\n       deeper: #x\n    'q'"},
        {" first starts with a blank\nsecond", 0, "|2-\n   first starts with a blank\n  second"},
        {" first\n  second", 2, "|2-\n     first\n      second"},
        {"ends with a line break\n", 0, "|+\n  ends with a line break"},
        {"two\n\n", 0, "|+\n  two\n"},
    };
    for (const Case& c : cases) {
        const std::string written = Scalar(c.text, c.column);
        EXPECT_EQ(written, c.written) << c.text;
        const std::string indent(c.column, ' ');
        // The document adds the line break that ends the value, so "two\n\n" is written with only
        // one of its two. The Next key after it shows that the value stopped where it should and
        // took no following line with it.
        const std::string document =
            c.column == 0
                ? "Key: " + written + "\nNext: x\n"
                : "List:\n- " + indent.substr(2) + "Key: " + written + "\n" + indent + "Next: x\n";
        const YamlNode root = ParseYaml(document, "t.yaml");
        const YamlNode* holder = &root;
        if (c.column > 0) {
            ASSERT_NE(root.Find("List"), nullptr) << document;
            ASSERT_EQ(root.Find("List")->items.size(), 1u) << document;
            holder = &root.Find("List")->items[0];
        }
        ASSERT_NE(holder->Find("Key"), nullptr) << document;
        EXPECT_EQ(holder->Find("Key")->text, c.text) << document;
        ASSERT_NE(holder->Find("Next"), nullptr) << document;
        EXPECT_EQ(holder->Find("Next")->text, "x") << document;
    }
}

TEST(WingetYaml, ScalarsAreReadAsTheirTextWhateverYamlWouldTypeThem) {
    const YamlNode root = ParseYaml(
        "A: 1.30\nB: 2024-05-14\nC: yes\nD: 0x1F\nE: \"24.09\"\nF:\nG: ~\nH: 1e3\n", "t.yaml");
    // As typed values these would lose their spelling: 1.30 would become 1.3 and 0x1F would become
    // 31. F and G hold no text and are checked by kind below.
    const std::pair<const char*, const char*> texts[] = {{"A", "1.30"},  {"B", "2024-05-14"},
                                                         {"C", "yes"},   {"D", "0x1F"},
                                                         {"E", "24.09"}, {"H", "1e3"}};
    for (const auto& [key, text] : texts) {
        ASSERT_NE(root.Find(key), nullptr) << key;
        EXPECT_EQ(root.Find(key)->kind, YamlNode::Kind::Scalar) << key;
        EXPECT_EQ(root.Find(key)->text, text) << key;
    }
    EXPECT_EQ(root.Find("F")->kind, YamlNode::Kind::Null);
    EXPECT_EQ(root.Find("G")->kind, YamlNode::Kind::Null);
}

TEST(WingetYaml, NestingWithinTheLimitIsRead) {
    // Brackets, dashes and colons inside quotes, comments and literal blocks are no nesting.
    std::string brackets(200, '[');
    // The escaped quote after the brackets in Double must not be taken for the closing one. The
    // row of dashes has the same indentation as the block's first line and so belongs to its text.
    // Only Flow really nests.
    std::string text = "Quoted: '" + brackets + "'\nDouble: \"" + brackets + "\\\"\"\n# " +
                       brackets + "\nBlock: |-\n  " + brackets +
                       "\n  - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\n"
                       "Plain: a [b] {c} - d\nFlow: [[[[[[[[x]]]]]]]]\n";
    const YamlNode root = ParseYaml(text, "t.yaml");
    EXPECT_EQ(root.Find("Quoted")->text, brackets);
    EXPECT_EQ(root.Find("Plain")->text, "a [b] {c} - d");
    EXPECT_EQ(root.Find("Flow")->kind, YamlNode::Kind::Sequence);
}

}  // namespace
}  // namespace pregonix::winget
