// The committed resources are what the tools draw, and the Windows resource
// script compiles.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Redraw, ToolsGiveTheCommittedBytes) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Both tools write into the same temporary folder, and the loop then reads their files under
    // the same relative names as in the resources folder.
    ASSERT_EQ(RunCommand(Quoted(DRAW_SHEETS) + " " + Quoted(folder.path().string())), 0);
    ASSERT_EQ(RunCommand(Quoted(DRAW_PROGRAM_ICON) + " " + Quoted(folder.path().string())), 0);
    for (const char* file : {"icon_sheet.png", "streak_sheet.png", "brimblet.ico", "icons/16x16/brimblet.png",
                             "icons/32x32/brimblet.png", "icons/48x48/brimblet.png", "icons/256x256/brimblet.png"}) {
        Bytes drawn = ReadBytes(folder.path() / file);
        // Without this check, an output and a committed file that both read as empty would compare
        // equal and pass.
        ASSERT_FALSE(drawn.empty()) << file;
        // Compared inside EXPECT_TRUE so that a difference prints the file's name and not the
        // bytes of both files.
        EXPECT_TRUE(drawn == ReadBytes(ResourcesFolder() / file)) << file << " differs from what the tools draw";
    }
}

struct ResEntry {
    std::string type;  // a name, or "#" and the number
    std::string name;
    int language;
    Bytes data;
};

// A type or name field of a compiled resource: 0xFFFF and a number, or a
// zero-terminated UTF-16 string.
std::string ResIdentifier(const Bytes& res, std::size_t& at) {
    // at is moved past the field in both forms, so two calls in a row read the type and then the
    // name. The numeric form takes four bytes; "PNG" takes eight, its zero included.
    if (Read16(res, at) == 0xffff) {
        std::string id = "#" + std::to_string(Read16(res, at + 2));
        at += 4;
        return id;
    }
    std::string name;
    for (; Read16(res, at) != 0; at += 2) {
        // Keeps the low byte of each UTF-16 unit, which is enough for ASCII names such as
        // MAINICON.
        name += static_cast<char>(Read16(res, at));
    }
    at += 2;
    return name;
}

std::vector<ResEntry> ParseRes(const Bytes& res) {
    std::vector<ResEntry> entries;
    std::size_t at = 0;
    // 32 bytes is the smallest header: two sizes of 4 bytes, a numeric type and name of 4 each,
    // and 16 bytes of fixed fields. A shorter rest ends the loop.
    while (at + 32 <= res.size()) {
        std::uint32_t dataSize = Read32(res, at);
        std::uint32_t headerSize = Read32(res, at + 4);
        std::size_t field = at + 8;
        ResEntry entry;
        entry.type = ResIdentifier(res, field);
        entry.name = ResIdentifier(res, field);
        // The fixed fields start on a multiple of four. With type 14 and name MAINICON in the
        // first header, the names end at 8 + 4 + 18 = 30, so the fields start at 32.
        field = (field + 3) / 4 * 4;
        // Four bytes of data version and two of memory flags come before the language.
        entry.language = Read16(res, field + 6);
        std::size_t data = at + headerSize;
        entry.data.assign(res.begin() + data, res.begin() + data + dataSize);
        if (dataSize != 0 || entry.type != "#0") {  // the empty entry that opens the file
            entries.push_back(entry);
        }
        // The next header is aligned to four bytes too, but dataSize leaves the padding out: data
        // ending at 37 puts the next header at 40.
        at = (data + dataSize + 3) / 4 * 4;
    }
    return entries;
}

// Returns the first match, or nullptr when there is none. The pointer leads into entries, so it
// holds only as long as that vector lives and is not changed.
const ResEntry* FindRes(const std::vector<ResEntry>& entries, const std::string& type, const std::string& name) {
    for (const ResEntry& entry : entries) {
        if (entry.type == type && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(ResourceScript, CompilesWithMingwWindres) {
    std::string windres = FindOnPath("x86_64-w64-mingw32-windres");
    if (windres.empty()) {
        GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
    }
    // windres runs a C preprocessor over the script; without MinGW's own
    // compiler the host's serves, as the script uses no macros.
    std::string preprocessor;
    if (FindOnPath("x86_64-w64-mingw32-gcc").empty()) {
        std::string cpp = FindOnPath("cpp");
        if (cpp.empty()) {
            GTEST_SKIP() << "no C preprocessor for windres";
        }
        preprocessor = " --preprocessor=" + Quoted(cpp);
    }
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::path res = folder.path() / "brimblet.res";
    // Run from inside the resources folder because the script names its files without a path. The
    // res format is the one ParseRes reads.
    ASSERT_EQ(RunCommand("cd " + Quoted(ResourcesFolder().string()) + " && " + Quoted(windres) + preprocessor +
                         " -i brimblet.rc -O res -o " + Quoted(res.string())),
              0);

    std::vector<ResEntry> entries = ParseRes(ReadBytes(res));
    ASSERT_EQ(entries.size(), 4u + 12u);  // two sheets, manifest, icon group and its twelve images
    for (const ResEntry& entry : entries) {
        // 1033 is 0x0409: the script's primary language 0x09 plus its sublanguage 0x01 shifted
        // left by ten bits, 1024 + 9.
        EXPECT_EQ(entry.language, 1033) << entry.type << " " << entry.name;
    }
    // Windows identifies its standard types by number: 24 is a manifest, 14 an icon group and 3 a
    // single icon image. PNG is a type name of the script's own, so it stays text.
    const ResEntry* iconSheet = FindRes(entries, "PNG", "#101");
    const ResEntry* streakSheet = FindRes(entries, "PNG", "#102");
    const ResEntry* manifest = FindRes(entries, "#24", "#1");
    const ResEntry* group = FindRes(entries, "#14", "MAINICON");
    ASSERT_NE(iconSheet, nullptr);
    ASSERT_NE(streakSheet, nullptr);
    ASSERT_NE(manifest, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(iconSheet->data == ReadBytes(ResourcesFolder() / "icon_sheet.png"));
    EXPECT_TRUE(streakSheet->data == ReadBytes(ResourcesFolder() / "streak_sheet.png"));
    EXPECT_TRUE(manifest->data == ReadBytes(ResourcesFolder() / "brimblet.manifest"));

    // The group lists the icon file's images in its order, each an icon
    // resource holding that image's bytes.
    Bytes ico = ReadBytes(ResourcesFolder() / "brimblet.ico");
    const Bytes& g = group->data;
    // A group entry has 14 bytes against 16 in the file, because it ends in a two-byte resource
    // number where the file has a four-byte offset. In all that is 6 + 168 = 174 bytes.
    ASSERT_EQ(g.size(), 6u + 14u * 12u);
    EXPECT_EQ(Read16(g, 2), 1);
    ASSERT_EQ(Read16(g, 4), 12);
    for (std::size_t i = 0; i < 12; ++i) {
        std::size_t fromFile = 6 + 16 * i;
        std::size_t inGroup = 6 + 14 * i;
        // The first twelve bytes mean the same in both: size, colour count, planes, bits and data
        // length. Only what follows them differs.
        EXPECT_TRUE(std::equal(ico.begin() + fromFile, ico.begin() + fromFile + 12, g.begin() + inGroup))
            << "image " << i;
        // The number behind those twelve bytes names the icon resource that holds the image, so
        // the link from group to image is followed, not assumed from the order.
        const ResEntry* image = FindRes(entries, "#3", "#" + std::to_string(Read16(g, inGroup + 12)));
        ASSERT_NE(image, nullptr) << "image " << i;
        std::uint32_t offset = Read32(ico, fromFile + 12);
        EXPECT_TRUE(std::equal(image->data.begin(), image->data.end(), ico.begin() + offset) &&
                    image->data.size() == Read32(ico, fromFile + 8))
            << "image " << i;
    }
}

}  // namespace
