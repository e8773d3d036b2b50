/*
 * Plays the user in tests: each dialog call is logged in m_calls first and then answered from the
 * queue for its kind, or with a fixed neutral answer when that queue is empty. Answers have to be
 * queued before the code under test asks, in the order of its calls; the kinds do not use up each
 * other's queues. Progress dialogs take no answers and write into a trace shared with the test.
 */
#include "app/core/tests/ScriptedUserInterface.h"

namespace {

// Declines wherever the buttons allow it, so an unexpected question does not let the code under
// test go ahead.
UiAnswer NeutralAnswer(UiButtons buttons) {
  switch (buttons) {
    case UiButtons::Ok: return UiAnswer::Ok;
    case UiButtons::OkCancel: return UiAnswer::Cancel;
    case UiButtons::YesNo: return UiAnswer::No;
    case UiButtons::YesNoCancel: return UiAnswer::Cancel;
  }
  return UiAnswer::Ok;
}

}  // namespace

UiAnswer ScriptedUserInterface::MessageBox(const std::u16string& text, const std::u16string& caption,
                                           UiButtons buttons, UiIcon) {
  m_calls.push_back({Call::Kind::Message, text, caption, buttons, false});
  if (m_answers.empty()) return NeutralAnswer(buttons);
  const UiAnswer answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

std::optional<std::u16string> ScriptedUserInterface::ChooseFile(const UiFileChoice& choice) {
  m_calls.push_back({Call::Kind::File, choice.title, {}, UiButtons::Ok, false});
  // No file comes back in two ways: nothing was queued, or a queued nullopt plays a user who
  // cancels.
  if (m_files.empty()) return std::nullopt;
  // Moved out before the pop, which destroys the element.
  auto path = std::move(m_files.front());
  m_files.pop_front();
  return path;
}

int ScriptedUserInterface::ShowProtocol(const std::u16string& title, const std::u16string&,
                                        const std::u16string& text, const std::u16string&, bool offerExport) {
  // The heading and the file name are not recorded, so tests cannot check them here.
  m_calls.push_back({Call::Kind::Protocol, text, title, UiButtons::Ok, offerExport});
  if (m_protocolResults.empty()) return static_cast<int>(UiAnswer::Ok);
  const int result = m_protocolResults.front();
  m_protocolResults.pop_front();
  return result;
}

std::unique_ptr<UiProgress> ScriptedUserInterface::OpenProgress(const std::u16string& title) {
  m_calls.push_back({Call::Kind::Progress, title, {}, UiButtons::Ok, false});
  class Recorder : public UiProgress {
   public:
    explicit Recorder(std::shared_ptr<ProgressTrace> trace) : m_trace(std::move(trace)) {}
    // Destroying the dialog is what closes it; the trace tells a test whether that has happened.
    ~Recorder() override { m_trace->closed = true; }
    void SetRange(int low, int high) override { m_trace->ranges.emplace_back(low, high); }
    void SetPos(int position) override { m_trace->positions.push_back(position); }
    void ShowMessage(const std::u16string& text) override { m_trace->messages.push_back(text); }

   private:
    std::shared_ptr<ProgressTrace> m_trace;
  };
  // The trace is shared between the dialog and m_progress, so a test can still read it after the
  // dialog is gone.
  m_progress.push_back(std::make_shared<ProgressTrace>());
  return std::make_unique<Recorder>(m_progress.back());
}

int ScriptedUserInterface::AskChoice(const UiChoice& choice) {
  m_calls.push_back({Call::Kind::Choice, choice.text, choice.title, UiButtons::Ok, false, choice.kind});
  // Buttons are counted from 1 here, so 2 is the second one.
  if (m_choices.empty()) return 2;
  const int answer = m_choices.front();
  m_choices.pop_front();
  return answer;
}
