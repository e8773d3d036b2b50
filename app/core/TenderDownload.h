// Download of a tender named by the URL that a web page handed over (the "open" value of the
// program's URL), through libcurl: http, https and ftp only. The downloaded file is imported like
// any tender; the document then takes its name from the URL and keeps the service and submission
// values for the online submission.
#pragma once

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

// Downloads the tender into a private temporary file (created exclusively, readable only by us,
// removed afterwards) and imports it. A failed download or a refused address is reported with
// string 25013 and a reason, nothing is imported, and the answer is true; the answer is false
// only when the import failed.
bool DownloadTender(CAngebotsAbgabeApp& app, const std::u16string& url, TenderImportTarget& target);
