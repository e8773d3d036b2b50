// The scripted user interface of the program's tests.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/UserInterface.h"

// For tests: records every call and gives the answers queued for it, in order. A call without a
// queued answer gets the neutral one (OK / Cancel / No for message boxes, no file, no export).
class ScriptedUserInterface : public CoreUserInterface {
 public:
  struct Call {
    enum class Kind { Message, File, Protocol, Progress, Choice } kind;
    std::u16string text;     // message text, protocol text, file title, progress title
    std::u16string caption;  // message caption, protocol title
    UiButtons buttons = UiButtons::Ok;
    bool offerExport = false;
    UiChoiceKind choiceKind = UiChoiceKind::Plain;
  };
  struct ProgressTrace {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    std::vector<std::u16string> messages;
    bool closed = false;
  };

  void QueueAnswer(UiAnswer answer) { m_answers.push_back(answer); }
  void QueueFile(std::optional<std::u16string> path) { m_files.push_back(std::move(path)); }
  void QueueProtocolResult(int result) { m_protocolResults.push_back(result); }
  void QueueChoice(int button) { m_choices.push_back(button); }

  // Answers IsBatchRun with this (a run without windows).
  bool batchRun = false;
  bool IsBatchRun() const override { return batchRun; }

  const std::vector<Call>& Calls() const { return m_calls; }
  // Progress dialogs in the order they were opened.
  const std::vector<std::shared_ptr<ProgressTrace>>& Progresses() const { return m_progress; }

  UiAnswer MessageBox(const std::u16string& text, const std::u16string& caption, UiButtons buttons,
                      UiIcon icon) override;
  std::optional<std::u16string> ChooseFile(const UiFileChoice& choice) override;
  int ShowProtocol(const std::u16string& title, const std::u16string& heading, const std::u16string& text,
                   const std::u16string& fileName, bool offerExport) override;
  std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) override;
  // Without a queued answer: the second button.
  int AskChoice(const UiChoice& choice) override;

 private:
  std::vector<Call> m_calls;
  std::deque<int> m_choices;
  std::deque<UiAnswer> m_answers;
  std::deque<std::optional<std::u16string>> m_files;
  std::deque<int> m_protocolResults;
  std::vector<std::shared_ptr<ProgressTrace>> m_progress;
};
