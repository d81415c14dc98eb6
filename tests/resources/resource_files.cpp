/*
 * Gives the resource tests their access to files, images and outside programs. An image goes from
 * ReadBytes to DecodePng, which checks the signature, lists the chunk names and lets libpng read
 * from memory through a callback. A libpng error jumps back into ReadImage, and DecodePng then
 * releases the libpng structures on success and failure alike. The remaining helpers make a
 * temporary folder, find a program, and quote and run a shell command.
 */
#include "resource_files.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

std::filesystem::path ResourcesFolder() {
    return BRIMBLET_RESOURCES_DIR;
}

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Low byte first. at() throws std::out_of_range when the field reaches past the end of the data.
std::uint16_t Read16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// The lower half comes first: bytes 78 56 34 12 (hex) give 0x12345678.
std::uint32_t Read32(const Bytes& bytes, std::size_t at) {
    return Read16(bytes, at) | static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

namespace {

struct Reader {
    const Bytes* bytes;
    std::size_t offset;
};

void ReadFromBytes(png_structp png, png_bytep out, std::size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Compares with what is left rather than adding to the offset, so a huge length cannot
    // overflow. png_error does not return.
    if (length > reader->bytes->size() - reader->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
}

// The part libpng may leave by longjmp; the buffers belong to the caller.
bool ReadImage(png_structp png, png_infop info, PngFile& file, std::vector<png_bytep>& rows) {
    // setjmp returns a second time, with a nonzero value, when libpng reports an error in any call
    // below.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_get_IHDR(png, info, &file.width, &file.height, &file.bitDepth, &file.colorType, &file.interlace,
                 nullptr, nullptr);
    // Runs before the pixels are allocated, which limits them to 4096 * 4096 * 4 bytes, 64 MiB.
    if (file.bitDepth != 8 || (file.colorType != PNG_COLOR_TYPE_RGB && file.colorType != PNG_COLOR_TYPE_RGBA) ||
        file.interlace != PNG_INTERLACE_NONE || file.width > 4096 || file.height > 4096) {
        return false;
    }
    file.channels = file.colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    file.pixels.assign(static_cast<std::size_t>(file.width) * file.height * file.channels, 0);
    rows.resize(file.height);
    for (std::uint32_t y = 0; y < file.height; ++y) {
        // The rows point into file.pixels, which must not be resized until reading is done.
        rows[y] = file.pixels.data() + static_cast<std::size_t>(y) * file.width * file.channels;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

std::vector<std::string> ChunkNames(const Bytes& bytes) {
    std::vector<std::string> names;
    // Starts after the 8-byte signature. Each chunk adds 12 bytes to its data for length, name and
    // checksum, so a 13-byte IHDR leads from 8 to 33.
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        std::uint32_t length = static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                               bytes[at + 2] << 8 | bytes[at + 3];
        names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        at += 12 + static_cast<std::size_t>(length);
    }
    return names;
}

}  // namespace

PngFile DecodePng(const Bytes& bytes) {
    PngFile file;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return file;
    }
    file.chunks = ChunkNames(bytes);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{&bytes, 0};
    png_set_read_fn(png, &reader, ReadFromBytes);
    std::vector<png_bytep> rows;
    file.decoded = ReadImage(png, info, file, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return file;
}

TempFolder::TempFolder() {
    // mkdtemp writes the real name over the six X's. If it fails, path_ stays empty and the
    // destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "brimblet-resources-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder() {
    if (!path_.empty()) {
        std::error_code error;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        std::filesystem::remove_all(path_, error);
    }
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty PATH entry means the current folder.
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    // Gives -1 when the shell could not be started or was ended by a signal.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // A quote cannot stand inside single quotes, so the text is closed, an escaped quote added
        // and the text reopened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
