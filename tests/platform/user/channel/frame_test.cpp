/*
 * Checks that request and reply frames survive encoding and decoding, and that bad input gets the
 * expected verdict. Good requests go through EncodeRequest and back through DecodeRequest;
 * malformed bytes go straight into DecodeRequest; requests that no frame can carry go into
 * EncodeRequest alone. The malformed bytes come from Build and Header, which write the wire layout
 * by hand, because EncodeRequest refuses to produce such frames. Reply tests start mostly from an
 * encoded reply, which they cut short or patch by a byte.
 */
#include "platform/user/channel/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorwin::channel {
namespace {

using Bytes = std::vector<uint8_t>;

// A request frame written field by field, so that each malformed case can break one field.
struct RawRequest {
  uint8_t magic0 = 'Q';
  uint8_t magic1 = 'C';
  uint8_t version = kProtocolVersion;
  uint8_t kind = 1;
  // Wide enough for each uint32_t length as well as the -1 marker.
  int64_t bodyLength = -1;  // -1: the true length
  uint16_t message = 0x0111;
  uint16_t wParam = 2001;
  int classLength = -1;  // -1: the true length
  int textLength = -1;
  std::string className = "Tarvolk";
  std::string text = "A.TXT B.QZ";
};

// Low byte first: 0x0111 is written as 11 01.
void AppendU16(Bytes* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

// Overriding a length changes only the number written, never the bytes that follow, so a case can
// make the two disagree. With the defaults the body is 8 bytes of fields, 7 of class name and 10
// of text: 25 in all, written as 19 00 00 00 in the header.
Bytes Build(const RawRequest& raw) {
  Bytes body;
  AppendU16(&body, raw.message);
  AppendU16(&body, raw.wParam);
  AppendU16(&body, static_cast<uint16_t>(raw.classLength >= 0 ? raw.classLength
                                                              : raw.className.size()));
  AppendU16(&body, static_cast<uint16_t>(raw.textLength >= 0 ? raw.textLength : raw.text.size()));
  body.insert(body.end(), raw.className.begin(), raw.className.end());
  body.insert(body.end(), raw.text.begin(), raw.text.end());
  const uint32_t length =
      static_cast<uint32_t>(raw.bodyLength >= 0 ? raw.bodyLength : static_cast<int64_t>(body.size()));
  Bytes frame = {raw.magic0, raw.magic1, raw.version, raw.kind};
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that gives a value; after
// a failure the caller goes on with whatever the frame holds.
Bytes Encoded(const Request& request) {
  Bytes frame;
  EXPECT_TRUE(EncodeRequest(request, &frame));
  return frame;
}

// The name becomes part of the test's name, so it must be unique in its table and made of letters
// and digits.
struct RoundTripCase {
  const char* name;
  Request request;
};

const RoundTripCase kRoundTripCases[] = {
    {"Compress", {FrameKind::SendMessage, "Tarvolk", 0x0111, 2001, "C:\\A.TXT C:\\A.QZ"}},
    {"CloseWithoutText", {FrameKind::SendMessage, "Tarvolk", 0x0112, 199, ""}},
    {"FindWindow", {FrameKind::FindWindow, "Tarvolk", 0, 0, ""}},
    {"LargestNumbers", {FrameKind::SendMessage, "X", 0xFFFF, 0xFFFF, "t"}},
    // Shift-JIS bytes, including trail bytes that look like ASCII backslashes.
    {"DoubleByteText", {FrameKind::SendMessage, "Tarvolk", 0x0111, 2002, "C:\\\x95\x5c.QZ \"C:\\a b\""}},
    {"LongestClassName", {FrameKind::SendMessage, std::string(kMaxClassNameSize, 'c'), 1, 2, "x"}},
    {"LongestText", {FrameKind::SendMessage, "T", 1, 2, std::string(kMaxTextSize, 't')}},
};

class FrameRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(FrameRoundTrip, DecodesWhatWasEncoded) {
  const Request& sent = GetParam().request;
  Bytes frame = Encoded(sent);
  // A second frame right behind must stay unread.
  const Bytes next = Encoded(sent);
  frame.insert(frame.end(), next.begin(), next.end());

  Request received;
  size_t frameSize = 0;
  ASSERT_EQ(DecodeRequest(frame, &received, &frameSize), DecodeResult::Complete);
  // The buffer holds two equal frames, so this difference is the size of the first. With frames of
  // 23 bytes the buffer has 46, and a decoder that counted the rest of the buffer would give 46
  // instead of 23.
  EXPECT_EQ(frameSize, frame.size() - next.size());
  EXPECT_EQ(received.kind, sent.kind);
  EXPECT_EQ(received.className, sent.className);
  EXPECT_EQ(received.message, sent.message);
  EXPECT_EQ(received.wParam, sent.wParam);
  EXPECT_EQ(received.text, sent.text);
}

// A frame may arrive in pieces, so a valid beginning, even an empty one, must ask for more bytes
// and not count as malformed. ASSERT stops at the first bad prefix; otherwise LongestText could
// report a failure for thousands of them.
TEST_P(FrameRoundTrip, EveryShorterPrefixIsIncomplete) {
  const Bytes frame = Encoded(GetParam().request);
  for (size_t length = 0; length < frame.size(); ++length) {
    Request received;
    size_t frameSize = 0;
    ASSERT_EQ(DecodeRequest(std::span(frame.data(), length), &received, &frameSize),
              DecodeResult::Incomplete)
        << "prefix of " << length << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRoundTrip, testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  Bytes frame;
  DecodeResult expected;
};

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
RawRequest With(void (*change)(RawRequest&)) {
  RawRequest raw;
  change(raw);
  return raw;
}

// Gives a header with no body behind it. A case built on it passes only if the decoder judges the
// length at once instead of reporting Incomplete.
Bytes Header(uint8_t kind, uint32_t length) {
  Bytes frame = {'Q', 'C', kProtocolVersion, kind};
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
  return frame;
}

// Rows should break one rule each, or another check could hide the one under test:
// FindWindowWithMessage clears the text and wParam and leaves only the default message 0x0111.
// Short rows such as {'X'} demand a verdict at the first wrong byte. With textLength 200 the
// fields claim 8 + 7 + 200 = 215 bytes of a 25-byte body; with 2 they claim 17. Strings with a
// zero inside need their explicit size, as a literal would otherwise end at the zero.
const MalformedCase kMalformedCases[] = {
    {"WrongFirstMagicByte", {'X'}, DecodeResult::Malformed},
    {"WrongSecondMagicByte", {'Q', 'X'}, DecodeResult::Malformed},
    {"TextInsteadOfFrame", {'h', 'e', 'l', 'l', 'o', '\n'}, DecodeResult::Malformed},
    {"OtherVersion", Build(With([](RawRequest& r) { r.version = 2; })), DecodeResult::Malformed},
    {"VersionZero", {'Q', 'C', 0}, DecodeResult::Malformed},
    {"UnknownKind", Build(With([](RawRequest& r) { r.kind = 3; })), DecodeResult::Malformed},
    {"ReplyKindAsRequest", Build(With([](RawRequest& r) { r.kind = 0x80; })),
     DecodeResult::Malformed},
    {"BodyOneOverLimit", Header(1, kMaxBodySize + 1), DecodeResult::TooLarge},
    {"BodyLengthAllOnes", Header(1, 0xFFFFFFFF), DecodeResult::TooLarge},
    {"BodyShorterThanFields", Header(1, kRequestFieldsSize - 1), DecodeResult::Malformed},
    {"EmptyClassName", Build(With([](RawRequest& r) { r.className.clear(); })),
     DecodeResult::Malformed},
    {"ClassNameTooLong",
     Build(With([](RawRequest& r) { r.className.assign(kMaxClassNameSize + 1, 'c'); })),
     DecodeResult::Malformed},
    {"ZeroInClassName",
     Build(With([](RawRequest& r) { r.className = std::string("Tar\0olk", 7); })),
     DecodeResult::Malformed},
    {"ZeroInText", Build(With([](RawRequest& r) { r.text = std::string("A.TXT\0B.QZ", 10); })),
     DecodeResult::Malformed},
    {"LengthsLongerThanBody", Build(With([](RawRequest& r) { r.textLength = 200; })),
     DecodeResult::Malformed},
    {"LengthsShorterThanBody", Build(With([](RawRequest& r) { r.textLength = 2; })),
     DecodeResult::Malformed},
    {"FindWindowWithText", Build(With([](RawRequest& r) { r.kind = 2; r.message = 0; r.wParam = 0; })),
     DecodeResult::Malformed},
    {"FindWindowWithMessage",
     Build(With([](RawRequest& r) { r.kind = 2; r.text.clear(); r.wParam = 0; })),
     DecodeResult::Malformed},
};

class MalformedRequest : public testing::TestWithParam<MalformedCase> {};

// The outputs start with marker values, so a decoder that fills them in before it finds the fault
// is caught.
TEST_P(MalformedRequest, IsRejectedAndLeavesTheOutputsAlone) {
  Request request;
  request.className = "untouched";
  size_t frameSize = 77;
  EXPECT_EQ(DecodeRequest(GetParam().frame, &request, &frameSize), GetParam().expected);
  EXPECT_EQ(request.className, "untouched");
  EXPECT_EQ(frameSize, 77u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedRequest, testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UncarriableCase {
  const char* name;
  Request request;
};

const UncarriableCase kUncarriableCases[] = {
    {"EmptyClassName", {FrameKind::SendMessage, "", 1, 1, "x"}},
    {"ClassNameTooLong", {FrameKind::SendMessage, std::string(kMaxClassNameSize + 1, 'c'), 1, 1, ""}},
    {"ZeroInClassName", {FrameKind::SendMessage, std::string("a\0b", 3), 1, 1, ""}},
    {"ZeroInText", {FrameKind::SendMessage, "T", 1, 1, std::string("a\0b", 3)}},
    {"TextTooLong", {FrameKind::SendMessage, "T", 1, 1, std::string(kMaxTextSize + 1, 't')}},
    {"ReplyKind", {FrameKind::Reply, "T", 1, 1, ""}},
    {"FindWindowWithText", {FrameKind::FindWindow, "T", 0, 0, "x"}},
    {"FindWindowWithMessage", {FrameKind::FindWindow, "T", 0x0111, 0, ""}},
};

class UncarriableRequest : public testing::TestWithParam<UncarriableCase> {};

// The frame starts with bytes in it, so the test shows that a refusal empties the output.
TEST_P(UncarriableRequest, IsNotEncoded) {
  Bytes frame = {1, 2, 3};
  EXPECT_FALSE(EncodeRequest(GetParam().request, &frame));
  EXPECT_TRUE(frame.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UncarriableRequest, testing::ValuesIn(kUncarriableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyFrame, RoundTripsEveryStatusAndTheResultsSign) {
  const ReplyStatus statuses[] = {ReplyStatus::Ok, ReplyStatus::NoSuchWindow,
                                  ReplyStatus::Malformed, ReplyStatus::TooLarge,
                                  ReplyStatus::Refused, ReplyStatus::Busy,
                                  ReplyStatus::CannotCarry};
  // 65520 does not fit in a signed 16-bit number: cut to 16 bits it would come back as -16.
  const int32_t results[] = {0, 1, -1, INT32_MIN, INT32_MAX, 65520};
  for (ReplyStatus status : statuses) {
    for (int32_t result : results) {
      const auto frame = EncodeReply(Reply{status, result});
      // 12345 is not among the results, so a decoder that leaves the output alone cannot pass.
      Reply decoded{ReplyStatus::Busy, 12345};
      ASSERT_EQ(DecodeReply(frame, &decoded), DecodeResult::Complete);
      EXPECT_EQ(decoded.status, status);
      EXPECT_EQ(decoded.result, result);
      for (size_t length = 0; length < frame.size(); ++length) {
        EXPECT_EQ(DecodeReply(std::span(frame.data(), length), &decoded), DecodeResult::Incomplete);
      }
    }
  }
}

TEST(ReplyFrame, RejectsUnknownStatusWrongKindAndWrongLength) {
  auto unknownStatus = EncodeReply(Reply{ReplyStatus::Ok, 0});
  // The status is the first body byte. This relies on CannotCarry being the highest status; one
  // added after it must take its place here.
  unknownStatus[kHeaderSize] = static_cast<uint8_t>(ReplyStatus::CannotCarry) + 1;
  Reply reply;
  EXPECT_EQ(DecodeReply(unknownStatus, &reply), DecodeResult::Malformed);

  auto requestKind = EncodeReply(Reply{ReplyStatus::Ok, 0});
  requestKind[3] = static_cast<uint8_t>(FrameKind::SendMessage);
  EXPECT_EQ(DecodeReply(requestKind, &reply), DecodeResult::Malformed);

  auto longer = EncodeReply(Reply{ReplyStatus::Ok, 0});
  // Byte 4 is the lowest byte of the length. No byte is added to the body, so the decoder must
  // reject the length itself and not wait for more.
  longer[4] = kReplyBodySize + 1;
  EXPECT_EQ(DecodeReply(longer, &reply), DecodeResult::Malformed);

  // Over the general limit the answer is TooLarge, although any other wrong length is Malformed,
  // so the limit has to be checked first.
  EXPECT_EQ(DecodeReply(Header(0x80, kMaxBodySize + 1), &reply), DecodeResult::TooLarge);
}

}  // namespace
}  // namespace qorwin::channel
