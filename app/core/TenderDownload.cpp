#include "app/core/TenderDownload.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    {CURLE_OPERATION_TIMEDOUT, u"Der Server antwortet nicht."},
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

std::u16string StatusReason(long status) {
  return u"Der Server antwortete mit dem Status " + platform::FromUtf8(std::to_string(status)) + u".";
}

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

// A file in the temporary folder that only this process created and may read (mode 0600),
// removed when this object goes.
class PrivateTemporaryFile {
 public:
  PrivateTemporaryFile() {
    std::string pattern = TemporaryFolder();
    if (pattern.back() != '/') pattern += '/';
    pattern += "TendiroDownloadXXXXXX.tmp";
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    m_stream = ::fdopen(fd, "wb");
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
  std::string m_path;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* stream) {
  // A short count makes libcurl stop with CURLE_WRITE_ERROR.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(stream)) * size;
}

struct CurlHandle {
  explicit CurlHandle(const CurlLibrary& library) : curl(library), handle(library.easyInit()) {}
  ~CurlHandle() {
    if (handle) curl.easyCleanup(handle);
  }
  const CurlLibrary& curl;
  CURL* handle;
};

// Fetches the URL into the stream; an empty answer means success, otherwise the reason.
std::u16string Fetch(const std::u16string& url, std::FILE* stream) {
  const CurlLibrary* library = Curl();
  if (!library)
    return u"Die Bibliothek " + platform::FromUtf8(kCurlLibraryName) +
           u" für die Übertragung konnte nicht geladen werden.";
  const CurlLibrary& lib = *library;
  CurlHandle curl(lib);
  if (!curl.handle) return ReasonOf(CURLE_FAILED_INIT);
  CURL* h = curl.handle;
  const std::string address = platform::ToUtf8(url);
  char error[CURL_ERROR_SIZE] = {};
  // The options' values have the types libcurl reads for them: long, pointer or callback.
  lib.easySetopt(h, CURLOPT_URL, address.c_str());
  lib.easySetopt(h, CURLOPT_ERRORBUFFER, error);
  lib.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  lib.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  lib.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  lib.easySetopt(h, CURLOPT_USERAGENT, "Tendiro Online");
  lib.easySetopt(h, CURLOPT_FAILONERROR, 1L);  // an error page is no tender
  lib.easySetopt(h, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));  // passive FTP
  lib.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  // The window waits for the download: give up on a server that stops answering.
  lib.easySetopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib.easySetopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  lib.easySetopt(h, CURLOPT_WRITEFUNCTION, &WriteToFile);
  lib.easySetopt(h, CURLOPT_WRITEDATA, static_cast<void*>(stream));
  const CURLcode result = lib.easyPerform(h);
  long status = 0;
  lib.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (result == CURLE_HTTP_RETURNED_ERROR) return StatusReason(status);
  if (result != CURLE_OK) return ReasonOf(result);
  const char* scheme = nullptr;
  lib.easyGetinfo(h, CURLINFO_SCHEME, &scheme);
  const bool http = scheme && (std::string_view(scheme) == "HTTP" || std::string_view(scheme) == "HTTPS" ||
                               std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  if (http && (status < 200 || status > 299)) return StatusReason(status);
  return {};
}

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

bool DownloadTender(CAngebotsAbgabeApp& app, const std::u16string& url, TenderImportTarget& target) {
  // The address comes from a web page: nothing but a plain web or ftp download is done with it.
  if (!IsDownloadUrl(url)) {
    ReportFailure(app, url, ReasonOf(CURLE_UNSUPPORTED_PROTOCOL));
    return true;
  }
  PrivateTemporaryFile file;
  if (!file.Stream()) {
    ReportFailure(app, url, u"Die temporäre Datei konnte nicht angelegt werden.");
    return true;
  }
  std::u16string reason = Fetch(url, file.Stream());
  if (!file.Close() && reason.empty()) reason = ReasonOf(CURLE_WRITE_ERROR);
  if (!reason.empty()) {
    ReportFailure(app, url, reason);  // a partial file is never imported
    return true;
  }
  if (!target.ImportTender(platform::FromUtf8(file.Path()))) return false;
  if (target.HasDocument()) target.SetDocumentPathName(DownloadDocumentPath(url));
  target.SetProductSetting(u"online_submission", app.submission);
  target.SetProductSetting(u"online_service", app.serviceAddress);
  return true;
}
