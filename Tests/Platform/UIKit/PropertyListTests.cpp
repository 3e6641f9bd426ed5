/*
 * Parses XML property lists from strings and checks the tree that PropertyList builds, addressed
 * by integer nodes with kNone for "no such node". Lookups start at GetRoot and go down by key or
 * by index, and the typed getters read the node found. Malformed input must leave the list without
 * a root. The last test covers the separate search for a property list within other bytes, which
 * yields a begin and end offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/UIKit/PropertyList.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Passes pointer and length, so the text's end does not depend on a terminating NUL.
bool ParsePropertyListText(PropertyList& list, const std::string& text)
{
    return list.Parse(text.data(), text.size());
}

std::string WrapInPlist(const std::string& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + value + "</plist>";
}

TEST(PropertyListTests, ReadsEveryValueKindInDocumentOrder)
{
    PropertyList list;
    // The raw string puts line breaks between the elements, which must not count as values. The
    // spaces around -42 are ignored too.
    ASSERT_TRUE(ParsePropertyListText(list, WrapInPlist(R"(
<dict>
  <key>Name</key><string>Team &amp; Co</string>
  <key>Count</key><integer> -42 </integer>
  <key>Ratio</key><real>2.5</real>
  <key>On</key><true/>
  <key>Off</key><false/>
  <key>When</key><date>2016-01-02T03:04:05Z</date>
  <key>Blob</key><data>AAEC</data>
  <key>Devices</key><array><string>a</string><dict/><array/></array>
  <key>Count</key><integer>7</integer>
</dict>)")));
    const int root = list.GetRoot();
    ASSERT_EQ(list.GetType(root), PropertyListType::Dictionary);
    // Nine, since both "Count" entries are kept although Find returns the first.
    EXPECT_EQ(list.GetCount(root), 9);
    EXPECT_STREQ(list.GetString(list.Find(root, "Name")), "Team & Co");
    // A repeated key finds its first entry.
    EXPECT_EQ(list.GetInteger(list.Find(root, "Count")), -42);
    EXPECT_EQ(list.GetReal(list.Find(root, "Ratio")), 2.5);
    EXPECT_TRUE(list.IsTrue(list.Find(root, "On")));
    EXPECT_FALSE(list.IsTrue(list.Find(root, "Off")));
    // A string and a missing key both read as false, so a caller may pass Find's result on without
    // checking it for kNone.
    EXPECT_FALSE(list.IsTrue(list.Find(root, "Name")));
    EXPECT_FALSE(list.IsTrue(list.Find(root, "Missing")));
    EXPECT_EQ(list.GetType(list.Find(root, "When")), PropertyListType::Date);
    // Data stays in its base64 text form and is not decoded.
    EXPECT_STREQ(list.GetString(list.Find(root, "Blob")), "AAEC");

    const int devices = list.Find(root, "Devices");
    ASSERT_EQ(list.GetType(devices), PropertyListType::Array);
    ASSERT_EQ(list.GetCount(devices), 3);
    EXPECT_STREQ(list.GetString(list.GetChild(devices, 0)), "a");
    EXPECT_EQ(list.GetType(list.GetChild(devices, 1)), PropertyListType::Dictionary);
    EXPECT_EQ(list.GetCount(list.GetChild(devices, 2)), 0);
    // Indexes past either end give kNone, as does a search by key in an array.
    EXPECT_EQ(list.GetChild(devices, 3), PropertyList::kNone);
    EXPECT_EQ(list.GetChild(devices, -1), PropertyList::kNone);
    EXPECT_EQ(list.Find(devices, "a"), PropertyList::kNone);
    EXPECT_STREQ(list.GetKey(list.GetChild(root, 1)), "Count");
}

TEST(PropertyListTests, RefusesMalformedDocumentsAndStaysEmpty)
{
    std::string deep;
    // The <= makes kMaxDepth + 1 nested arrays, one more than allowed; the closing loop has to
    // match it, or the text would fail for being unbalanced instead.
    for (int i = 0; i <= PropertyList::kMaxDepth; ++i)
        deep += "<array>";
    for (int i = 0; i <= PropertyList::kMaxDepth; ++i)
        deep += "</array>";
    const std::string cases[] = {
        "<plist><dict><key>a</key></dict>",
        "<dict/>",
        WrapInPlist(""),
        WrapInPlist("<dict/><dict/>"),
        WrapInPlist("<dict><string>no key</string></dict>"),
        WrapInPlist("<dict><key>a</key></dict>"),
        WrapInPlist("<integer>12x</integer>"),
        WrapInPlist("<integer></integer>"),
        WrapInPlist("<real>fast</real>"),
        WrapInPlist("<string>a<b/></string>"),
        WrapInPlist("<set/>"),
        WrapInPlist(deep),
    };
    for (const std::string& text : cases)
    {
        LogCapture log;
        PropertyList list;
        EXPECT_FALSE(ParsePropertyListText(list, text)) << text;
        // No half-built tree may stay after a failure, even when the error comes late in the text.
        EXPECT_EQ(list.GetRoot(), PropertyList::kNone) << text;
        EXPECT_FALSE(log.Entries().empty()) << text;
    }
}

TEST(PropertyListTests, ExternalEntitiesAreNotRead)
{
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY leak SYSTEM \"file:///etc/hostname\">]>"
                             "<plist><string>[&leak;]</string></plist>";
    LogCapture log;
    PropertyList list;
    // Both outcomes are accepted: the document is refused, or it is read with the entity left
    // empty. The brackets mark the place where text from the named file would show up.
    if (ParsePropertyListText(list, text))
    {
        EXPECT_STREQ(list.GetString(list.GetRoot()), "[]");
    }
}

TEST(PropertyListTests, FindsThePropertyListInsideOtherBytes)
{
    // The explicit 15 keeps the NUL: 3 bytes, 11 of "<plist junk" and the NUL itself. One byte,
    // \xff, follows the closing tag, so the end found must differ from the buffer's end.
    const std::string signedData = std::string("\x30\x82\x01<plist junk\0", 15) + "<plist><true/></plist>\xff\x00";
    size_t begin = 0;
    size_t end = 0;
    ASSERT_TRUE(FindEmbeddedPropertyList(signedData.data(), signedData.size(), begin, end));
    // The span starts at the first "<plist", at offset 3, even though a complete tag comes later,
    // and the NUL does not stop the search. It ends just behind "</plist>" at 15 + 22 = 37, which
    // makes 34 bytes.
    EXPECT_EQ(signedData.substr(begin, end - begin), std::string("<plist junk\0<plist><true/></plist>", 34));
    // An opening or a closing tag alone is not enough.
    EXPECT_FALSE(FindEmbeddedPropertyList("<plist>", 7, begin, end));
    EXPECT_FALSE(FindEmbeddedPropertyList("</plist>", 8, begin, end));
    EXPECT_FALSE(FindEmbeddedPropertyList("", 0, begin, end));
}
} // namespace
