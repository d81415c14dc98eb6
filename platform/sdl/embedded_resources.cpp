#include "embedded_resources.h"

namespace {

// Resource type names are compared the way the original resource loader
// compares them: ASCII letters without regard to case, all else exactly.
char FoldCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameTypeName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (FoldCase(*a) != FoldCase(*b)) {
            return false;
        }
    }
    return *a == *b;
}

}  // namespace

const EmbeddedResource* FindEmbeddedResource(int id, const char* type) {
    if (type == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < embeddedResourceCount; ++i) {
        const EmbeddedResource& resource = embeddedResources[i];
        if (resource.id == id && SameTypeName(resource.type, type)) {
            return &resource;
        }
    }
    return nullptr;
}
