// Resources embedded into an executable at build time (cmake/EmbedResources.cmake).
#pragma once

#include <cstddef>

struct EmbeddedResource {
    int id;
    const char* type;  // type name, as "PNG"
    const unsigned char* bytes;
    std::size_t size;
};

// Generated for each executable that embeds resources.
extern const EmbeddedResource embeddedResources[];
extern const std::size_t embeddedResourceCount;

// The resource of this id and type name (matched without regard to letter
// case), or null.
const EmbeddedResource* FindEmbeddedResource(int id, const char* type);
