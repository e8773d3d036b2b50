#include "gaeb/model/GAEB_Output.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace {

// Writes into the replacing file's temporary stream; the commit publishes it.
class FileSink : public GAEB_ByteSink {
 public:
  explicit FileSink(std::FILE* file) : m_file(file) {}
  // Whole pages go to the descriptor in one write, behind what the stream holds: through the
  // stream's small buffer they were split into a page and the rest, and a file written in
  // pieces off the block bounds takes the page cache about half again as long.
  bool Write(const void* data, std::size_t size) override {
    if (!m_file) return false;
    if (size == 0 || size % kPage != 0) return std::fwrite(data, 1, size, m_file) == size;
    if (std::fflush(m_file) != 0) return false;
    const int fd = ::fileno(m_file);
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t written = ::write(fd, at, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        m_failed = true;
        return false;
      }
      at += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  bool Close() override { return m_file && !m_failed && std::fflush(m_file) == 0 && !std::ferror(m_file); }

 private:
  static constexpr std::size_t kPage = 4096;
  std::FILE* m_file;
  bool m_failed = false;
};

// The stream's buffer. Not from the heap: a file is mostly written after a conversion freed
// much of the heap, and the first request of this size made the heap sort every freed chunk.
// One write at a time holds it; another one gets the stream's own buffer.
char g_streamBuffer[4096];  // the size the stream would pick on the usual file systems
std::atomic<bool> g_streamBufferBusy{false};

class StreamBufferLease {
 public:
  StreamBufferLease() = default;
  StreamBufferLease(const StreamBufferLease&) = delete;
  StreamBufferLease& operator=(const StreamBufferLease&) = delete;
  // Declared before the file, so the stream is closed before the buffer goes back.
  ~StreamBufferLease() {
    if (m_held) g_streamBufferBusy.store(false);
  }
  // Gives the fresh stream the buffer unless another write holds it.
  void Lend(std::FILE* stream) {
    if (!stream || g_streamBufferBusy.exchange(true)) return;
    if (std::setvbuf(stream, g_streamBuffer, _IOFBF, sizeof g_streamBuffer) == 0) m_held = true;
    else g_streamBufferBusy.store(false);
  }

 private:
  bool m_held = false;
};

}  // namespace

GAEB_WriterHooks& GAEB_GetWriterHooks() {
  static GAEB_WriterHooks hooks;
  return hooks;
}

void GAEB_ResetWriterHooks() { GAEB_GetWriterHooks().wrapSink = nullptr; }

GAEB_FileWrite GAEB_WriteWholeFile(const char16_t* path,
                                   const std::function<bool(GAEB_ByteSink&)>& write) {
  StreamBufferLease buffer;
  platform::ReplacingFile file;
  if (!path || !file.Open(platform::PathFromUtf16(path))) return GAEB_FileWrite::NotOpened;
  buffer.Lend(file.Stream());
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
