#include "app/core/TenderDownload.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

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
  return u"Übertragungsfehler: " + platform::FromUtf8(curl_easy_strerror(code));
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
  CURL* handle = curl_easy_init();
  ~CurlHandle() {
    if (handle) curl_easy_cleanup(handle);
  }
};

// Fetches the URL into the stream; an empty answer means success, otherwise the reason.
std::u16string Fetch(const std::u16string& url, std::FILE* stream) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CurlHandle curl;
  if (!curl.handle) return ReasonOf(CURLE_FAILED_INIT);
  CURL* h = curl.handle;
  const std::string address = platform::ToUtf8(url);
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, address.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Tendiro Online");
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);  // an error page is no tender
  curl_easy_setopt(h, CURLOPT_FTPPORT, nullptr);  // passive FTP
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // The window waits for the download: give up on a server that stops answering.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, stream);
  const CURLcode result = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (result == CURLE_HTTP_RETURNED_ERROR) return StatusReason(status);
  if (result != CURLE_OK) return ReasonOf(result);
  const char* scheme = nullptr;
  curl_easy_getinfo(h, CURLINFO_SCHEME, &scheme);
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
