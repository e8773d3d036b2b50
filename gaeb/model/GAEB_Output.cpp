#include "gaeb/model/GAEB_Output.h"

#include <cstdio>

#include "platform/files.h"

namespace {

// Writes into the replacing file's temporary stream; the commit publishes it.
class FileSink : public GAEB_ByteSink {
 public:
  explicit FileSink(std::FILE* file) : m_file(file) {}
  bool Write(const void* data, std::size_t size) override {
    return m_file && std::fwrite(data, 1, size, m_file) == size;
  }
  bool Close() override { return m_file && std::fflush(m_file) == 0 && !std::ferror(m_file); }

 private:
  std::FILE* m_file;
};

}  // namespace

GAEB_WriterHooks& GAEB_GetWriterHooks() {
  static GAEB_WriterHooks hooks;
  return hooks;
}

void GAEB_ResetWriterHooks() { GAEB_GetWriterHooks().wrapSink = nullptr; }

GAEB_FileWrite GAEB_WriteWholeFile(const char16_t* path,
                                   const std::function<bool(GAEB_ByteSink&)>& write) {
  platform::ReplacingFile file;
  if (!path || !file.Open(platform::PathFromUtf16(path))) return GAEB_FileWrite::NotOpened;
  std::unique_ptr<GAEB_ByteSink> sink = std::make_unique<FileSink>(file.Stream());
  if (GAEB_GetWriterHooks().wrapSink) sink = GAEB_GetWriterHooks().wrapSink(std::move(sink));
  bool written = write(*sink);
  written = sink->Close() && written;
  sink.reset();
  if (!written || !file.Commit()) {
    file.Abandon();
    return GAEB_FileWrite::Failed;
  }
  return GAEB_FileWrite::Written;
}
