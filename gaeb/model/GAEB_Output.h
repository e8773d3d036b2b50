// The plumbing the GAEB 2000, GAEB 90 and XML writers share: where their bytes go, the one test
// hook that can make writes fail, and the whole-file write that replaces a target only with a
// complete new file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class GAEB_ByteSink {
 public:
  virtual ~GAEB_ByteSink() = default;
  // False when not every byte was written. The file sink writes whole pages (sizes that are a
  // multiple of 4096) straight to the file: a writer that hands it whole blocks from the start
  // of the file has them written at block bounds.
  virtual bool Write(const void* data, std::size_t size) = 0;
  // Flushes; false when anything written was lost.
  virtual bool Close() = 0;
};

// Process-wide; tests wrap the file sink to make writes or the close fail.
struct GAEB_WriterHooks {
  std::function<std::unique_ptr<GAEB_ByteSink>(std::unique_ptr<GAEB_ByteSink>)> wrapSink;
};
GAEB_WriterHooks& GAEB_GetWriterHooks();
// Back to the plain file sink.
void GAEB_ResetWriterHooks();

enum class GAEB_FileWrite {
  NotOpened,  // no temporary file beside the target: nothing was written
  Failed,     // a write, the close or the rename failed: the target is as it was
  Written,    // the target holds the new content
};

// Fills a temporary file beside `path` through `write` (false from it counts as a failed write),
// closes it and renames it over the target only when everything succeeded.
GAEB_FileWrite GAEB_WriteWholeFile(const char16_t* path,
                                   const std::function<bool(GAEB_ByteSink&)>& write);
