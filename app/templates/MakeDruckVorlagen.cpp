// Writes the default template set into a template folder at build time:
//   MakeDruckVorlagen <folder> <message folder>
// The three template files go into the folder, which is made when missing, together with the
// empty font pool "Fontpool"; the message folder is where the report model finds its messages
// should a save fail.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/templates/DefaultTemplates.h"
#include "platform/codepage.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: %s <Vorlagenordner> <Meldungsordner>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder / "Fontpool", error);
  if (error) {
    std::fprintf(stderr, "Der Ordner %s kann nicht angelegt werden: %s\n",
                 (folder / "Fontpool").c_str(), error.message().c_str());
    return 1;
  }
  try {
    CPFExceptionHandler::GetInstance().SetExceptionPathName(platform::FromUtf8(argv[2]).c_str());
    templates::SaveDefaultTemplates(platform::FromUtf8(folder.string()));
  } catch (const CPFException& failure) {
    std::fprintf(stderr, "Die Druckvorlagen können nicht geschrieben werden: %d, %s\n",
                 failure.GetErrorNr(), platform::ToUtf8(failure.GetErrorMessage()).c_str());
    return 1;
  }
  return 0;
}
