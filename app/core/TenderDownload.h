// Download of a tender named by the URL that a web page handed over (the "open" value of the
// program's URL), through libcurl: http, https and ftp only. The downloaded file is imported like
// any tender; the document then takes its name from the URL and keeps the service and submission
// values for the online submission.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CAngebotsAbgabeApp;

// What the download needs of the import and of the document.
class TenderImportTarget {
 public:
  virtual ~TenderImportTarget() = default;
  // Imports the tender file without changing the document's path; true when the model holds a
  // tender with award data afterwards.
  virtual bool ImportTender(const std::u16string& path) = 0;
  virtual bool HasDocument() = 0;
  // Gives the current document this path, not added to the recent files.
  virtual void SetDocumentPathName(const std::u16string& path) = 0;
  // A product setting of the document.
  virtual void SetProductSetting(const std::u16string& key, const std::u16string& value) = 0;
};

// The document path for a downloaded tender: the URL's last path segment (query and fragment
// dropped, backslashes read as slashes, one final slash ignored) as a ".tdx" file in the current
// folder under a name no file has yet (UniqueDocumentPath).
std::u16string DownloadDocumentPath(std::u16string_view url);

// Bounds of one download, so that no server can fill the disk or hold the program: the profile
// values "DownloadMaxMB", "DownloadConnectSeconds" and "DownloadStallSeconds" of "Defaults".
struct DownloadLimits {
  std::uint32_t maxMegabytes = 512;
  long connectSeconds = 30;  // to reach the server
  long stallSeconds = 60;    // without a byte received the transfer ends
};
// The limits of the profile; a value missing or out of its range keeps its default.
DownloadLimits ReadDownloadLimits(const CAngebotsAbgabeApp& app);

// Downloads the tender into a private temporary file (created exclusively, readable only by us,
// named after this process, removed afterwards) and imports it. The transfer runs on a thread of
// its own within the profile's limits while the progress dialog waits for it and may cancel it.
// A failed, refused or cancelled download is reported with string 25013 and a reason, nothing is
// imported, and the answer is true; the answer is false only when the import failed.
bool DownloadTender(CAngebotsAbgabeApp& app, const std::u16string& url, TenderImportTarget& target);

// Removes from the temporary folder the download files of processes that no longer run (killed
// while downloading): only files named as DownloadTender names them, owned by this user, whose
// process has ended. Answers how many were removed.
int RemoveStaleDownloadFiles();
