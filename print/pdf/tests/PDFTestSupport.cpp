/*
 * Supplies the writer's tests with small objects to write and with independent ways to check the
 * result. ParsePDF starts from the last startxref and reads the cross-reference table, ObjectAt
 * uses those offsets to cut out an object, and StreamBody and Inflate then narrow that text to its
 * content. RunTool starts external programs and collects their output for the qpdf check and the
 * page rendering, whose pixels PixelAt reads. The remaining functions read a TrueType program
 * directly or through FreeType. The readers report bad input through empty strings, negative
 * values or an error text, so a test can print the reason.
 */
#include "print/pdf/tests/PDFTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// POSIX leaves this declaration to the program. RunTool passes it on so that the child gets the
// same environment as the test.
extern char** environ;

namespace orvopdf::test {

// A line feed at the end adds no empty line: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool TestDictionary::DumpData() {
  // The offset has to be recorded before the object's first byte is written, since ObjectAt
  // expects the "N 0 obj" line exactly there.
  RecordOffset();
  WriteData("%d 0 obj", GetObjectID());
  WriteData("<<");
  // The entry is passed as an argument and not as the format, so a percent sign in it is written
  // literally.
  for (const std::string& entry : m_entries) WriteData("%s", entry);
  WriteData(">>");
  WriteData("endobj");
  return true;
}

bool TestStream::DumpData() {
  return DumpStream(reinterpret_cast<const unsigned char*>(m_body.data()), static_cast<int>(m_body.size()), [this] {
    for (const std::string& entry : m_entries) WriteData("%s", entry);
  });
}

std::string Bytes(const unsigned char* data, int length) {
  return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

ParsedPDF ParsePDF(const std::string& file) {
  ParsedPDF parsed;
  // Searching from the end finds the last startxref, even if the same word occurs earlier in a
  // stream body. The 10 added below is the length of "startxref\n".
  const std::size_t startxref = file.rfind("startxref\n");
  if (startxref == std::string::npos) {
    parsed.error = "no startxref";
    return parsed;
  }
  parsed.startxref = std::strtol(file.c_str() + startxref + 10, nullptr, 10);
  // The range is checked first because std::string::compare throws when its start lies past the
  // end.
  if (parsed.startxref < 0 || static_cast<std::size_t>(parsed.startxref) >= file.size() ||
      file.compare(static_cast<std::size_t>(parsed.startxref), 5, "xref\n") != 0) {
    parsed.error = "startxref does not point at xref";
    return parsed;
  }
  std::size_t pos = static_cast<std::size_t>(parsed.startxref) + 5;
  // A single subsection that begins at object 0 is accepted, so an index into xref is also the
  // object number.
  if (file.compare(pos, 2, "0 ") != 0) {
    parsed.error = "no subsection";
    return parsed;
  }
  const long count = std::strtol(file.c_str() + pos + 2, nullptr, 10);
  pos = file.find('\n', pos) + 1;
  for (long i = 0; i < count; ++i) {
    if (pos + 20 > file.size()) {
      parsed.error = "short table";
      return parsed;
    }
    XRefEntry entry;
    entry.raw = file.substr(pos, 20);
    entry.field = std::strtol(entry.raw.c_str(), nullptr, 10);
    entry.generation = static_cast<int>(std::strtol(entry.raw.c_str() + 11, nullptr, 10));
    // An entry is 20 bytes: ten digits, a blank, five digits from position 11, a blank, and the
    // kind at position 17, followed by a two-byte line end.
    entry.kind = entry.raw[17];
    parsed.xref.push_back(entry);
    pos += 20;
  }
  const std::size_t trailer = file.find("trailer\n", pos);
  // The trailer has to begin right where the last entry ends. Comparing with pos rejects both a
  // missing trailer and one that follows extra bytes, such as entries beyond the stated count.
  if (trailer != pos) {
    parsed.error = "no trailer after the table";
    return parsed;
  }
  parsed.trailer = file.substr(trailer, startxref - trailer);
  return parsed;
}

std::string ObjectAt(const std::string& file, const ParsedPDF& parsed, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= parsed.xref.size()) return {};
  const XRefEntry& entry = parsed.xref[static_cast<std::size_t>(number)];
  if (entry.kind != 'n') return {};
  const auto start = static_cast<std::size_t>(entry.field);
  const std::string head = std::to_string(number) + " 0 obj\n";
  // Checking the heading at the offset means that a wrong table entry gives an empty text and not
  // part of another object.
  if (file.compare(start, head.size(), head) != 0) return {};
  const std::size_t end = file.find("endobj\n", start);
  if (end == std::string::npos) return {};
  return file.substr(start, end + 7 - start);
}

std::string StreamBody(const std::string& objectText) {
  const std::size_t length = objectText.find("/Length ");
  const std::size_t stream = objectText.find(">>\nstream\n");
  if (length == std::string::npos || stream == std::string::npos) return {};
  // The stated length decides where the body ends, not a search for "endstream", so a wrong
  // /Length shows up in the content a test compares.
  const long bytes = std::strtol(objectText.c_str() + length + 8, nullptr, 10);
  return objectText.substr(stream + 10, static_cast<std::size_t>(bytes));
}

std::string Inflate(const std::string& body, std::size_t expected, bool& ok) {
  std::string out(expected + 1, '\0');  // one byte more: an inflated body that is too long fails
  uLongf length = static_cast<uLongf>(out.size());
  // uncompress replaces length with the size it really produced, so a body shorter than expected
  // comes back at its own size and not padded with zeros.
  ok = uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(body.data()),
                  static_cast<uLong>(body.size())) == Z_OK;
  out.resize(ok ? length : 0);
  return out;
}

std::string RunTool(const std::vector<std::string>& argv, int& status) {
  int pipeFds[2];
  status = 127;
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and standard error share one pipe, so warnings appear in the returned text
  // along with the normal output.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which outlive the spawn. The null pointer added
  // after them ends the argument list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end before reading. While it stayed open, read would never
  // report the end and the loop would hang.
  close(pipeFds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
    int raw = 0;
    // The wait comes after the pipe is drained, because a child with a full pipe would block and
    // never exit. A child ended by a signal has no exit status and is reported as 128.
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  }
  close(pipeFds[0]);
  return output;
}

bool ToolAvailable(const char* name, const char* versionOption) {
  int status = 0;
  RunTool({name, versionOption}, status);
  return status == 0;
}

std::string QpdfCheckProblems(const std::string& path) {
  int status = 0;
  const std::string check = RunTool({"qpdf", "--check", path}, status);
  // Three conditions must hold together, because warnings in the text count as problems here
  // whatever the exit status says.
  const bool clean = status == 0 && check.find("WARNING") == std::string::npos &&
                     check.find("No syntax or stream encoding errors") != std::string::npos;
  return clean ? std::string() : "exit status " + std::to_string(status) + "\n" + check;
}

uint16_t U16(const std::string& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]));
}

// The halves are checked separately, so the upper half survives when the lower one lies past the
// end. The bytes 00 01 00 02 give 65538.
uint32_t U32(const std::string& bytes, std::size_t at) { return uint32_t{U16(bytes, at)} << 16 | U16(bytes, at + 2); }

int FreeTypeGlyphs(const std::string& program) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return -1;
  FT_Face face = nullptr;
  int glyphs = -1;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()), static_cast<FT_Long>(program.size()),
                         0, &face) == 0) {
    glyphs = static_cast<int>(face->num_glyphs);
    // FT_LOAD_NO_SCALE loads outlines in font units, so no size has to be set first. Setting
    // glyphs to -2 also ends the loop at the first glyph that fails.
    for (int g = 0; g < glyphs && glyphs >= 0; ++g) {
      if (FT_Load_Glyph(face, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE) != 0) glyphs = -2;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return glyphs;
}

int LocaGlyphs(const std::string& program) {
  const uint16_t tables = U16(program, 4);
  uint32_t locaLength = 0;
  int16_t longFormat = 0;
  bool found = false;
  for (uint16_t i = 0; i < tables; ++i) {
    // The table directory starts at byte 12 with 16 bytes per table: the tag, then the checksum,
    // the offset at 8 and the length at 12.
    const std::size_t entry = 12 + 16u * i;
    if (entry + 16 > program.size()) return -1;
    const std::string tag = program.substr(entry, 4);
    if (tag == "loca") {
      locaLength = U32(program, entry + 12);
      found = true;
    }
    if (tag == "head") longFormat = static_cast<int16_t>(U16(program, U32(program, entry + 8) + 50));
  }
  // The division waits until the loop is over, so loca and head may come in either order. A loca
  // of 40 bytes gives 9 glyphs in the long format and 19 in the short one.
  return found ? static_cast<int>(locaLength / (longFormat ? 4 : 2)) - 1 : -1;
}

uint32_t FileCheckSum(const std::string& program) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < program.size(); i += 4) {
    uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Bytes missing from the last word count as zero, and the sum wraps at 32 bits. The six
      // bytes 00 00 00 01 00 02 give 1 + 0x00020000 = 0x00020001.
      word = word << 8 | (i + k < program.size() ? static_cast<unsigned char>(program[i + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

std::string RenderFirstPage(const std::string& pdfPath, const std::string& outputStem, std::string& log) {
  int status = 0;
  // With -singlefile the tool adds no page number to the file name, so the result is the stem plus
  // ".ppm". At 72 dpi one pixel covers one point.
  log = RunTool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdfPath, outputStem}, status);
  if (status != 0) return {};
  std::FILE* file = std::fopen((outputStem + ".ppm").c_str(), "rb");
  if (!file) return {};
  std::string ppm;
  char chunk[4096];
  for (std::size_t read = 0; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) ppm.append(chunk, read);
  std::fclose(file);
  return ppm;
}

Pixel PixelAt(const std::string& ppm, int x, int y) {
  int width = 0, height = 0, max = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || x >= width || y >= height) {
    return {-1, -1, -1};
  }
  // One whitespace byte separates the header from the pixels. After "P6 100 50 255" used is 13, so
  // the pixel at 2, 1 starts at 13 + 1 + 102 * 3 = 320.
  const std::size_t at = static_cast<std::size_t>(used + 1 + (y * width + x) * 3);
  if (at + 2 >= ppm.size()) return {-1, -1, -1};
  return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
          static_cast<unsigned char>(ppm[at + 2])};
}

void ExpectColor(const Pixel& p, int r, int g, int b, const char* where) {
  EXPECT_NEAR(p.r, r, 8) << where;
  EXPECT_NEAR(p.g, g, 8) << where;
  EXPECT_NEAR(p.b, b, 8) << where;
}

}  // namespace orvopdf::test
