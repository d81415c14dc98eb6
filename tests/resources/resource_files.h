// Reading the committed resources in the tests: files, PNG images decoded
// with libpng exactly as stored, little-endian fields, temporary folders and
// programs on the PATH.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The folder the committed resources live in.
std::filesystem::path ResourcesFolder();

// The whole file; empty when it cannot be read.
Bytes ReadBytes(const std::filesystem::path& path);

struct PngFile {
    bool decoded = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    int channels = 0;
    std::vector<std::string> chunks;  // chunk names in file order
    Bytes pixels;                     // as stored: channels bytes a pixel, rows from the top
};

// Decodes 8-bit RGB or RGBA PNG data without any transformation.
PngFile DecodePng(const Bytes& bytes);

std::uint16_t Read16(const Bytes& bytes, std::size_t at);
std::uint32_t Read32(const Bytes& bytes, std::size_t at);

// A new empty folder under the system's temporary folder, removed with the
// object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program's full path if it is found on the PATH, else empty.
std::string FindOnPath(const std::string& program);

// Runs the command line through the shell; its exit status.
int RunCommand(const std::string& command);

// The text quoted for the shell.
std::string Quoted(const std::string& text);
