#include "app/core/TenderDownload.h"

#include <curl/curl.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/core/Application.h"
#include "app/core/DocumentName.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "gaeb/model/GAEB_MessageTexts.h"
#include "platform/codepage.h"

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

bool IsDownloadUrl(std::u16string_view url) {
  return StartsWithNoCase(url, u"http://") || StartsWithNoCase(url, u"https://") || StartsWithNoCase(url, u"ftp://");
}

// libcurl is opened when the first download starts, not with the program: no other run needs it.
// Its headers give the types and constants; these are the few functions used.
struct CurlLibrary {
  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL* handle) = nullptr;
  CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easyPerform)(CURL* handle) = nullptr;
  CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  const char* (*easyStrerror)(CURLcode code) = nullptr;
  bool loaded = false;
};

// The library's ABI name, unchanged since libcurl 7.16.
constexpr const char* kCurlLibraryName = "libcurl.so.4";

template <class Function>
bool FindCurlFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Opened once and kept to the end of the process; null when libcurl is missing.
const CurlLibrary* Curl() {
  static const CurlLibrary library = [] {
    CurlLibrary curl;
    void* handle = dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return curl;
    curl.loaded = FindCurlFunction(handle, "curl_global_init", curl.globalInit) &&
                  FindCurlFunction(handle, "curl_easy_init", curl.easyInit) &&
                  FindCurlFunction(handle, "curl_easy_cleanup", curl.easyCleanup) &&
                  FindCurlFunction(handle, "curl_easy_setopt", curl.easySetopt) &&
                  FindCurlFunction(handle, "curl_easy_perform", curl.easyPerform) &&
                  FindCurlFunction(handle, "curl_easy_getinfo", curl.easyGetinfo) &&
                  FindCurlFunction(handle, "curl_easy_strerror", curl.easyStrerror);
    if (curl.loaded) curl.globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
  }();
  return library.loaded ? &library : nullptr;
}

// Why a transfer failed, in the user's words.
struct CurlReason {
  CURLcode code;
  const char16_t* text;
};
constexpr CurlReason kCurlReasons[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, u"Die Adresse verwendet kein erlaubtes Protokoll (http, https, ftp)."},
    {CURLE_URL_MALFORMAT, u"Die Adresse ist ungültig."},
    {CURLE_COULDNT_RESOLVE_PROXY, u"Der Proxy-Server wurde nicht gefunden."},
    {CURLE_COULDNT_RESOLVE_HOST, u"Der Server wurde nicht gefunden."},
    {CURLE_COULDNT_CONNECT, u"Der Server ist nicht erreichbar."},
    {CURLE_PARTIAL_FILE, u"Die Übertragung wurde vorzeitig abgebrochen."},
    {CURLE_RECV_ERROR, u"Die Übertragung wurde vorzeitig abgebrochen."},
    {CURLE_GOT_NOTHING, u"Der Server hat keine Daten gesendet."},
    {CURLE_TOO_MANY_REDIRECTS, u"Zu viele Weiterleitungen."},
    {CURLE_WRITE_ERROR, u"Die Datei konnte nicht zwischengespeichert werden."},
    {CURLE_SSL_CONNECT_ERROR, u"Die sichere Verbindung zum Server konnte nicht hergestellt werden."},
    {CURLE_PEER_FAILED_VERIFICATION, u"Das Zertifikat des Servers ist nicht vertrauenswürdig."},
    {CURLE_REMOTE_FILE_NOT_FOUND, u"Die Datei wurde auf dem Server nicht gefunden."},
    {CURLE_REMOTE_ACCESS_DENIED, u"Der Zugriff auf die Datei wurde verweigert."},
    {CURLE_LOGIN_DENIED, u"Die Anmeldung am Server wurde abgelehnt."},
};

std::u16string ReasonOf(CURLcode code) {
  for (const CurlReason& reason : kCurlReasons)
    if (reason.code == code) return reason.text;
  const CurlLibrary* curl = Curl();
  const char* text = curl ? curl->easyStrerror(code) : nullptr;
  return u"Übertragungsfehler: " + (text ? platform::FromUtf8(text) : platform::FromUtf8(std::to_string(code)));
}

std::u16string DownloadNumber(long long value) { return platform::FromUtf8(std::to_string(value)); }

std::u16string StatusReason(long status) { return u"Der Server antwortete mit dem Status " + DownloadNumber(status) + u"."; }

std::u16string TooLargeReason(const DownloadLimits& limits) {
  return u"Die Datei ist größer als die erlaubten " + DownloadNumber(limits.maxMegabytes) + u" MB.";
}

constexpr const char16_t* kCancelledReason = u"Der Download wurde abgebrochen.";

void ReportFailure(CAngebotsAbgabeApp& app, const std::u16string& url, const std::u16string& reason) {
  std::u16string text = GAEB_MessageTableText(GAEB_MSG_CANNOT_OPEN_NAMED_FILE);
  if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, url);
  if (!reason.empty()) text += u"\n" + reason;
  app.Ui().MessageBox(text, ResourceText(57344), UiButtons::Ok, UiIcon::Error);
}

// The folder for the temporary download: TMPDIR, TMP, TEMP, else /tmp.
std::string TemporaryFolder() {
  for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "/tmp";
}

// Download files are named "TendiroDownload-<process id>-<6 letters or digits>.tmp", so that a
// later start can tell the files a killed download left behind from those of a running one.
constexpr std::string_view kDownloadPrefix = "TendiroDownload-";
constexpr std::string_view kDownloadSuffix = ".tmp";
constexpr size_t kDownloadUniquePart = 6;  // what mkstemps fills in

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The process that named a download file, none for a name that is not one of ours.
std::optional<pid_t> DownloadFileProcess(std::string_view name) {
  if (!name.starts_with(kDownloadPrefix) || !name.ends_with(kDownloadSuffix)) return std::nullopt;
  name.remove_prefix(kDownloadPrefix.size());
  name.remove_suffix(kDownloadSuffix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || name[0] == '0') return std::nullopt;
  const std::string_view unique = name.substr(dash + 1);
  if (unique.size() != kDownloadUniquePart || !std::all_of(unique.begin(), unique.end(), IsAsciiAlnum))
    return std::nullopt;
  pid_t process = 0;
  const char* end = name.data() + dash;
  const auto [stop, error] = std::from_chars(name.data(), end, process);
  if (error != std::errc() || stop != end || process <= 0) return std::nullopt;
  return process;
}

// A process of another user counts as running too: kill then fails with EPERM.
bool ProcessRuns(pid_t process) { return ::kill(process, 0) == 0 || errno != ESRCH; }

// A file in the temporary folder that only this process created and may read (mode 0600),
// removed when this object goes. It stays locked while it exists: a process that a start cannot
// see (another process id namespace on the same folder) still shows that the file is in use, and
// the system lets go of the lock when the process dies.
class PrivateTemporaryFile {
 public:
  PrivateTemporaryFile() {
    std::string pattern = TemporaryFolder();
    if (pattern.back() != '/') pattern += '/';
    pattern += std::string(kDownloadPrefix) + std::to_string(::getpid()) + '-' +
               std::string(kDownloadUniquePart, 'X') + std::string(kDownloadSuffix);
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(kDownloadSuffix.size()));
    if (fd < 0) return;
    // The lock belongs to the open file, which the duplicate keeps open after the stream closes.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    m_stream = m_lock >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!m_stream) {
      ::close(fd);
      ::unlink(pattern.c_str());
      return;
    }
    m_path = pattern;
  }
  ~PrivateTemporaryFile() {
    if (m_stream) std::fclose(m_stream);
    if (!m_path.empty()) ::unlink(m_path.c_str());
    if (m_lock >= 0) ::close(m_lock);
  }
  PrivateTemporaryFile(const PrivateTemporaryFile&) = delete;
  PrivateTemporaryFile& operator=(const PrivateTemporaryFile&) = delete;

  std::FILE* Stream() const { return m_stream; }
  const std::string& Path() const { return m_path; }
  // Closes the stream; true when every byte was written.
  bool Close() {
    if (!m_stream) return false;
    const bool ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    return ok && closed;
  }

 private:
  std::FILE* m_stream = nullptr;
  int m_lock = -1;
  std::string m_path;
};

// What the transfer's thread and the waiting thread share.
struct TransferState {
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> expected{0};  // the announced size, 0 while unknown
  std::atomic<bool> cancel{false};
  std::atomic<bool> tooLarge{false};
};

struct TransferSink {
  std::FILE* stream;
  TransferState& state;
  std::uint64_t maxBytes;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* sink) {
  TransferSink& to = *static_cast<TransferSink*>(sink);
  const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
  // A short count makes libcurl stop with CURLE_WRITE_ERROR: the cap holds whatever the server
  // announced, also for a body without a length.
  if (bytes > to.maxBytes - to.state.received) {
    to.state.tooLarge = true;
    return 0;
  }
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(bytes), to.stream);
  to.state.received += written;
  return written;
}

int OnTransferProgress(void* state, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  TransferState& transfer = *static_cast<TransferState*>(state);
  if (total > 0) transfer.expected = static_cast<std::uint64_t>(total);
  return transfer.cancel ? 1 : 0;  // libcurl calls this at least once a second, also while idle
}

struct CurlHandle {
  explicit CurlHandle(const CurlLibrary& library) : curl(library), handle(library.easyInit()) {}
  ~CurlHandle() {
    if (handle) curl.easyCleanup(handle);
  }
  const CurlLibrary& curl;
  CURL* handle;
};

std::u16string SecondsText(long seconds) { return DownloadNumber(seconds) + (seconds == 1 ? u" Sekunde" : u" Sekunden"); }

std::u16string TimeoutReason(const CurlLibrary& lib, CURL* h, const DownloadLimits& limits) {
  curl_off_t connected = 0;
  lib.easyGetinfo(h, CURLINFO_CONNECT_TIME_T, &connected);
  if (connected == 0)
    return u"Zeitüberschreitung: Der Server war in " + SecondsText(limits.connectSeconds) + u" nicht zu erreichen.";
  return u"Zeitüberschreitung: Der Server hat " + SecondsText(limits.stallSeconds) + u" lang keine Daten gesendet.";
}

// Fetches the URL into the stream; an empty answer means success, otherwise the reason.
std::u16string Fetch(const CurlLibrary& lib, const std::string& address, std::FILE* stream,
                     const DownloadLimits& limits, TransferState& state) {
  CurlHandle curl(lib);
  if (!curl.handle) return ReasonOf(CURLE_FAILED_INIT);
  CURL* h = curl.handle;
  const std::uint64_t maxBytes = std::uint64_t{limits.maxMegabytes} << 20;
  TransferSink sink{stream, state, maxBytes};
  char error[CURL_ERROR_SIZE] = {};
  // The options' values have the types libcurl reads for them: long, off_t, pointer or callback.
  lib.easySetopt(h, CURLOPT_URL, address.c_str());
  lib.easySetopt(h, CURLOPT_ERRORBUFFER, error);
  lib.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  lib.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  lib.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  lib.easySetopt(h, CURLOPT_USERAGENT, "Tendiro Online");
  lib.easySetopt(h, CURLOPT_FAILONERROR, 1L);  // an error page is no tender
  lib.easySetopt(h, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));  // passive FTP
  lib.easySetopt(h, CURLOPT_NOSIGNAL, 1L);  // a worker thread: no SIGALRM for name lookups
  lib.easySetopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  // A size announced beyond the cap is refused before the first byte.
  lib.easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  lib.easySetopt(h, CURLOPT_WRITEFUNCTION, &WriteToFile);
  lib.easySetopt(h, CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  lib.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
  lib.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &OnTransferProgress);
  lib.easySetopt(h, CURLOPT_XFERINFODATA, static_cast<void*>(&state));
  const CURLcode result = lib.easyPerform(h);
  long status = 0;
  lib.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (result == CURLE_ABORTED_BY_CALLBACK) return kCancelledReason;
  if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && state.tooLarge))
    return TooLargeReason(limits);
  if (result == CURLE_OPERATION_TIMEDOUT) return TimeoutReason(lib, h, limits);
  if (result == CURLE_HTTP_RETURNED_ERROR) return StatusReason(status);
  if (result != CURLE_OK) return ReasonOf(result);
  const char* scheme = nullptr;
  lib.easyGetinfo(h, CURLINFO_SCHEME, &scheme);
  const bool http = scheme && (std::string_view(scheme) == "HTTP" || std::string_view(scheme) == "HTTPS" ||
                               std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  if (http && (status < 200 || status > 299)) return StatusReason(status);
  return {};
}

// One transfer on a thread of its own. Whoever holds it waits for its end; going away cancels it
// and waits, so the thread never outlives the file it writes.
class DownloadJob : public UiBackgroundWork {
 public:
  DownloadJob(const CurlLibrary& lib, const std::u16string& url, std::FILE* stream, const DownloadLimits& limits)
      : m_lib(lib), m_address(platform::ToUtf8(url)), m_stream(stream), m_limits(limits) {
    m_thread = std::thread([this] { Run(); });
  }
  ~DownloadJob() override {
    Cancel();
    if (m_thread.joinable()) m_thread.join();
  }
  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  bool WaitFinished(int milliseconds) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)), [this] { return m_finished; });
  }
  int Percent() const override {
    const std::uint64_t expected = m_state.expected;
    if (expected == 0) return -1;
    return static_cast<int>(std::min<std::uint64_t>(100, m_state.received * 100 / expected));
  }
  void Cancel() override { m_state.cancel = true; }

  // Waits for the end; empty after success, else the reason. A cancel asked for counts even
  // when the last bytes came in meanwhile: the user no longer wants the tender.
  std::u16string Reason() {
    if (m_thread.joinable()) m_thread.join();
    return m_state.cancel ? kCancelledReason : m_reason;
  }

 private:
  void Run() {
    try {
      m_reason = Fetch(m_lib, m_address, m_stream, m_limits, m_state);
    } catch (...) {
      m_reason = ReasonOf(CURLE_OUT_OF_MEMORY);
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_ended.notify_all();
  }

  const CurlLibrary& m_lib;
  const std::string m_address;
  std::FILE* const m_stream;
  const DownloadLimits m_limits;
  TransferState m_state;
  std::u16string m_reason;
  std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_finished = false;
  std::thread m_thread;
};

}  // namespace

std::u16string DownloadDocumentPath(std::u16string_view url) {
  std::u16string name(url.substr(0, url.find_first_of(u"?#")));
  for (char16_t& c : name)
    if (c == u'\\') c = u'/';
  if (!name.empty() && name.back() == u'/') name.pop_back();
  if (const size_t slash = name.find_last_of(u'/'); slash != std::u16string::npos) name.erase(0, slash + 1);
  if (name == u"." || name == u"..") name.clear();
  std::error_code error;
  std::u16string folder = std::filesystem::current_path(error).u16string();
  if (error) folder = u".";
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return UniqueDocumentPath(folder + name);
}

DownloadLimits ReadDownloadLimits(const CAngebotsAbgabeApp& app) {
  DownloadLimits limits;
  const auto read = [&app](const char16_t* name, long low, long high, long fallback) {
    const long value = app.GetProfileInt(u"Defaults", name, static_cast<int>(fallback));
    return value >= low && value <= high ? value : fallback;
  };
  limits.maxMegabytes = static_cast<std::uint32_t>(read(u"DownloadMaxMB", 1, 1L << 20, limits.maxMegabytes));
  limits.connectSeconds = read(u"DownloadConnectSeconds", 1, 600, limits.connectSeconds);
  limits.stallSeconds = read(u"DownloadStallSeconds", 1, 3600, limits.stallSeconds);
  return limits;
}

bool DownloadTender(CAngebotsAbgabeApp& app, const std::u16string& url, TenderImportTarget& target) {
  // The address comes from a web page: nothing but a plain web or ftp download is done with it.
  if (!IsDownloadUrl(url)) {
    ReportFailure(app, url, ReasonOf(CURLE_UNSUPPORTED_PROTOCOL));
    return true;
  }
  // Opened and initialised here: libcurl's global set-up is not for the transfer's thread.
  const CurlLibrary* library = Curl();
  if (!library) {
    ReportFailure(app, url,
                  u"Die Bibliothek " + platform::FromUtf8(kCurlLibraryName) +
                      u" für die Übertragung konnte nicht geladen werden.");
    return true;
  }
  PrivateTemporaryFile file;
  if (!file.Stream()) {
    ReportFailure(app, url, u"Die temporäre Datei konnte nicht angelegt werden.");
    return true;
  }
  std::u16string reason;
  {
    const std::unique_ptr<UiProgress> progress = app.Ui().OpenProgress(u"Ausschreibung wird heruntergeladen");
    DownloadJob job(*library, url, file.Stream(), ReadDownloadLimits(app));
    progress->WaitFor(job);
    reason = job.Reason();
  }
  if (!file.Close() && reason.empty()) reason = ReasonOf(CURLE_WRITE_ERROR);
  if (!reason.empty()) {
    ReportFailure(app, url, reason);  // a partial file is never imported; it goes with `file`
    return true;
  }
  if (!target.ImportTender(platform::FromUtf8(file.Path()))) return false;
  if (target.HasDocument()) target.SetDocumentPathName(DownloadDocumentPath(url));
  target.SetProductSetting(u"online_submission", app.submission);
  target.SetProductSetting(u"online_service", app.serviceAddress);
  return true;
}

int RemoveStaleDownloadFiles() {
  DIR* folder = ::opendir(TemporaryFolder().c_str());
  if (!folder) return 0;
  const int fd = ::dirfd(folder);
  const uid_t user = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::optional<pid_t> process = DownloadFileProcess(entry->d_name);
    if (!process || *process == ::getpid() || ProcessRuns(*process)) continue;
    // Never a link, a folder or another user's file; never one still locked by its download.
    const int file = ::openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat info {};
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user &&
        ::flock(file, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(fd, entry->d_name, 0) == 0)
      ++removed;
    ::close(file);
  }
  ::closedir(folder);
  return removed;
}
