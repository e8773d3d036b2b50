// Answers the modal dialogs of a window test as a user would.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// Answers the modal dialogs that open, one step per dialog in order: a step runs when the active
// modal widget has the step's object name.
class ModalScript {
 public:
  struct Step {
    QString objectName;
    std::function<void(QWidget*)> act;
  };
  explicit ModalScript(std::vector<Step> steps) : m_steps(steps.begin(), steps.end()) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
  }
  bool Done() const { return m_steps.empty(); }

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (m_steps.empty() || !modal || modal->objectName() != m_steps.front().objectName || modal == m_last) return;
    m_last = modal;
    // The step may open a dialog of its own: it runs after this tick, so the timer goes on.
    QTimer::singleShot(0, modal, [act = m_steps.front().act, modal] { act(modal); });
    m_steps.pop_front();
  }
  std::deque<Step> m_steps;
  QTimer m_timer;
  QWidget* m_last = nullptr;
};
