// File access by UTF-16 name (converted to a UTF-8 path here) and the few C run-time file
// helpers the GAEB library relies on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Converts a UTF-16 file name to the UTF-8 path used on this system.
std::string PathFromUtf16(std::u16string_view name);

// fopen by UTF-16 name and mode ("rb", "wb", "w", ...). Null when the file cannot be opened.
std::FILE* OpenFile(std::u16string_view name, std::u16string_view mode);

// Deletes a file by UTF-16 name; true on success.
bool RemoveFile(std::u16string_view name);

enum class MkdirResult { Created, Exists, Failed };
// Creates one directory (not its parents).
MkdirResult MakeDirectory(std::string_view path);

// Reads one line of little-endian UTF-16 units: up to and including the unit 0x000A, or at
// most `max_units` units. Nothing read (end of file) answers false.
bool ReadLineUtf16(std::FILE* file, std::u16string& line, size_t max_units);

// Reads one line of bytes with its line end, at most `max_bytes` bytes, like fgets with a
// buffer of max_bytes + 1. Nothing read answers false.
bool ReadLineBytes(std::FILE* file, std::string& line, size_t max_bytes);

}  // namespace platform
