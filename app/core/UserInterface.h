// How the program without windows reaches the user: message boxes and questions, file choice,
// the protocol dialog and the progress dialog. The window code implements it; batch runs answer
// by a fixed policy and write what a dialog would show to standard error; tests script it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_Root.h"

struct OnlineSubmissionFields;

enum class UiButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class UiIcon { None, Error, Warning, Question, Information };
// Numbered as the dialog results the program compares with.
enum class UiAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Result of the protocol dialog when the user chose "Export"; closing it answers UiAnswer::Ok.
inline constexpr int UI_PROTOCOL_EXPORT = 2;

struct UiFileChoice {
  bool save = false;
  std::u16string title;
  std::u16string filter;            // "Name (*.ext)|*.ext|..."
  std::u16string defaultExtension;  // without the dot
  std::u16string initialPath;
};

// Hands the pieces of a protocol text to the sink, in order; answers whether the protocol
// offers "Export".
using UiProtocolPieces = std::function<bool(const std::function<void(std::u16string_view)>& sink)>;

// Which question a choice is, so that a window can show its own dialog for it.
enum class UiChoiceKind { Plain, AlterBid, AddressTakeover };

// A question answered with one of two named buttons (the address takeover, the alternative-bid
// question): 1 for the first button, 2 for the second.
struct UiChoice {
  std::u16string title;
  std::u16string text;
  std::u16string first;
  std::u16string second;
  UiChoiceKind kind = UiChoiceKind::Plain;
};

// Work that runs on a thread of its own while a progress dialog waits for it.
class UiBackgroundWork {
 public:
  virtual ~UiBackgroundWork() = default;
  // Waits up to `milliseconds` (0: only looks); true once the work has ended.
  virtual bool WaitFinished(int milliseconds) = 0;
  // How far the work is, 0 to 100; -1 while its size is unknown.
  virtual int Percent() const = 0;
  // Asks the work to stop; it ends soon after, and WaitFinished then answers true.
  virtual void Cancel() = 0;
};

// The progress dialog of one long operation (a bar from low to high), closed when destroyed.
class UiProgress {
 public:
  virtual ~UiProgress() = default;
  virtual void SetRange(int low, int high) = 0;
  virtual void SetPos(int position) = 0;
  // A message under the bar that the user reads before the dialog closes (the warnings of a print).
  virtual void ShowMessage(const std::u16string& text) { (void)text; }
  // Whether the bar shows the positions set; a batch run's shows none.
  virtual bool ShowsPositions() const { return true; }
  // Returns once the work has ended, showing its progress meanwhile. A window offers
  // "Abbrechen", which cancels the work, and keeps handling its events; without one the
  // calling thread just waits.
  virtual void WaitFor(UiBackgroundWork& work);
};

class CoreUserInterface {
 public:
  virtual ~CoreUserInterface() = default;
  // A save dialog whose filter entry matters: `entry` comes in as the one-based entry
  // preselected and goes out as the entry chosen. By default the plain file choice.
  virtual std::optional<std::u16string> ChooseFileWithFilter(const UiFileChoice& choice, int& entry) {
    (void)entry;
    return ChooseFile(choice);
  }
  // The dialog "Online Angebotsabgabe" over the fields, which the user may change (the file
  // excepted); 1 when confirmed with OK. Without a dialog of its own nothing is submitted.
  virtual int RunOnlineSubmission(OnlineSubmissionFields& fields) {
    (void)fields;
    return static_cast<int>(UiAnswer::Cancel);
  }
  // True in a run without windows, where nobody answers: a message must then say what happened
  // to the file, not what a user would have done.
  virtual bool IsBatchRun() const { return false; }
  virtual UiAnswer MessageBox(const std::u16string& text, const std::u16string& caption,
                              UiButtons buttons = UiButtons::Ok, UiIcon icon = UiIcon::None) = 0;
  // The chosen path, or none when the user cancelled.
  virtual std::optional<std::u16string> ChooseFile(const UiFileChoice& choice) = 0;
  // Shows a protocol text with "Drucken" and, when offered, "Export"; UI_PROTOCOL_EXPORT when
  // the user chose "Export", another value otherwise.
  virtual int ShowProtocol(const std::u16string& title, const std::u16string& heading,
                           const std::u16string& text, const std::u16string& fileName, bool offerExport) = 0;
  // ShowProtocol without heading over a text made in pieces: `pieces` hands each piece to its
  // sink in order and answers whether "Export" is offered. Nothing is shown, and 0 answered, when
  // no piece has text. A window gathers the pieces into the one text it shows.
  virtual int ShowProtocolPieces(const std::u16string& title, const std::u16string& fileName,
                                 const UiProtocolPieces& pieces) {
    std::u16string text;
    const bool offerExport = pieces([&text](std::u16string_view piece) { text += piece; });
    return text.empty() ? 0 : ShowProtocol(title, u"", text, fileName, offerExport);
  }
  // Opens the progress dialog titled `title`, with its bar at 0 of 0 to 100.
  virtual std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) = 0;
  // 1 or 2, the button chosen.
  virtual int AskChoice(const UiChoice& choice) = 0;
  // Why the printed PDF could not be opened; a window shows the notice "PDF Ausgabefehler" with
  // the way to a PDF reader.
  virtual void ShowPdfError(const std::u16string& text) {
    MessageBox(text, u"PDF Ausgabefehler", UiButtons::Ok, UiIcon::Error);
  }
  // The import protocol: the dialog shows `shown` (head and a pointer to the printout);
  // "Drucken" prints `full` (head and every record). Without a dialog of its own the protocol
  // goes out whole.
  virtual int ShowImportProtocol(const std::u16string& title, const std::u16string& heading,
                                 const std::u16string& shown, const std::u16string& full) {
    (void)shown;
    return ShowProtocol(title, heading, full, std::u16string(), false);
  }
};

// Answers of a batch run, fixed for the whole run.
struct BatchPolicy {
  UiAnswer question = UiAnswer::No;  // to Yes/No and Yes/No/Cancel questions
  UiAnswer confirm = UiAnswer::Cancel;  // to OK/Cancel questions
  bool exportFromProtocol = false;  // whether the protocol dialog answers "Export"
  int choice = 2;  // the second button: keep the file's address, no alternative bid
};

// Writes every message and protocol to an error stream (standard error by default) and answers
// by its policy; chooses no file; shows no progress.
class BatchUserInterface : public CoreUserInterface {
 public:
  explicit BatchUserInterface(BatchPolicy policy = {}, std::FILE* out = stderr) : m_policy(policy), m_out(out) {}
  BatchPolicy& Policy() { return m_policy; }
  bool IsBatchRun() const override { return true; }
  UiAnswer MessageBox(const std::u16string& text, const std::u16string& caption, UiButtons buttons,
                      UiIcon icon) override;
  std::optional<std::u16string> ChooseFile(const UiFileChoice& choice) override;
  int ShowProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& text,
                   const std::u16string& fileName, bool offerExport) override;
  // Writes the pieces as they come: a check protocol of a large bill is never held whole.
  int ShowProtocolPieces(const std::u16string& title, const std::u16string& fileName,
                         const UiProtocolPieces& pieces) override;
  std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) override;
  int AskChoice(const UiChoice& choice) override;

 private:
  int Answer(bool offerExport) const;

  BatchPolicy m_policy;
  std::FILE* m_out;
};

// The progress sink handed to the model while a file is read or written: it opens the progress
// dialog with its title, shows it at 0 of 0 to 100 and closes it when destroyed.
class MyProgress : public GAEB_Progress {
 public:
  MyProgress(CoreUserInterface& ui, const std::u16string& title);
  // Answers 100, the scale the library then works in.
  int SetRange(int low, int high) override;
  int SetPos(int position) override;
  bool ShowsPositions() const override { return m_dialog->ShowsPositions(); }
  void ShowMessage(const std::u16string& text) { m_dialog->ShowMessage(text); }

 private:
  std::unique_ptr<UiProgress> m_dialog;
};
