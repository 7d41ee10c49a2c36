// Registering the suite's classes and making the shared pattern brush, as the first and a later
// instance of the program do it, and what a refusal leaves behind.
#include "controls/control_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/frame_control.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

// The order is that of registration. The refusal test relies on it to tell the classes that come
// before a refused one from those after it.
constexpr const char* kSuiteClasses[] = {"QorCustom", "QorLogo", "QorBar"};

// Starts an instance for each test but registers nothing, so that a test can first plant a rival
// class, stale pointers or a broken resource.
class ControlClassesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartInstance();
    // Events are counted from here, so nothing reported while the instance started can reach a
    // test's totals.
    qorwin::testing::ClearUserEvents();
  }

  bool Registered(const char* name) {
    WNDCLASS found{};
    return GetClassInfo(instance_, name, &found) != FALSE;
  }

  // Reads the expected wording from the program's own string table, so the tests pin the message
  // number and not its text.
  std::string Message(UINT id) {
    char text[256];
    LoadString(instance_, id, text, sizeof text);
    return text;
  }

  // The boxes shown so far (beeps left out).
  std::vector<qorwin::testing::UserEvent> Boxes() {
    std::vector<qorwin::testing::UserEvent> boxes;
    for (const auto& event : qorwin::testing::UserEvents()) {
      if (event.kind == qorwin::testing::UserEventKind::Box) boxes.push_back(event);
    }
    return boxes;
  }
};

// Holds just the values that differ between the classes; those common to all three are checked
// directly in the test.
struct ClassCase {
  const char* name;
  UINT style;
  WindowProc procedure;
  int windowExtra;
};

// QorCustom alone asks for double-click messages through CS_DBLCLKS. The last column is the bytes
// kept per window, which differ for each class.
const ClassCase kClassCases[] = {
    {"QorCustom", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, tarvolk::QORCUSTOMPROC, 4},
    {"QorLogo", CS_VREDRAW | CS_HREDRAW, tarvolk::QORLOGOPROC, 0},
    {"QorBar", CS_VREDRAW | CS_HREDRAW, tarvolk::QORBARPROC, 2},
};

class SuiteClassData : public ControlClassesTest,
                       public ::testing::WithParamInterface<ClassCase> {};

// A null previous instance marks the first one, which is the case that registers classes. The
// result 0 means success.
TEST_P(SuiteClassData, FirstInstanceRegistersTheClassAsTabled) {
  const ClassCase& expected = GetParam();
  ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
  WNDCLASS found{};
  ASSERT_TRUE(GetClassInfo(instance_, expected.name, &found));
  EXPECT_EQ(found.style, expected.style);
  EXPECT_EQ(found.lpfnWndProc, expected.procedure);
  EXPECT_EQ(found.cbClsExtra, 0);
  EXPECT_EQ(found.cbWndExtra, expected.windowExtra);
  EXPECT_EQ(found.hIcon, nullptr);
  EXPECT_EQ(found.hCursor, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(found.hbrBackground, Stock(LTGRAY_BRUSH));
  EXPECT_EQ(found.lpszMenuName, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Classes, SuiteClassData, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlClassesTest, FirstInstanceMakesThePatternBrushAndEmptiesTheSubclassSlots) {
  // Both slots get a non-null value first, so that the null checks at the end show that
  // registration emptied them.
  tarvolk::OldDialogProc = DefWindowProc;
  tarvolk::DialogSubclassProc = DefWindowProc;
  ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
  for (const char* name : kSuiteClasses) EXPECT_TRUE(Registered(name)) << name;
  EXPECT_TRUE(Boxes().empty());

  BITMAP pattern{};
  ASSERT_EQ(GetObjectType(tarvolk::PatternBitmap), OBJ_BITMAP);
  GetObject(tarvolk::PatternBitmap, sizeof pattern, &pattern);
  EXPECT_EQ(pattern.bmWidth, 24);
  EXPECT_EQ(pattern.bmHeight, 24);
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectType(tarvolk::PatternBrush), OBJ_BRUSH);
  GetObject(tarvolk::PatternBrush, sizeof brush, &brush);
  // BS_PATTERN shows that the brush was made from a bitmap and is not a solid colour.
  EXPECT_EQ(brush.lbStyle, BS_PATTERN);
  EXPECT_EQ(tarvolk::OldDialogProc, nullptr);
  EXPECT_EQ(tarvolk::DialogSubclassProc, nullptr);
}

// The earlier instance is passed as previous without having registered anything, so the absent
// classes show that the call skipped registration, while the brush and bitmap are still made.
TEST_F(ControlClassesTest, LaterInstanceRegistersNothingButMakesItsOwnBrush) {
  const HINSTANCE previous = instance_;
  const HINSTANCE later = StartInstance();
  ASSERT_EQ(tarvolk::RegisterControlClasses(later, previous), 0);
  for (const char* name : kSuiteClasses) EXPECT_FALSE(Registered(name)) << name;
  EXPECT_EQ(GetObjectType(tarvolk::PatternBrush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(tarvolk::PatternBitmap), OBJ_BITMAP);
  EXPECT_TRUE(Boxes().empty());
}

// A class of the same name registered beforehand makes the system refuse the suite's: the
// classes before it are registered, none after it, and no drawing object is made.
struct RefusalCase {
  const char* name;
  int refused;  // index into kSuiteClasses
};

const RefusalCase kRefusalCases[] = {
    {"QorCustomRefused", 0},
    {"QorLogoRefused", 1},
    {"QorBarRefused", 2},
};

class Refusal : public ControlClassesTest, public ::testing::WithParamInterface<RefusalCase> {};

// With index 1 refused, QorCustom must exist with the suite's procedure, QorLogo must keep the
// squatter's, and QorBar must be absent.
TEST_P(Refusal, ShowsMessage4OnceAndStops) {
  const RefusalCase& refusal = GetParam();
  WNDCLASS squatter{};
  squatter.lpfnWndProc = DefWindowProc;
  squatter.hInstance = instance_;
  squatter.lpszClassName = kSuiteClasses[refusal.refused];
  ASSERT_NE(RegisterClass(&squatter), 0);
  // Counted after the squatter is in place and just before the call, so the comparison below
  // covers the call alone.
  const int objects = qorwin::testing::LiveDrawingObjects();

  EXPECT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 1);

  for (int i = 0; i < 3; ++i) {
    WNDCLASS found{};
    const bool exists = GetClassInfo(instance_, kSuiteClasses[i], &found) != FALSE;
    if (i < refusal.refused) {
      EXPECT_TRUE(exists && found.lpfnWndProc != DefWindowProc) << kSuiteClasses[i];
    } else if (i == refusal.refused) {
      EXPECT_EQ(found.lpfnWndProc, DefWindowProc) << "the squatter stays";
    } else {
      EXPECT_FALSE(exists) << kSuiteClasses[i];
    }
  }
  EXPECT_EQ(tarvolk::PatternBrush, nullptr);
  EXPECT_EQ(tarvolk::PatternBitmap, nullptr);
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), objects);

  const auto& events = qorwin::testing::UserEvents();
  // Exactly one beep followed by one box. A second message, or an attempt at a later class that
  // also failed and reported it, would raise the count.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, qorwin::testing::UserEventKind::Beep);
  EXPECT_EQ(events[0].style, 0);
  EXPECT_EQ(events[1].kind, qorwin::testing::UserEventKind::Box);
  EXPECT_EQ(events[1].text, Message(4));
  EXPECT_EQ(events[1].style, MB_ICONHAND);
  EXPECT_EQ(events[1].owner, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Classes, Refusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two names differ only in case, and class names are compared without regard to case. The
// second registration is therefore a duplicate: it returns 1 and shows the box, where the first
// returned 0 silently.
TEST_F(ControlClassesTest, RegisterWindowClassReportsRefusalWithMessage4) {
  EXPECT_EQ(tarvolk::RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, DefWindowProc, 0, 0, instance_,
                                         nullptr, nullptr, Stock(LTGRAY_BRUSH), nullptr, "Tarvolk"),
            0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(tarvolk::RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, DefWindowProc, 0, 0, instance_,
                                         nullptr, nullptr, Stock(LTGRAY_BRUSH), nullptr, "TARVOLK"),
            1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, Message(4));
}

TEST_F(ControlClassesTest, DeleteDrawingObjectsTwiceIsHarmless) {
  const int before = qorwin::testing::LiveDrawingObjects();
  ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
  // The two new objects are the pattern bitmap and the brush made from it.
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), before + 2);
  tarvolk::DeleteDrawingObjects();
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), before);
  EXPECT_EQ(tarvolk::PatternBrush, nullptr);
  EXPECT_EQ(tarvolk::PatternBitmap, nullptr);
  // The first call left both pointers null, and the second must accept that and leave the object
  // count alone.
  tarvolk::DeleteDrawingObjects();
  EXPECT_EQ(qorwin::testing::LiveDrawingObjects(), before);
}

// A pattern that cannot be loaded is not treated as a refusal: registration still returns 0 and
// shows no box, and both pointers stay null.
TEST_F(ControlClassesTest, MissingPatternBitmapLeavesNoBrush) {
  // The resource is replaced before the instance is started, so that the instance used below is
  // started with the bad bitmap already in place.
  resources_.Put("BITMAP", "WHGRAY_PTN", "");  // an empty text is no bitmap
  StartInstance();
  ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
  EXPECT_EQ(tarvolk::PatternBitmap, nullptr);
  EXPECT_EQ(tarvolk::PatternBrush, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace tarvolk_test
