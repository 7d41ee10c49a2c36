// A program that has just started, as far as boxes and beeps go: the user layer reset, the
// program's real resources as ProgramInstance, the caption and the memory prompt loaded as
// start-up loads them, and a plain top-level window to own the boxes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "resources/program_resources.h"
#include "text/text_buffers.h"

namespace tarvolk_test {

inline qorwin::HINSTANCE ProgramInstanceForTests() {
  static qorwin::HINSTANCE instance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  return instance;
}

// Sets the program up (Start) and resets the user layer again (Stop); a part of fixtures.
class ProgramWindow {
 public:
  void Start() {
    qorwin::testing::ResetUser();
    tarvolk::ProgramInstance = ProgramInstanceForTests();
    ASSERT_GT(qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringShortName,
                                 tarvolk::CaptionText, tarvolk::kCaptionTextSize),
              0);
    ASSERT_GT(qorwin::LoadString(tarvolk::ProgramInstance, tarvolk::kStringMemoryPrompt,
                                 tarvolk::MemoryPromptText, tarvolk::kTextBufferSize),
              0);
    qorwin::WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = qorwin::DefWindowProc;
    windowClass.hInstance = tarvolk::ProgramInstance;
    windowClass.lpszClassName = "TarvolkTestOwner";
    ASSERT_NE(qorwin::RegisterClass(&windowClass), 0);
    window_ = qorwin::CreateWindow("TarvolkTestOwner", "owner", 0, 0, 0, 100, 100, nullptr,
                                   nullptr, tarvolk::ProgramInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    qorwin::testing::ClearUserEvents();
  }

  void Stop() { qorwin::testing::ResetUser(); }

  qorwin::HWND window() const { return window_; }

  // Every beep and box since Start, in order.
  static const std::vector<qorwin::testing::UserEvent>& Events() {
    return qorwin::testing::UserEvents();
  }

 private:
  qorwin::HWND window_ = nullptr;
};

class ProgramBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    program_.Start();
    owner_ = program_.window();
  }

  void TearDown() override { program_.Stop(); }

  static const std::vector<qorwin::testing::UserEvent>& Events() {
    return ProgramWindow::Events();
  }

  ProgramWindow program_;
  qorwin::HWND owner_ = nullptr;
};

}  // namespace tarvolk_test
