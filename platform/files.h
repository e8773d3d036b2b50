// File access by UTF-16 name (converted to a UTF-8 path here) and the few C run-time file
// helpers the GAEB library relies on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Converts a UTF-16 file name to the UTF-8 path used on this system.
std::string PathFromUtf16(std::u16string_view name);

// The folder of the running program (without a closing '/'), from the kernel rather than from
// argv or the environment; empty when the kernel does not tell.
std::string ProgramFolder();

// fopen by UTF-16 name and mode ("rb", "wb", "w", ...). Null when the file cannot be opened.
std::FILE* OpenFile(std::u16string_view name, std::u16string_view mode);

// True when the file exists and may not be written: its owner's write bit (the read-only
// attribute's counterpart) is off, or the caller lacks write access. Root passes access() for
// every file, so the bit is tested on its own.
bool IsReadOnlyFile(std::u16string_view name);

// What stands at a path, links followed: nothing, a regular file, or anything else (a folder, a
// device, a FIFO, a socket), which a program that reads or replaces files must leave alone.
enum class FileKind { Missing, Regular, Other };
FileKind KindOfFile(std::u16string_view name);
// True when both names lead to one existing file (also through another name or a link).
bool IsSameFile(std::u16string_view first, std::u16string_view second);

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

namespace platform {

// Writes a file the safe way: into a temporary file in the target's folder (same permissions as
// the target when it exists, else those the umask gives a new file), which Commit flushes, syncs,
// closes and renames over the target. A target that is a symbolic link is followed: the file it
// leads to is replaced and the link stays. Destroying an uncommitted file removes the temporary
// and leaves the target as it was. The temporary is named after its process
// (".name.tendiro-PID-XXXXXX") and locked while written; opening one removes those in the folder
// whose process has ended.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Opens the temporary file for `target` (a UTF-8 path). False when it cannot be created.
  bool Open(const std::string& target);
  // The open temporary stream; null before Open and after Finish/Commit/Abandon.
  std::FILE* Stream() const { return m_file; }
  // True when every byte reached the disk and the target now holds the new content.
  bool Commit();
  // Flushes, syncs and closes the temporary file without replacing the target yet, so that
  // several files can be written whole before any is replaced; Commit then only renames. False
  // (and the temporary removed) when a byte did not reach the disk.
  bool Finish();
  // Drops the temporary file; the target is untouched.
  void Abandon();

 private:
  std::FILE* m_file = nullptr;
  std::string m_target;
  std::string m_temp;
};

}  // namespace platform
