// A program as the tests run it: the headless display, the user layer started afresh, an
// instance whose resources are the program's own (with some replaced or added by the test), and
// helpers for windows to paint in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "resources/program_resources.h"

namespace tarvolk_test {

// The program's resources with `replaced` entries put in place of those of the same type and
// name, and added where there are none. The texts are kept here for as long as the set lives.
class ResourceSet {
 public:
  void Put(const std::string& type, const std::string& name, const std::string& text) {
    texts_.push_back({type, name, text});
  }

  std::vector<qorwin::ResourceEntry> Entries() {
    std::vector<qorwin::ResourceEntry> entries;
    for (const qorwin::ResourceEntry& entry : tarvolk::ProgramResources()) {
      bool replaced = false;
      for (const Text& text : texts_) {
        if (text.type == entry.type && EqualNoCase(text.name, entry.name)) replaced = true;
      }
      if (!replaced) entries.push_back(entry);
    }
    for (const Text& text : texts_) {
      entries.push_back({text.type.c_str(), text.name.c_str(),
                         reinterpret_cast<const unsigned char*>(text.text.data()),
                         text.text.size()});
    }
    return entries;
  }

 private:
  struct Text {
    std::string type;
    std::string name;
    std::string text;
  };
  static bool EqualNoCase(const std::string& a, const char* b) {
    return qorwin::lstrcmpi(a.c_str(), b) == 0;
  }
  std::deque<Text> texts_;  // a deque, so the texts never move
};

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QORWIN_DISPLAY", "headless", 1);
    setenv("QORWIN_BOX_LOG", "0", 1);
    unsetenv("QORWIN_SNAPSHOTS");
    unsetenv("QORWIN_BOX_ANSWERS");
    qorwin::testing::ResetDisplay();
    qorwin::testing::ResetUser();
  }

  void TearDown() override {
    tarvolk::DeleteDrawingObjects();
    qorwin::testing::ResetUser();
    tarvolk::ProgramInstance = nullptr;
  }

  // Makes the program's instance from `resources` (the program's own when none are given).
  qorwin::HINSTANCE StartInstance() {
    entries_ = resources_.Entries();
    instance_ = qorwin::CreateProgramInstance(entries_);
    tarvolk::ProgramInstance = instance_;
    return instance_;
  }

  // A visible pop-up window without frame or caption of a class whose background is
  // `background` and whose procedure is `procedure` (DefWindowProc when null), so that its
  // client area is its whole surface.
  qorwin::HWND MakeHost(int width, int height, qorwin::HBRUSH background,
                        qorwin::WindowProc procedure = nullptr, qorwin::HICON icon = nullptr) {
    const std::string name = "TestHost" + std::to_string(++hostClasses_);
    className_.push_back(name);
    qorwin::WNDCLASS host{};
    host.lpfnWndProc = procedure != nullptr ? procedure : qorwin::DefWindowProc;
    host.hInstance = instance_;
    host.hIcon = icon;
    host.hCursor = qorwin::LoadCursor(nullptr, qorwin::IDC_ARROW);
    host.hbrBackground = background;
    host.lpszClassName = className_.back().c_str();
    EXPECT_NE(qorwin::RegisterClass(&host), 0);
    qorwin::HWND window =
        qorwin::CreateWindow(className_.back().c_str(), "", qorwin::WS_POPUP | qorwin::WS_VISIBLE,
                             0, 0, width, height, nullptr, nullptr, instance_, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Takes every queued message and dispatches it, painting included.
  static void PumpQueue() {
    qorwin::MSG message{};
    while (qorwin::PeekMessage(&message, nullptr, 0, 0, qorwin::PM_REMOVE)) {
      qorwin::TranslateMessage(&message);
      qorwin::DispatchMessage(&message);
    }
  }

  static qorwin::HBRUSH Stock(int index) {
    return static_cast<qorwin::HBRUSH>(qorwin::GetStockObject(index));
  }

  ResourceSet resources_;
  qorwin::HINSTANCE instance_ = nullptr;

 private:
  std::vector<qorwin::ResourceEntry> entries_;
  std::deque<std::string> className_;
  int hostClasses_ = 0;
};

}  // namespace tarvolk_test
