// Every message the compress and restore operations show, each provoked once with real files:
// the exact text with the right file name, the exclamation icon, the default beep before the
// box, every file closed before the box, and the result -1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

// The paths all cases share. A case's outcome names one of them, except where the program shows a
// fixed text instead.
constexpr char kSource[] = "C:\\SRC.TXT";
constexpr char kContainer[] = "C:\\SRC.QZ";
constexpr char kRestored[] = "C:\\OUT.TXT";
// 65520 + 65520 + 18960 bytes, so after the first or second piece there is still work that needs
// the files reopened.
constexpr size_t kTextSize = 150000;  // three pieces

enum class Operation { kPack, kUnpack };
// Where the operation runs: in the test's own process, or in a child under a file size limit or as
// another user. Those two cannot be undone within a process.
enum class Run { kHere, kFileSizeLimit, kUnprivileged };

// Declared ahead because a case's `prepare` takes the fixture, while the fixture takes the case as
// its parameter.
class OperationMessages;

struct MessageCase {
  const char* name;
  Operation operation;
  // A plain function pointer, so the lambdas in the table capture nothing and reach the test
  // through their argument. It runs in the test's process, before any limit or change of user.
  void (*prepare)(OperationMessages& test);
  Run run;
  // Read for kFileSizeLimit alone and 0 elsewhere. Its value picks the write that falls short: in
  // the compress cases 30 stops inside the container's header, 70 inside the first chunk's header
  // and 80 inside that chunk's payload.
  size_t fileSizeLimit;
  const char* text;
  // The name expected in the text's %s. Failed writes of packed chunks show a literal such as "cnd
  // fnm2" in place of a path.
  const char* shownName;
};

class OperationMessages : public OperationTest, public ::testing::WithParamInterface<MessageCase> {
 public:
  void Source(const std::vector<uint8_t>& bytes) {
    WriteHostFile(Host(kSource), bytes);
    // Readable by everyone whatever the umask, so that the unprivileged cases fail for the reason
    // they set up and not for this one.
    chmod(Host(kSource).c_str(), 0644);
    // The date lies between the 1980 and 2100 that cases give to destinations, which makes those
    // older or newer than the source.
    SetStamp(Host(kSource), Stamp{1994, 3, 15, 13, 45, 30});
  }
  void TextSource() { Source(TextBytes(kTextSize, 1)); }
  void NoiseSource() { Source(NoiseBytes(kTextSize, 2)); }
  // The container of the current source, made by the compress operation.
  void MakeContainer() {
    ASSERT_GT(Pack(kSource, kContainer), 0);
    ASSERT_TRUE(qorwin::testing::UserEvents().empty());
  }
  void PatchContainer(size_t offset, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> container = ReadHostFile(Host(kContainer));
    // The patch overwrites bytes in place and may not lengthen the container.
    ASSERT_LE(offset + bytes.size(), container.size());
    std::copy(bytes.begin(), bytes.end(), container.begin() + static_cast<ptrdiff_t>(offset));
    WriteHostFile(Host(kContainer), container);
  }
  // Takes slots until only `left` are free.
  void FillSlots(int left) {
    WriteHostFile(Host("C:\\FILLER"), {1});
    // The table has 30 slots: `left` 0 opens the filler 30 times, `left` 1 opens it 29 times. Pack
    // and Unpack count these files as already open, so the outcome still reports 0.
    for (int taken = 0; taken < 30 - left; ++taken) {
      ASSERT_EQ(OpenSlot("C:\\FILLER", qorwin::OF_READ, FindFreeSlot()), 0);
    }
  }
  void ReplaceWithDirectory(const std::string& dosPath) {
    // Removing a path that does not exist is no error, so this also serves a destination not yet
    // created.
    std::filesystem::remove(Host(dosPath));
    std::filesystem::create_directory(Host(dosPath));
  }
  void ReplaceTemporaryWithDirectory() {
    const std::string temporary = TemporaryFile();
    // TemporaryFile gives an empty path when there is none or more than one; going on with it
    // would act on the wrong thing.
    ASSERT_FALSE(temporary.empty());
    std::filesystem::remove(temporary);
    // The directory keeps the temporary file's name, but TemporaryFiles lists regular files alone,
    // so it does not count as a leftover at the end.
    std::filesystem::create_directory(temporary);
  }
  // A FIFO opens for reading at once but cannot be positioned.
  void ReplaceWithFifo(const std::string& dosPath) {
    std::filesystem::remove(Host(dosPath));
    ASSERT_EQ(mkfifo(Host(dosPath).c_str(), 0666), 0);
  }
  void UnreadableInput() {
    delete input_;
    // An area with no access at all, so reading a piece into it fails although the file is sound.
    // It takes effect because these cases leave `threads_` and `level_` at their defaults, where
    // PackFile works in `input_`.
    input_ = new GuardedArea(65520, GuardedArea::Access::kNone);
  }

  // Paths are fixed: a compress goes from source to container, a restore from container to the
  // restored file.
  int32_t RunOperation(Operation operation) {
    return operation == Operation::kPack ? Pack(kSource, kContainer)
                                         : Unpack(kContainer, kRestored);
  }
};

// A case sets up one obstacle and leaves the rest in order, so the message can come from that
// obstacle alone. Actions given to OnEnable hold the test by reference, which is valid because
// they run within its operation.
const MessageCase kMessageCases[] = {
    // The compress operation.
    {"PackSourceFindsNoFreeSlot", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // With no slot free, opening an existing source ends in the same message as a missing file.
       t.FillSlots(0);
     },
     Run::kHere, 0, kNotFoundText, kSource},
    {"PackDestinationIsADirectory", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       std::filesystem::create_directory(t.Host(kContainer));
     },
     Run::kHere, 0, kCreateFailedText, kContainer},
    {"PackDestinationFindsNoFreeSlot", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // The source takes the last slot and leaves none for the destination.
       t.FillSlots(1);
     },
     Run::kHere, 0, kCreateFailedText, kContainer},
    {"PackFirstHeaderWriteFallsShort", Operation::kPack,
     [](OperationMessages& t) { t.TextSource(); }, Run::kFileSizeLimit, 30, kWriteFailedText,
     kContainer},
    {"PackPieceReadFails", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       t.UnreadableInput();
     },
     Run::kHere, 0, kReadFailedText, kSource},
    {"PackSourceVanishesBeforeReopening", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // The files are closed while a piece is coded, so the source can disappear between the
       // first piece and the reopening for the second.
       t.OnEnable(1, [&t] { std::filesystem::remove(t.Host(kSource)); });
     },
     Run::kHere, 0, kOpenFailedText, kSource},
    {"PackReopenedSourceCannotBePositioned", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // The FIFO can be reopened, so the failure moves on from the opening to the positioning
       // before the third piece.
       t.OnEnable(2, [&t] { t.ReplaceWithFifo(kSource); });
     },
     Run::kHere, 0, kSeekFailedText, kSource},
    {"PackDestinationCannotBeReopenedToAppend", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // The pieces go into the temporary file, which is what is reopened.
       t.OnEnable(2, [&t] { t.ReplaceTemporaryWithDirectory(); });
     },
     Run::kHere, 0, kOpenFailedText, kContainer},
    {"PackStoredChunkWriteFallsShort", Operation::kPack,
     [](OperationMessages& t) { t.NoiseSource(); }, Run::kFileSizeLimit, 80, kWriteFailedText,
     kContainer},
    {"PackStoredChunkHeaderWriteFallsShort", Operation::kPack,
     [](OperationMessages& t) { t.NoiseSource(); }, Run::kFileSizeLimit, 70, kWriteFailedText,
     kContainer},
    {"PackPackedChunkHeaderWriteFallsShort", Operation::kPack,
     [](OperationMessages& t) { t.TextSource(); }, Run::kFileSizeLimit, 70, kWriteFailedText,
     "cmphead fnm2"},
    {"PackPackedChunkPayloadWriteFallsShort", Operation::kPack,
     [](OperationMessages& t) { t.TextSource(); }, Run::kFileSizeLimit, 80, kWriteFailedText,
     "cnd fnm2"},
    {"PackDestinationCannotBeReopenedForTheHeader", Operation::kPack,
     [](OperationMessages& t) {
       // 1000 bytes are a single piece, so the first enabling comes after all coding, with the
       // append and the header still to be written.
       t.Source(TextBytes(1000, 3));
       // The unprivileged child has to create its temporary file here; root's directory at 0755
       // would stop it earlier with another message.
       ASSERT_EQ(chmod(t.root_.c_str(), 0777), 0);
       // Write-only: appending still works, reading and writing does not.
       t.OnEnable(1, [&t] { chmod(t.TemporaryFile().c_str(), 0200); });
     },
     Run::kUnprivileged, 0, kOpenFailedText, kContainer},
    {"PackSourceCannotBeRead", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       ASSERT_EQ(chmod(t.Host(kSource).c_str(), 0), 0);
       ASSERT_EQ(chmod(t.root_.c_str(), 0777), 0);
     },
     Run::kUnprivileged, 0, kCannotReadText, kSource},
    {"PackSourceIsAFifo", Operation::kPack,
     [](OperationMessages& t) { t.ReplaceWithFifo(kSource); }, Run::kHere, 0, kCannotReadText,
     kSource},
    {"PackSourceIsADirectory", Operation::kPack,
     [](OperationMessages& t) { std::filesystem::create_directory(t.Host(kSource)); }, Run::kHere,
     0, kCannotReadText, kSource},
    {"PackDestinationIsAFifo", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       t.ReplaceWithFifo(kContainer);
       // Older than the source, so its date gives no ground to skip the work and the operation has
       // to deal with the FIFO itself.
       t.SetStamp(t.Host(kContainer), Stamp{1980, 1, 1, 0, 0, 0});
     },
     Run::kHere, 0, kCreateFailedText, kContainer},
    // Its date says nothing of what it holds: never "up to date".
    {"PackDestinationIsANewerFifo", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       t.ReplaceWithFifo(kContainer);
       t.SetStamp(t.Host(kContainer), Stamp{2100, 1, 1, 0, 0, 0});
     },
     Run::kHere, 0, kCreateFailedText, kContainer},
    {"PackDestinationIsReadOnly", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       t.WriteHostFile(t.Host(kContainer), {'o', 'l', 'd'});
       t.SetStamp(t.Host(kContainer), Stamp{1980, 1, 1, 0, 0, 0});
       // The directory is open to everyone, so a rename could replace this file. The refusal
       // expected here comes from the file's own mode.
       ASSERT_EQ(chmod(t.Host(kContainer).c_str(), 0444), 0);
       ASSERT_EQ(chmod(t.root_.c_str(), 0777), 0);
     },
     Run::kUnprivileged, 0, kCreateFailedText, kContainer},
    {"PackDirectoryTakesNoNewFile", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // Other users may enter and list the directory but not create files in it, so the child
       // gets no place for its output.
       ASSERT_EQ(chmod(t.root_.c_str(), 0755), 0);
     },
     Run::kUnprivileged, 0, kCreateFailedText, kContainer},
    {"PackDestinationTurnsIntoADirectory", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // The destination turns into a directory while the pieces go to the temporary file, so the
       // trouble shows at the final rename: a file cannot replace a directory.
       t.OnEnable(1, [&t] { t.ReplaceWithDirectory(kContainer); });
     },
     Run::kHere, 0, kRenameFailedText, kContainer},
    {"PackSourceTooLargeForTheHeader", Operation::kPack,
     [](OperationMessages& t) {
       t.TextSource();
       // 2147483648 bytes, one more than a signed 32-bit size can hold. Growing the file by resize
       // leaves a hole, so on common file systems it takes hardly any disk space.
       std::filesystem::resize_file(t.Host(kSource), uint64_t{1} << 31);
     },
     Run::kHere, 0, kTooLargeText, kSource},

    // The restore operation.
    {"UnpackContainerIsMissing", Operation::kUnpack, [](OperationMessages&) {}, Run::kHere, 0,
     kNotFoundText, kContainer},
    {"UnpackContainerFindsNoFreeSlot", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // Comes after MakeContainer, which needs free slots for its own files.
       t.FillSlots(0);
     },
     Run::kHere, 0, kNotFoundText, kContainer},
    {"UnpackHeaderCutShort", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // Shorter than the 64 bytes that precede the first chunk, so no whole header can be read.
       std::filesystem::resize_file(t.Host(kContainer), 40);
     },
     Run::kHere, 0, kNotContainerUtf8, kContainer},
    {"UnpackVersionThree", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.PatchContainer(2, {3, 0});
     },
     Run::kHere, 0, kUnsupportedUtf8, kContainer},
    {"UnpackDestinationIsADirectory", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       std::filesystem::create_directory(t.Host(kRestored));
     },
     Run::kHere, 0, kCreateFailedText, kRestored},
    {"UnpackDestinationFindsNoFreeSlot", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.FillSlots(1);
     },
     Run::kHere, 0, kCreateFailedText, kRestored},
    {"UnpackChunkMethodOne", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // The first chunk starts at offset 64 with its method, low byte first; this makes it 1.
       t.PatchContainer(64, {1, 0});
     },
     Run::kHere, 0, kUnsupportedUtf8, kContainer},
    {"UnpackPayloadRunsPastTheEnd", Operation::kUnpack,
     [](OperationMessages& t) {
       t.Source(TextBytes(1000, 4));
       t.MakeContainer();
       // The length is little-endian: F0 FF 00 00 is 0xFFF0. That still fits the work area, but
       // the container of a 1000-byte source ends long before, so the read falls short.
       t.PatchContainer(66, {0xF0, 0xFF, 0, 0});  // 65520 bytes claimed
     },
     Run::kHere, 0, kReadFailedText, kContainer},
    {"UnpackPayloadLongerThanTheWorkArea", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // One byte more than the 65520 of the case above, and so more than a piece can hold.
       t.PatchContainer(66, {0xF1, 0xFF, 0, 0});  // 65521
     },
     Run::kHere, 0, kReadFailedText, kContainer},
    {"UnpackContainerVanishesBeforeReopening", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.OnEnable(1, [&t] { std::filesystem::remove(t.Host(kContainer)); });
     },
     Run::kHere, 0, kOpenFailedText, kContainer},
    {"UnpackReopenedContainerCannotBePositioned", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // As in the compress case, the FIFO lets the reopening succeed and the positioning fail.
       t.OnEnable(2, [&t] { t.ReplaceWithFifo(kContainer); });
     },
     Run::kHere, 0, kSeekFailedText, kContainer},
    {"UnpackDestinationCannotBeReopenedToAppend", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // Pieces are appended to the temporary file, yet the message is expected to name the
       // destination the user asked for.
       t.OnEnable(2, [&t] { t.ReplaceTemporaryWithDirectory(); });
     },
     Run::kHere, 0, kOpenFailedText, kRestored},
    {"UnpackStoredChunkWriteFallsShort", Operation::kUnpack,
     [](OperationMessages& t) {
       t.NoiseSource();
       // The container is made before the limit applies, so the restore alone is cut. The first
       // chunk gives 65520 bytes, far past 1000.
       t.MakeContainer();
     },
     Run::kFileSizeLimit, 1000, kWriteFailedText, kRestored},
    {"UnpackPackedChunkWriteFallsShort", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
     },
     Run::kFileSizeLimit, 1000, kWriteFailedText, "cnd fnm2"},
    {"UnpackContainerCannotBeRead", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       ASSERT_EQ(chmod(t.Host(kContainer).c_str(), 0), 0);
       ASSERT_EQ(chmod(t.root_.c_str(), 0777), 0);
     },
     Run::kUnprivileged, 0, kCannotReadText, kContainer},
    {"UnpackContainerIsAFifo", Operation::kUnpack,
     [](OperationMessages& t) { t.ReplaceWithFifo(kContainer); }, Run::kHere, 0, kCannotReadText,
     kContainer},
    {"UnpackDestinationIsAFifo", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.ReplaceWithFifo(kRestored);
       t.SetStamp(t.Host(kRestored), Stamp{1980, 1, 1, 0, 0, 0});
     },
     Run::kHere, 0, kCreateFailedText, kRestored},
    {"UnpackDestinationIsANewerFifo", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.ReplaceWithFifo(kRestored);
       // The newer date must not make the FIFO pass for an up-to-date result; the outcome is the
       // same as for the 1980 one.
       t.SetStamp(t.Host(kRestored), Stamp{2100, 1, 1, 0, 0, 0});
     },
     Run::kHere, 0, kCreateFailedText, kRestored},
    {"UnpackDestinationIsReadOnly", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.WriteHostFile(t.Host(kRestored), {'o', 'l', 'd'});
       t.SetStamp(t.Host(kRestored), Stamp{1980, 1, 1, 0, 0, 0});
       ASSERT_EQ(chmod(t.Host(kRestored).c_str(), 0444), 0);
       ASSERT_EQ(chmod(t.root_.c_str(), 0777), 0);
     },
     Run::kUnprivileged, 0, kCreateFailedText, kRestored},
    {"UnpackChunksGiveLessThanTheRecordedSize", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // FF FF 03 00 is 0x0003FFFF. The chunks give 150000 bytes, so they run out before the
       // recorded size is reached.
       t.PatchContainer(8, {0xFF, 0xFF, 0x03, 0});  // sourceSize 262143
     },
     Run::kHere, 0, kReadCompletelyText, kContainer},
    {"UnpackChunksGiveMoreThanTheRecordedSize", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // 10 27 00 00 is 0x2710. The first chunk alone gives 65520 bytes and overshoots it.
       t.PatchContainer(8, {0x10, 0x27, 0, 0});  // sourceSize 10000
     },
     Run::kHere, 0, kReadCompletelyText, kContainer},
    {"UnpackDestinationTurnsIntoADirectory", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       t.OnEnable(1, [&t] { t.ReplaceWithDirectory(kRestored); });
     },
     Run::kHere, 0, kRenameFailedText, kRestored},
    {"UnpackDestinationIsTheContainer", Operation::kUnpack,
     [](OperationMessages& t) {
       t.TextSource();
       t.MakeContainer();
       // The restored path is a link to the container, so writing through it would destroy the
       // input; the operation has to see that both are one file.
       std::filesystem::create_symlink(t.Host(kContainer), t.Host(kRestored));
     },
     Run::kHere, 0, kAlreadyExistsText, kRestored},
};

TEST_P(OperationMessages, ShowsItsMessage) {
  const MessageCase& c = GetParam();
  c.prepare(*this);
  // A failed ASSERT in a helper returns from that helper alone, so the test checks here before it
  // runs an operation on a half-prepared case.
  if (HasFatalFailure()) return;
  qorwin::testing::ClearUserEvents();
  std::string outcome;
  if (c.run == Run::kHere) {
    const int32_t result = RunOperation(c.operation);
    outcome = Outcome(result);
  } else {
    // The outcome is rendered inside the child, because the events and file counts it draws on
    // exist in the child's memory. If the child cannot change user, the text it returns matches no
    // expected outcome and the case fails.
    outcome = InChild([&] {
      if (c.run == Run::kFileSizeLimit) LimitFileSize(c.fileSizeLimit);
      if (c.run == Run::kUnprivileged && !BecomeUnprivileged()) return std::string("no setuid");
      const int32_t result = RunOperation(c.operation);
      return Outcome(result);
    });
  }
  // One comparison covers the result, the beep, the icon, the caption, the owner, the text and
  // both file counts; an extra box or beep fails it too.
  EXPECT_EQ(outcome, FailureOutcome(c.text, c.shownName));
  // Whatever failed, the operation's temporary file is gone.
  EXPECT_TRUE(TemporaryFiles().empty());
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, OperationMessages, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::operations_test
