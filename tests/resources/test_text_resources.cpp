// The manifest, the resource script and the desktop entry.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string ReadText(const std::filesystem::path& path) {
    Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct Element {
    std::string name;  // without a namespace prefix
    int depth;
    std::map<std::string, std::string> attributes;
};

// The elements of a small XML document in document order, with their depth;
// failure when a tag is malformed or the tags do not nest.
bool ParseElements(const std::string& text, std::vector<Element>& elements) {
    // Names of the elements still open, prefix included. Its size is the depth of the next
    // element, so the root gets 0.
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        // Handled before ordinary tags because a comment may contain '<' and '>' that are not
        // markup.
        if (text.compare(at, 2, "<?") == 0 || text.compare(at, 4, "<!--") == 0) {
            std::size_t end = text.find(text[at + 1] == '?' ? "?>" : "-->", at);
            if (end == std::string::npos) {
                return false;
            }
            // This can land inside the closing mark, which does no harm: neither "?>" nor "-->"
            // contains the '<' searched for next.
            at = end + 1;
            continue;
        }
        std::size_t end = text.find('>', at);
        if (end == std::string::npos) {
            return false;
        }
        std::string tag = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            // An end tag has to match the element opened last, so crossed tags such as
            // <a><b></a></b> fail, as does an end tag with nothing open.
            if (open.empty() || open.back() != tag.substr(1)) {
                return false;
            }
            open.pop_back();
            continue;
        }
        // A self-closing element is recorded but not put on the open list, as no end tag will
        // follow. Its slash is removed so that it does not end up in the name.
        bool empty = !tag.empty() && tag.back() == '/';
        if (empty) {
            tag.pop_back();
        }
        std::istringstream parts(tag);
        std::string qualified;
        parts >> qualified;
        // Without a prefix find gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        // With one, "a:security" becomes "security".
        Element element{qualified.substr(qualified.find(':') + 1), static_cast<int>(open.size()), {}};
        std::string rest((std::istreambuf_iterator<char>(parts)), std::istreambuf_iterator<char>());
        std::size_t p = 0;
        // In ' level="asInvoker"' the '=' is at 6, the name runs from 1 to 5 and the value from 8
        // to 16. The search resumes behind the closing quote, so a '=' within a value is not taken
        // for another attribute.
        while ((p = rest.find('=', p)) != std::string::npos) {
            std::size_t nameStart = rest.find_last_of(" \t\r\n", p);
            std::string name = rest.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                                           p - (nameStart == std::string::npos ? 0 : nameStart + 1));
            // Only double quotes directly after the '=' are accepted; single quotes or a space
            // there make the document fail.
            if (p + 1 >= rest.size() || rest[p + 1] != '"') {
                return false;
            }
            std::size_t close = rest.find('"', p + 2);
            if (close == std::string::npos) {
                return false;
            }
            element.attributes[name] = rest.substr(p + 2, close - p - 2);
            p = close + 1;
        }
        elements.push_back(element);
        if (!empty) {
            open.push_back(qualified);
        }
    }
    // Elements left open are a failure. Text with no tags at all succeeds with an empty list, so
    // callers have to check the count.
    return open.empty();
}

TEST(Manifest, AsksOnlyToRunWithTheUsersRights) {
    std::vector<Element> elements;
    ASSERT_TRUE(ParseElements(ReadText(ResourcesFolder() / "brimblet.manifest"), elements));
    // One chain of elements and nothing else: no dependent assemblies, no
    // compatibility or display-scaling settings.
    const char* chain[] = {"assembly", "trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"};
    // A fatal check, since the lines below index all five elements.
    ASSERT_EQ(elements.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(elements[i].name, chain[i]);
        // A depth equal to the index means that each element lies inside the one before it;
        // siblings would share a depth.
        EXPECT_EQ(elements[i].depth, i);
    }
    // Looking up an absent attribute with [] gives an empty string, so a missing one shows as a
    // failed comparison.
    EXPECT_EQ(elements[0].attributes["xmlns"], "urn:schemas-microsoft-com:asm.v1");
    EXPECT_EQ(elements[0].attributes["manifestVersion"], "1.0");
    EXPECT_EQ(elements[1].attributes["xmlns"], "urn:schemas-microsoft-com:asm.v3");
    std::map<std::string, std::string> level = {{"level", "asInvoker"}, {"uiAccess", "false"}};
    // The whole map is compared, so an additional attribute fails as well as a wrong value.
    EXPECT_EQ(elements[4].attributes, level);
}

// The statements of the script, comments and blank lines left out.
std::vector<std::string> Statements(const std::string& text) {
    std::vector<std::string> statements;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Without a comment find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find("//"));
        // Removes the blanks that stood before a comment and the '\r' of Windows line ends.
        // Leading blanks stay, so an indented statement would not match the expected text.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
            line.pop_back();
        }
        if (!line.empty()) {
            statements.push_back(line);
        }
    }
    return statements;
}

TEST(ResourceScript, NamesTheFourResourcesInUsEnglish) {
    std::vector<std::string> expected = {
        "LANGUAGE 0x09, 0x01",              // English (United States), 1033
        "101 PNG \"icon_sheet.png\"",
        "102 PNG \"streak_sheet.png\"",
        "MAINICON ICON \"brimblet.ico\"",
        "1 24 \"brimblet.manifest\"",       // 24: the manifest type
    };
    // The order counts too: LANGUAGE applies to the resources that follow it, so it has to come
    // first.
    EXPECT_EQ(Statements(ReadText(ResourcesFolder() / "brimblet.rc")), expected);
    // The comparison above covers only the names in the script, so the files behind them are
    // looked up here.
    for (const char* file : {"icon_sheet.png", "streak_sheet.png", "brimblet.ico", "brimblet.manifest"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(ResourcesFolder() / file)) << file;
    }
}

TEST(DesktopEntry, StartsTheInstalledProgramUnderItsIcon) {
    std::istringstream lines(ReadText(ResourcesFolder() / "brimblet.desktop"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    std::map<std::string, std::string> keys;
    while (std::getline(lines, line)) {
        std::size_t equals = line.find('=');
        // Each line after the heading must be a key and a value. A blank line, a comment without
        // '=' or a second group heading ends the test with a failure.
        ASSERT_NE(equals, std::string::npos) << line;
        // Split at the first '=', so a value may contain more of them. If a key is repeated, the
        // last value counts.
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "BRIMBLET");
    // Exec and Icon are bare names without a folder: the desktop finds the program through PATH
    // and the icon through the icon theme.
    EXPECT_EQ(keys["Exec"], "brimblet");  // the installed executable's name
    EXPECT_EQ(keys["Icon"], "brimblet");  // the installed icons' name
    EXPECT_EQ(keys["Terminal"], "false");
}

}  // namespace
