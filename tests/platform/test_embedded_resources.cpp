// FindEmbeddedResource over the table that brimblet_embed_resources generated
// for this executable (see CMakeLists.txt: 7 "TEXT" first.txt, 7 "MY-DATA"
// second.bin, 9 "text" second.bin).
#include "embedded_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileBytes(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built from pointer and size, not as a C string, so a NUL inside the resource does not cut the
// comparison short.
std::string ResourceBytes(const EmbeddedResource* resource) {
    return {reinterpret_cast<const char*>(resource->bytes), resource->size};
}

TEST(EmbeddedResources, TheTableListsEachFileWithItsBytes) {
    ASSERT_EQ(embeddedResourceCount, 3u);
    const std::string first = FileBytes("first.txt");
    const std::string second = FileBytes("second.bin");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(second.size(), 13u);  // holds a NUL and bytes above 0x7f
    EXPECT_EQ(ResourceBytes(&embeddedResources[0]), first);
    EXPECT_EQ(ResourceBytes(&embeddedResources[1]), second);
    EXPECT_EQ(ResourceBytes(&embeddedResources[2]), second);
}

TEST(EmbeddedResources, FoundByIdAndTypeNameInAnyLetterCase) {
    struct Case {
        int id;
        const char* type;
        int index;  // into embeddedResources, -1 for none
    };
    // Id and type must match on the same entry: 9 and "MY-DATA" both occur in the table, but not
    // together. "TEX" and "TEXTS" rule out a prefix match.
    for (const Case& c : {Case{7, "TEXT", 0}, Case{7, "text", 0}, Case{7, "TeXt", 0},
                          Case{7, "MY-DATA", 1}, Case{7, "my-data", 1}, Case{9, "TEXT", 2},
                          Case{9, "text", 2}, Case{9, "MY-DATA", -1}, Case{8, "TEXT", -1},
                          Case{-7, "TEXT", -1}, Case{7, "TEX", -1}, Case{7, "TEXTS", -1},
                          Case{7, "", -1}, Case{7, "MY_DATA", -1}, Case{7, nullptr, -1}}) {
        SCOPED_TRACE(std::to_string(c.id) + " " + (c.type ? c.type : "null"));
        const EmbeddedResource* found = FindEmbeddedResource(c.id, c.type);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Compares addresses, since entries 1 and 2 hold the same bytes.
            EXPECT_EQ(found, &embeddedResources[c.index]);
        }
    }
}

}  // namespace
